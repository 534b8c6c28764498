#!/usr/bin/env bash
# build.sh DIR [SANITIZERS [CMAKE_ARGUMENT...]]: configures (once) and builds
# the tree in DIR, with warnings as errors. Every tree of this checkout shares
# one newlib build in build-newlib/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1
sanitize=${2:-}
shift $(($# < 2 ? $# : 2))
# Benchmarks measure nothing useful under sanitizers; those trees skip them.
bench=ON
[[ -n "$sanitize" ]] && bench=OFF
# A tree configured before warnings became an option is configured again.
if [[ ! -f "$dir/build.ninja" ]] || ! grep -q '^TAVIX_WERROR:BOOL=ON$' "$dir/CMakeCache.txt"; then
  cmake -S "$root" -B "$dir" -G Ninja -DTAVIX_SANITIZE="$sanitize" -DTAVIX_BUILD_BENCH=$bench \
    -DTAVIX_WERROR=ON -DTAVIX_NEWLIB_CACHE_DIR="$root/build-newlib" "$@"
fi
cmake --build "$dir"
