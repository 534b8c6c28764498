// The loader's part of placing an application: Linux pages for the image
// and their protections, and the file read into memory.
#ifndef TAVIX_TOOLS_LOADER_MAPPING_H
#define TAVIX_TOOLS_LOADER_MAPPING_H

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace tavix::load {

// Throws tavix::elf::LoadError when the file cannot be read.
std::vector<uint8_t> read_application(const std::string& path);

// Zeroed private pages for the image; they last for the rest of the
// process, as a loaded program does.
uint8_t* reserve_image(uint64_t size);

void protect_image(const std::vector<tavix::elf::PageProtection>& protections);

}  // namespace tavix::load

#endif
