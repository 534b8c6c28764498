#!/usr/bin/env bash
# format_check.sh ROOT: every C and C++ source under ROOT (build trees and
# git's own folder aside) is formatted as .clang-format says.
set -euo pipefail
root=$1
find "$root" \( -path "$root/build*" -o -path "$root/.git" -o -path "$root/out" \) -prune -o \
  -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run -Werror
