// Windows pages for the application image and their protections.
#ifndef TAVIX_TOOLS_CARRIER_IMAGE_PAGES_H
#define TAVIX_TOOLS_CARRIER_IMAGE_PAGES_H

#include <cstdint>
#include <vector>

#include "image.h"

namespace tavix::carrier {

// The environment variable that asks for the image's address (hexadecimal):
// a debugger session loads the application's symbols there.
inline constexpr const char* kImageAddressVariable = "TAVIX_IMAGE_ADDRESS";

// Committed, zeroed, writable pages, at the address the environment asks
// for when it is free; they last for the rest of the process.
uint8_t* reserve_image(uint64_t size);

// In a debugger session (the address asked for and a debugger attached,
// or waited for: see debugger_wait.h): stops at a breakpoint once the image
// is in place, so that the debugger can set breakpoints in it before it runs.
void stop_for_debugger();

void protect_image(const std::vector<tavix::elf::PageProtection>& protections);

}  // namespace tavix::carrier

#endif
