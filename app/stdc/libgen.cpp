// basename and dirname of <libgen.h>, which newlib declares but does not
// build for this target. As POSIX has them: trailing slashes are not part
// of a name, and both may write into the path they are given.
#include <libgen.h>
#include <string.h>

namespace {

char Dot[] = ".";
char Slash[] = "/";

// The length of `path` less its trailing slashes (a path of slashes only
// keeps one).
size_t trimmed_length(const char* path) {
  size_t length = strlen(path);
  while (length > 1 && path[length - 1] == '/')
    --length;
  return length;
}

}  // namespace

extern "C" {

char* basename(char* path) {
  if (path == nullptr || path[0] == '\0')
    return Dot;
  size_t end = trimmed_length(path);
  if (end == 1 && path[0] == '/')
    return Slash;
  path[end] = '\0';
  char* last = strrchr(path, '/');
  return last != nullptr ? last + 1 : path;
}

char* dirname(char* path) {
  if (path == nullptr || path[0] == '\0')
    return Dot;
  size_t end = trimmed_length(path);
  while (end > 0 && path[end - 1] != '/')
    --end;
  if (end == 0)
    return Dot;
  while (end > 1 && path[end - 1] == '/')
    --end;
  path[end] = '\0';
  return path;
}

}  // extern "C"
