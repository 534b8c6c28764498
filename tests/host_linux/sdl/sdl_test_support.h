// Helpers shared by the multimedia tests: drivers, scratch folders, bounded
// waits and reading back what SDL produced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qorven::test {

// Selects SDL's drivers for the next run; an empty name leaves SDL's choice.
void use_drivers(const std::string& video, const std::string& audio);
// A fresh folder under the system's temporary folder, removed by the caller.
std::filesystem::path scratch_dir();

// Pumps SDL's event sources and checks `done` until it holds, for at most
// 30 seconds.
bool pump_until(const std::function<bool()>& done);
// Checks `done` with short sleeps in between, for at most 30 seconds.
bool wait_until(const std::function<bool()>& done);

// The signed 16-bit samples of a raw capture file.
std::vector<int16_t> read_samples(const std::filesystem::path& file);

// Runs a shell command; its exit status.
int run_command(const std::string& command);
// Runs a shell command; everything it wrote to its standard output.
std::string command_output(const std::string& command);

}  // namespace qorven::test
