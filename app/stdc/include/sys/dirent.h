/* Directory listing for applications that link Tavix::stdc: opendir,
 * readdir, rewinddir and closedir over the host's batch listing. Names are
 * at most 255 bytes; "." and ".." are never listed; the order is the
 * host's. A listing reads the directory a page at a time, so entries made
 * or removed while it runs may be missed or seen twice. An entry the host
 * cannot describe (a pipe, a dangling link) ends the listing early: readdir
 * returns null with errno set. */
#ifndef TAVIX_SYS_DIRENT_H
#define TAVIX_SYS_DIRENT_H

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DT_UNKNOWN 0
#define DT_DIR 4
#define DT_REG 8

struct dirent {
  ino_t d_ino;
  unsigned char d_type;
  char d_name[256];
};

typedef struct tavix_directory DIR;

DIR* opendir(const char* path);
struct dirent* readdir(DIR* directory);
void rewinddir(DIR* directory);
int closedir(DIR* directory);

#ifdef __cplusplus
}
#endif
#endif
