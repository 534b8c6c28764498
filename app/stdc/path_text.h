// Path texts as the layer tracks them: absolute paths of either host's
// form, made plain by name. Free of newlib, so that it is tested natively.
#ifndef TAVIX_STDC_PATH_TEXT_H
#define TAVIX_STDC_PATH_TEXT_H

#include <stddef.h>

namespace tavix::stdc {

// "/..." or "\...", and a drive's "C:/..." or "C:\...".
bool path_is_absolute(const char* path);

// Writes `path` (made absolute against `base` when it is relative; `base`
// must then be absolute) to `out` with '/' between the names and "." and
// ".." resolved by name: ".." at the root stays there. A drive prefix is
// kept. False when the result does not fit in `size` bytes.
bool absolute_path(const char* base, const char* path, char* out, size_t size);

}  // namespace tavix::stdc

#endif
