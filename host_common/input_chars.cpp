#include "input_chars.h"

namespace tavix_input {

std::array<uint32_t, CharCapacity> Characters;
int32_t CharHead;
int32_t CharUsed;

void queue_char(uint32_t c) {
  if (CharUsed >= CharCapacity)
    return;
  Characters[(CharHead + CharUsed) % CharCapacity] = c;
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
  CharHead = (CharHead + 1) % CharCapacity;
  return static_cast<int32_t>(c);
}

}  // namespace tavix_input
