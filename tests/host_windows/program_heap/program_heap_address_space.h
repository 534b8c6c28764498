// The system calls behind the test page arena: one reservation of address
// space whose pages are made usable and dropped again one range at a time.
#pragma once

#include <cstddef>

namespace qorven::test {

// Null when the address space cannot be reserved.
char* address_space_reserve(std::size_t bytes);
void address_space_release(char* start, std::size_t bytes);
// False when the pages cannot be made readable and writable.
bool address_space_commit(char* start, std::size_t bytes);
// The pages become inaccessible and read back as zero once committed again.
void address_space_drop(char* start, std::size_t bytes);

}  // namespace qorven::test
