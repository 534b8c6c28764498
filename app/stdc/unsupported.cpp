// The POSIX calls that the table cannot serve: they link, so that a ported
// program builds, and fail as <tavix/stdc.h> lists. Pipes, symbolic links,
// permissions, owners and length changes have no slot; no child process
// can exist.
#include <errno.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "layer.h"

using namespace tavix::stdc;

extern "C" {

int pipe(int*) {
  return fail_with(ENOSYS);
}

int symlink(const char*, const char*) {
  return fail_with(ENOSYS);
}

// Nothing the table shows is a symbolic link.
ssize_t readlink(const char* path, char*, size_t) {
  if (!path_acceptable(path) || directory_or_file(path) < 0)
    return -1;
  return fail_with(EINVAL);
}

int chmod(const char*, mode_t) {
  return fail_with(ENOSYS);
}

int fchmod(int, mode_t) {
  return fail_with(ENOSYS);
}

int chown(const char*, uid_t, gid_t) {
  return fail_with(ENOSYS);
}

int fchown(int, uid_t, gid_t) {
  return fail_with(ENOSYS);
}

int truncate(const char*, off_t) {
  return fail_with(ENOSYS);
}

int ftruncate(int, off_t) {
  return fail_with(ENOSYS);
}

// Modes are not kept, so the mask changes nothing; it is what is usual.
mode_t umask(mode_t) {
  return 022;
}

pid_t waitpid(pid_t, int*, int) {
  return fail_with(ECHILD);
}

int timer_create(clockid_t, struct sigevent*, timer_t*) {
  return fail_with(ENOSYS);
}

int timer_delete(timer_t) {
  return fail_with(ENOSYS);
}

int timer_settime(timer_t, int, const struct itimerspec*, struct itimerspec*) {
  return fail_with(ENOSYS);
}

int timer_gettime(timer_t, struct itimerspec*) {
  return fail_with(ENOSYS);
}

}  // extern "C"
