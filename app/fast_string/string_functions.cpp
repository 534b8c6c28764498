// The C library's memcpy, memmove, memset, memcmp, strlen and strchr, on the
// kernels for this processor (newlib's own copy a byte or a word at a time).
// The choice is made once, on the first call, which comes early in the run.
#include <string.h>

#include "kernels.h"

namespace {

using tavix::fast_string::Kernels;

const Kernels* Chosen = nullptr;

const Kernels& kernels() {
  // Threads that race here choose the same set.
  const Kernels* chosen = __atomic_load_n(&Chosen, __ATOMIC_RELAXED);
  if (chosen == nullptr) {
    chosen = &tavix::fast_string::kernels_for(tavix::fast_string::cpu_features());
    __atomic_store_n(&Chosen, chosen, __ATOMIC_RELAXED);
  }
  return *chosen;
}

// stdio copies a few bytes at a time into its buffers: those are moved
// here, without the call through the chosen set (10% of a printf loop).
bool moved_here(void* destination, const void* source, size_t length) {
  if (length >= 16)
    return false;
  tavix::fast_string::move_under_16(static_cast<unsigned char*>(destination),
                                    static_cast<const unsigned char*>(source), length);
  return true;
}

}  // namespace

extern "C" {

void* memcpy(void* destination, const void* source, size_t length) {
  return moved_here(destination, source, length) ? destination
                                                 : kernels().copy(destination, source, length);
}

void* memmove(void* destination, const void* source, size_t length) {
  return moved_here(destination, source, length) ? destination
                                                 : kernels().move(destination, source, length);
}

void* memset(void* destination, int byte, size_t length) {
  return kernels().fill(destination, byte, length);
}

int memcmp(const void* left, const void* right, size_t length) {
  return kernels().compare(left, right, length);
}

size_t strlen(const char* text) {
  return kernels().length(text);
}

char* strchr(const char* text, int character) {
  return kernels().find_char(text, character);
}

}  // extern "C"
