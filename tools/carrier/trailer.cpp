#include "trailer.h"

#include <cstring>

namespace tavix::carrier {

// The exclusive or comes before the multiplication, which wraps modulo 2^64; an empty payload
// gives the starting value.
uint64_t payload_checksum(std::span<const uint8_t> payload) {
  uint64_t hash = 0xCBF29CE484222325;
  for (uint8_t byte : payload)
    hash = (hash ^ byte) * 0x100000001B3;
  return hash;
}

Trailer make_trailer(uint64_t payload_offset, std::span<const uint8_t> payload,
                     uint64_t required_services) {
  // Zeroing first also sets the reserved bytes.
  Trailer trailer{};
  trailer.payload_offset = payload_offset;
  trailer.payload_size = payload.size();
  trailer.payload_checksum = payload_checksum(payload);
  trailer.required_services = required_services;
  trailer.version = kTrailerVersion;
  trailer.trailer_size = sizeof(Trailer);
  std::memcpy(trailer.magic, kTrailerMagic, sizeof trailer.magic);
  return trailer;
}

std::string trailer_fault(const Trailer& trailer, uint64_t file_size) {
  if (file_size < sizeof(Trailer) ||
      std::memcmp(trailer.magic, kTrailerMagic, sizeof trailer.magic) != 0)
    return "carries no application (pack one with tavix-pack)";
  if (trailer.version != kTrailerVersion || trailer.trailer_size != sizeof(Trailer))
    return "carries an application packed by another version of tavix-pack";
  uint64_t room = file_size - sizeof(Trailer);
  // Subtracting avoids an overflowing offset + size. In a file of 1064 bytes room is 1000, so
  // offset 900 allows at most 100 bytes.
  if (trailer.payload_offset > room || trailer.payload_size > room - trailer.payload_offset ||
      trailer.payload_size == 0)
    return "the carried application lies outside the file (damaged)";
  return {};
}

}  // namespace tavix::carrier
