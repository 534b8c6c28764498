#!/usr/bin/env bash
# build.sh DIR [SANITIZERS [CMAKE-ARGUMENTS...]]: configures (once) and
# builds the tree in DIR.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1
sanitize=${2:-}
shift $(($# < 2 ? $# : 2))
# Benchmarks measure nothing useful under sanitizers; those trees skip them.
bench=ON
[[ -n "$sanitize" ]] && bench=OFF
if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S "$root" -B "$dir" -G Ninja -DTAVIX_SANITIZE="$sanitize" -DTAVIX_BUILD_BENCH=$bench "$@"
fi
cmake --build "$dir"
