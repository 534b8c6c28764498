#!/usr/bin/env bash
# bench-tree.sh DIR TARGET...: installs what is missing, configures DIR as the
# Release tree the benchmarks run in (no tests, no sanitizers) and builds the
# given benchmark targets there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1
shift
"$root/scripts/setup.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVIX_BUILD_TESTS=OFF \
  -DTAVIX_BUILD_BENCH=ON -DTAVIX_SANITIZE=
cmake --build "$dir" --target "$@"
