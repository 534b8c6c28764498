// The carrier's own program file, and what it carries.
#ifndef TAVIX_TOOLS_CARRIER_SELF_FILE_H
#define TAVIX_TOOLS_CARRIER_SELF_FILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace tavix::carrier {

struct CarriedApplication {
  std::vector<uint8_t> file;  // the application file, byte for byte
  uint64_t required_services = 0;
};

// The running program's full path (UTF-16).
std::wstring own_path();

// Reads the trailer at the end of the program file at path and the
// application file it points at, checksum checked. Throws
// tavix::elf::LoadError with the reason.
CarriedApplication read_carried_application(const std::wstring& path);

}  // namespace tavix::carrier

#endif
