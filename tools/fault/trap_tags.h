/* How the application runtime ends a process that it has no system call
 * for: an illegal instruction (ud2) followed by a tag that the fault
 * reporters of the hosts read at the faulting address. "TVXE": exit with
 * the status in edi, without a report. Without a reporter it is an illegal
 * instruction, which still ends the process. C, for the application side. */
#ifndef TAVIX_TOOLS_FAULT_TRAP_TAGS_H
#define TAVIX_TOOLS_FAULT_TRAP_TAGS_H

#define TAVIX_TRAP_SIZE 6
#define TAVIX_TRAP_EXIT 'E'

#ifdef __cplusplus
#include <cstdint>
#include <cstring>

namespace tavix::fault {

enum class TrapTag { none, exit };

// The tag of the trap at `code` (TAVIX_TRAP_SIZE readable bytes).
inline TrapTag trap_tag(const uint8_t* code) {
  static const uint8_t kPrefix[5] = {0x0F, 0x0B, 'T', 'V', 'X'};
  if (std::memcmp(code, kPrefix, sizeof kPrefix) != 0)
    return TrapTag::none;
  return code[5] == TAVIX_TRAP_EXIT ? TrapTag::exit : TrapTag::none;
}

}  // namespace tavix::fault
#endif

#endif
