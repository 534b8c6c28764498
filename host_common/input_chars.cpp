/*
 * Keeps typed characters in a fixed ring: queue_text_event filters into queue_char, which writes
 * behind the newest, and input_char takes the oldest or returns -1 when none waits.
 */
#include "host_common/input_chars.h"

namespace qorven::input {

std::array<uint32_t, kCharCapacity> Characters;
int32_t CharHead;
int32_t CharUsed;

void queue_char(uint32_t c) {
  if (CharUsed >= kCharCapacity)
    return;
  // With the head at 250 and 10 waiting, the slot is 260 % 256 = 4.
  Characters[(CharHead + CharUsed) % kCharCapacity] = c;
  ++CharUsed;
}

void queue_text_event(const char* text) {
  const auto first = static_cast<unsigned char>(text[0]);
  // An empty text carries no character; the terminator is not one.
  if (first != 0 && first < 128)
    queue_char(first);
}

void chars_reset() {
  CharHead = 0;
  CharUsed = 0;
}

TAVIX_CALL int32_t input_char() {
  if (CharUsed == 0)
    return -1;
  const uint32_t c = Characters[CharHead];
  --CharUsed;
  CharHead = (CharHead + 1) % kCharCapacity;
  return static_cast<int32_t>(c);
}

}  // namespace qorven::input
