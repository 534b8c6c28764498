// Windows pages for the application image and their protections.
#ifndef TAVIX_TOOLS_CARRIER_IMAGE_PAGES_H
#define TAVIX_TOOLS_CARRIER_IMAGE_PAGES_H

#include <cstdint>
#include <vector>

#include "image.h"

namespace tavix_carrier {

// Committed, zeroed, writable pages; they last for the rest of the process.
uint8_t* reserve_image(uint64_t size);

void protect_image(const std::vector<tavix_elf::PageProtection>& protections);

}  // namespace tavix_carrier

#endif
