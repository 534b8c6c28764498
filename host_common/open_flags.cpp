// fs_open_flags' flag word rule.
#include "host_common/open_flags.h"

namespace qorven {

bool open_flags_valid(uint32_t flags) {
  constexpr uint32_t kKnown = FS_OPEN_READ | FS_OPEN_WRITE | FS_OPEN_CREATE | FS_OPEN_EXCLUSIVE |
                              FS_OPEN_TRUNCATE | FS_OPEN_APPEND;
  if ((flags & ~kKnown) != 0)
    return false;
  // Zero flags stop here, and so does create alone, since neither asks for an access direction.
  if ((flags & (FS_OPEN_READ | FS_OPEN_WRITE)) == 0)
    return false;
  if ((flags & FS_OPEN_EXCLUSIVE) && !(flags & FS_OPEN_CREATE))
    return false;
  // Either bit alone requires write: read with append is refused, write with both passes.
  if ((flags & (FS_OPEN_TRUNCATE | FS_OPEN_APPEND)) && !(flags & FS_OPEN_WRITE))
    return false;
  return true;
}

}  // namespace qorven
