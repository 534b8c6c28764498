#!/usr/bin/env bash
# build.sh DIR [SANITIZERS]: configures (once) and builds the tree in DIR.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1
sanitize=${2:-}
if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S "$root" -B "$dir" -G Ninja -DTAVIX_SANITIZE="$sanitize"
fi
cmake --build "$dir"
