// Records and values the application asks the host to fill may sit at any
// address: they are made in the host's own memory and copied out whole,
// never written member by member through the application's pointer.
#pragma once

#include <cstring>

namespace qorven {

template <typename T>
void record_store(T* destination, const T& value) {
  std::memcpy(static_cast<void*>(destination), &value, sizeof value);
}

}  // namespace qorven
