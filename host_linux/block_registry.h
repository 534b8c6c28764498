// The start addresses of the blocks that the heap slots handed out, so that a pointer
// the host never handed out (a stack address, an interior pointer, one
// already freed) is refused without being read.
#pragma once

#include <cstdint>

namespace qorven {

// False when the registry's own tables could not be allocated.
bool block_registry_add(uintptr_t block);
// Takes the block out; false when it was not in. Atomic, so that of two
// threads releasing one block only one succeeds.
bool block_registry_remove(uintptr_t block);

}  // namespace qorven
