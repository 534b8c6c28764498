#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: once plainly,
# once under AddressSanitizer+UndefinedBehaviorSanitizer.
# TAVIX_TEST_TREES overrides which trees run ("plain asan tsan").
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

jobs=$(nproc)
status=0
for tree in ${TAVIX_TEST_TREES:-plain asan}; do
  case $tree in
    plain) dir=$root/build sanitize="" ;;
    asan) dir=$root/build-asan sanitize="address;undefined" ;;
    tsan) dir=$root/build-tsan sanitize="thread" ;;
    *) echo "unknown test tree: $tree" >&2; exit 2 ;;
  esac
  echo "== $tree: building in $dir"
  "$root/scripts/build.sh" "$dir" "$sanitize"
  echo "== $tree: testing"
  (cd "$dir" && ctest --output-on-failure -j "$jobs") || status=1
done
exit $status
