// Starting an SDL subsystem with some of its drivers passed over, unless the
// user named one.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qorven {

// True when SDL's hint (or the environment variable of that name) names a
// driver.
bool driver_named(const char* hint);

// SDL's drivers of one subsystem in SDL's own order, comma separated: those
// before `end` (all of them when none is called so) that are not skipped.
std::string drivers_listed(int (*count)(), const char* (*name)(int), std::string_view end,
                           std::initializer_list<std::string_view> skipped);

// Starts the subsystem trying only `drivers`; the hint is reset afterwards.
// An empty list starts nothing.
bool start_with_drivers(uint32_t subsystem, const char* hint, const std::string& drivers);

}  // namespace qorven
