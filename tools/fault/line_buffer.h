// One line of a report, built in a fixed buffer: text, hexadecimal and
// decimal numbers, cut (never overrun) at the buffer's end. The formatted
// print of the C library may allocate or lock, so reports use this.
#ifndef TAVIX_TOOLS_FAULT_LINE_BUFFER_H
#define TAVIX_TOOLS_FAULT_LINE_BUFFER_H

#include <cstdint>

namespace tavix::fault {

class LineBuffer {
 public:
  static constexpr uint64_t kCapacity = 512;

  LineBuffer& text(const char* value) {
    while (value != nullptr && *value != 0)
      put(*value++);
    return *this;
  }
  LineBuffer& text(const char* value, uint64_t length) {
    for (uint64_t index = 0; index < length; ++index)
      put(value[index]);
    return *this;
  }
  // 0x and at least `digits` hexadecimal digits.
  LineBuffer& hex(uint64_t value, int digits = 1) {
    char reversed[16];
    int count = 0;
    do {
      reversed[count++] = "0123456789abcdef"[value & 0xF];
      value >>= 4;
    } while (value != 0 && count < 16);
    while (count < digits && count < 16)
      reversed[count++] = '0';
    text("0x");
    while (count > 0)
      put(reversed[--count]);
    return *this;
  }
  LineBuffer& decimal(uint64_t value) {
    char reversed[20];
    int count = 0;
    do {
      reversed[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0)
      put(reversed[--count]);
    return *this;
  }

  // Ends the line; always fits, since text leaves its last byte free.
  void end_line() { data_[size_++] = '\n'; }

  const char* data() const { return data_; }
  uint64_t size() const { return size_; }

 private:
  void put(char c) {
    if (size_ + 1 < kCapacity)
      data_[size_++] = c;
  }

  char data_[kCapacity];
  uint64_t size_ = 0;
};

}  // namespace tavix::fault

#endif
