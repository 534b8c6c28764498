/*
 * Turns a path into absolute form by text alone, without asking a file system. absolute_path
 * writes the root, then append_names adds the base's names, if needed, and the path's own, with
 * one running length carried through both passes.
 */
#include "path_text.h"

#include <string.h>

namespace tavix::stdc {

namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

bool has_drive(const char* path) {
  char letter = static_cast<char>(path[0] | 0x20);
  return letter >= 'a' && letter <= 'z' && path[1] == ':';
}

// Appends the names of `path` after the root already in `out` (of `root`
// bytes), resolving "." and "..".
bool append_names(const char* path, char* out, size_t root, size_t& length, size_t size) {
  for (const char* name = path; *name != '\0';) {
    while (is_separator(*name))
      ++name;
    size_t name_length = strcspn(name, "/\\");
    if (name_length == 0)
      break;
    if (name_length == 2 && name[0] == '.' && name[1] == '.') {
      // With root 1, ".." on "/a/b" cuts the length from 4 to 3, then drops the separator and
      // leaves "/a"; on "/a" it stops at the root.
      while (length > root && out[length - 1] != '/')
        --length;
      if (length > root)
        --length;
    } else if (!(name_length == 1 && name[0] == '.')) {
      bool separator = length > root;
      // The last 1 is the terminator's: adding "b" to "/a" needs 2 + 1 + 1 + 1 = 5 bytes.
      if (length + separator + name_length + 1 > size)
        return false;
      if (separator)
        out[length++] = '/';
      memcpy(out + length, name, name_length);
      length += name_length;
    }
    name += name_length;
  }
  out[length] = '\0';
  return true;
}

}  // namespace

bool path_is_absolute(const char* path) {
  return is_separator(path[0]) || (has_drive(path) && is_separator(path[2]));
}

bool absolute_path(const char* base, const char* path, char* out, size_t size) {
  const char* from = path_is_absolute(path) ? path : base;
  size_t root = has_drive(from) ? 3 : 1;
  if (size < root + 1)
    return false;
  memcpy(out, from, root - 1);
  out[root - 1] = '/';
  size_t length = root;
  out[length] = '\0';
  // The base goes first so that ".." in the path can remove its names.
  if (from == base && !append_names(base + root, out, root, length, size))
    return false;
  const char* rest = from == path ? path + root : path;
  return append_names(rest, out, root, length, size);
}

}  // namespace tavix::stdc
