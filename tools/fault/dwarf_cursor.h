// Reading the encodings of unwind tables from memory that is loaded and
// readable, bounded by an end the caller knows. A read past the end leaves
// the cursor failed; every later read gives 0, so callers check once.
#ifndef TAVIX_TOOLS_FAULT_DWARF_CURSOR_H
#define TAVIX_TOOLS_FAULT_DWARF_CURSOR_H

#include <cstdint>
#include <cstring>

namespace tavix::fault {

// Pointer encodings of .eh_frame and .eh_frame_hdr.
inline constexpr uint8_t kEncodingOmit = 0xFF;
inline constexpr uint8_t kEncodingFormatMask = 0x0F;
inline constexpr uint8_t kEncodingPcRelative = 0x10;
inline constexpr uint8_t kEncodingDataRelative = 0x30;
inline constexpr uint8_t kEncodingRelationMask = 0x70;
inline constexpr uint8_t kEncodingIndirect = 0x80;

class DwarfCursor {
 public:
  DwarfCursor(const uint8_t* at, const uint8_t* end) : at_(at), end_(end) {}

  const uint8_t* position() const { return at_; }
  const uint8_t* end() const { return end_; }
  bool failed() const { return failed_; }
  bool at_end() const { return at_ >= end_; }

  void skip(uint64_t count) {
    if (!has(count))
      return;
    at_ += count;
  }
  uint8_t u8() { return fixed<uint8_t>(); }
  uint16_t u16() { return fixed<uint16_t>(); }
  uint32_t u32() { return fixed<uint32_t>(); }
  uint64_t u64() { return fixed<uint64_t>(); }

  uint64_t uleb() {
    uint64_t value = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
      uint8_t byte = u8();
      value |= uint64_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0)
        return value;
    }
    failed_ = true;
    return 0;
  }

  int64_t sleb() {
    uint64_t value = 0;
    unsigned shift = 0;
    uint8_t byte = 0;
    do {
      byte = u8();
      if (shift < 64)
        value |= uint64_t{byte & 0x7Fu} << shift;
      shift += 7;
    } while ((byte & 0x80) != 0 && !failed_);
    if (shift < 64 && (byte & 0x40) != 0)
      value |= ~uint64_t{0} << shift;
    return static_cast<int64_t>(value);
  }

  // A NUL-terminated string inside the bounds; null when it runs past them.
  const char* text() {
    const uint8_t* start = at_;
    while (has(1) && *at_ != 0)
      ++at_;
    if (!has(1))
      return nullptr;
    ++at_;
    return reinterpret_cast<const char*>(start);
  }

  // A pointer in `encoding`; data-relative ones count from `data_base`.
  // Indirect pointers are read through the address they give.
  uint64_t pointer(uint8_t encoding, uint64_t data_base) {
    if (encoding == kEncodingOmit)
      return 0;
    uint64_t field = reinterpret_cast<uint64_t>(at_);
    uint64_t value = 0;
    switch (encoding & kEncodingFormatMask) {
      case 0x00:
        value = u64();
        break;
      case 0x01:
        value = uleb();
        break;
      case 0x02:
        value = u16();
        break;
      case 0x03:
        value = u32();
        break;
      case 0x04:
        value = u64();
        break;
      case 0x09:
        value = static_cast<uint64_t>(sleb());
        break;
      case 0x0A:
        value = static_cast<uint64_t>(static_cast<int64_t>(fixed<int16_t>()));
        break;
      case 0x0B:
        value = static_cast<uint64_t>(static_cast<int64_t>(fixed<int32_t>()));
        break;
      case 0x0C:
        value = u64();
        break;
      default:
        failed_ = true;
        return 0;
    }
    switch (encoding & kEncodingRelationMask) {
      case 0x00:
        break;
      case kEncodingPcRelative:
        value += field;
        break;
      case kEncodingDataRelative:
        value += data_base;
        break;
      default:
        failed_ = true;
        return 0;
    }
    if ((encoding & kEncodingIndirect) != 0 && value != 0 && !failed_)
      std::memcpy(&value, reinterpret_cast<const void*>(value), sizeof value);
    return value;
  }

 private:
  bool has(uint64_t count) {
    if (failed_ || count > static_cast<uint64_t>(end_ - at_)) {
      failed_ = true;
      return false;
    }
    return true;
  }

  template <typename T>
  T fixed() {
    T value{};
    if (!has(sizeof value))
      return T{};
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return value;
  }

  const uint8_t* at_;
  const uint8_t* end_;
  bool failed_ = false;
};

}  // namespace tavix::fault

#endif
