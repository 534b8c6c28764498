// The rest of what newlib's system layer asks for: processes, signals, links,
// paths, process times and aligned blocks. The contract has no processes and
// the default bindings serve no files, so each refuses with the error number
// POSIX gives for a missing capability. Weak, so that the standard C layer or
// an application's own definitions take their place.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/times.h>
#include <unistd.h>

#include "aligned_blocks.h"

namespace {

// The one process there is.
constexpr pid_t kOwnProcess = 1;
int refuse(int error) {
  errno = error;
  return -1;
}

}  // namespace

extern "C" {

__attribute__((weak)) int fork(void) {
  return refuse(ENOSYS);
}

__attribute__((weak)) int execve(const char*, char* const*, char* const*) {
  return refuse(ENOSYS);
}

// No child can exist.
__attribute__((weak)) int wait(int*) {
  return refuse(ECHILD);
}

__attribute__((weak)) int getpid(void) {
  return kOwnProcess;
}

// Signal 0 only asks whether the process exists; nothing delivers others.
__attribute__((weak)) int kill(int process, int signal) {
  if (process != kOwnProcess)
    return refuse(ESRCH);
  return signal == 0 ? 0 : refuse(ENOSYS);
}

// There is no command processor to hand a command to.
__attribute__((weak)) int system(const char* command) {
  return command == nullptr ? 0 : refuse(ENOSYS);
}

__attribute__((weak)) int sigprocmask(int, const sigset_t*, sigset_t*) {
  return refuse(ENOSYS);
}

__attribute__((weak)) int link(const char*, const char*) {
  return refuse(ENOSYS);
}

__attribute__((weak)) int unlink(const char*) {
  return refuse(ENOSYS);
}

__attribute__((weak)) int stat(const char*, struct stat*) {
  return refuse(ENOSYS);
}

__attribute__((weak)) int mkdir(const char*, mode_t) {
  return refuse(ENOSYS);
}

__attribute__((weak)) int fcntl(int, int, ...) {
  return refuse(ENOSYS);
}

__attribute__((weak)) clock_t times(struct tms*) {
  return static_cast<clock_t>(refuse(ENOSYS));
}

__attribute__((weak)) int getentropy(void*, size_t) {
  return refuse(ENOSYS);
}

// malloc is the heap slots' own; there is no break to move.
__attribute__((weak)) void* sbrk(ptrdiff_t) {
  errno = ENOMEM;
  return reinterpret_cast<void*>(-1);
}

// aligned_alloc comes here. The heap's own alignment is any block's; a
// larger one is an aligned block inside a larger heap block.
__attribute__((weak)) int posix_memalign(void** block, size_t alignment, size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
    return EINVAL;
  void* allocated = alignment > tavix::app::kHeapAlignment
                        ? tavix::app::aligned_block(alignment, size)
                        : malloc(size);
  if (allocated == nullptr)
    return ENOMEM;
  *block = allocated;
  return 0;
}

}  // extern "C"
