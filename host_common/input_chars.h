// The queue of typed characters that input_char drains, shared by both hosts.
#pragma once

#include <tavix/tavix.h>

#include <array>
#include <cstdint>

namespace tavix_input {

inline constexpr int32_t CharCapacity = 256;

extern std::array<uint32_t, CharCapacity> Characters;
extern int32_t CharHead;  // index of the oldest waiting character
extern int32_t CharUsed;  // characters waiting, 0 to CharCapacity

// Appends c unless the ring is full, in which case c is dropped.
void queue_char(uint32_t c);
// Queues every ASCII character of a UTF-8 text; bytes of longer sequences
// are 128 or more and never reach the queue.
void queue_ascii_text(const char* text);
// Empties the ring.
void chars_reset();

TAVIX_CALL int32_t input_char();

}  // namespace tavix_input
