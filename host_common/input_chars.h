// The queue of typed characters that input_char drains, shared by both hosts.
#pragma once

#include <tavix/tavix.h>

#include <array>
#include <cstdint>

namespace qorven::input {

inline constexpr int32_t kCharCapacity = 256;

extern std::array<uint32_t, kCharCapacity> Characters;
extern int32_t CharHead;  // index of the oldest waiting character
extern int32_t CharUsed;  // characters waiting, 0 to kCharCapacity

// Appends c unless the ring is full, in which case c is dropped.
void queue_char(uint32_t c);
// Queues the first byte of a text event's UTF-8 text when it is ASCII; an
// event that starts a longer sequence (128 or more) adds nothing.
void queue_text_event(const char* text);
// Empties the ring.
void chars_reset();

TAVIX_CALL int32_t input_char();

}  // namespace qorven::input
