// The record at the very end of a packed APP.exe: where the application
// file lies inside it and what the carrier needs that the file does not
// export. Shared by tavix-pack (Linux) and the carrier stubs (Windows).
#ifndef TAVIX_TOOLS_CARRIER_TRAILER_H
#define TAVIX_TOOLS_CARRIER_TRAILER_H

#include <cstdint>
#include <span>
#include <string>

namespace tavix::carrier {

inline constexpr char kTrailerMagic[16] = "TAVIX.CARRIER.1";
inline constexpr uint32_t kTrailerVersion = 1;

// Little-endian, 64 bytes, the magic last so that a reader finds it at
// the file's end.
struct Trailer {
  uint64_t payload_offset;     // where the application file starts
  uint64_t payload_size;       // its length in bytes
  uint64_t payload_checksum;   // FNV-1a of those bytes
  uint64_t required_services;  // the file's tavix_app_required_services
  uint32_t version;            // kTrailerVersion
  uint32_t trailer_size;       // sizeof(Trailer)
  uint8_t reserved[8];         // zero
  char magic[16];              // kTrailerMagic
};
static_assert(sizeof(Trailer) == 64);

uint64_t payload_checksum(std::span<const uint8_t> payload);

Trailer make_trailer(uint64_t payload_offset, std::span<const uint8_t> payload,
                     uint64_t required_services);

// Checks a trailer read from the last bytes of a file of file_size bytes;
// the reason for a refusal, empty when it is sound. The payload's checksum
// is checked separately, once it is read.
std::string trailer_fault(const Trailer& trailer, uint64_t file_size);

}  // namespace tavix::carrier

#endif
