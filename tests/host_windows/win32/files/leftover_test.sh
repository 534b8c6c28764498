#!/usr/bin/env bash
# leftover_test.sh WORK-DIR COMMAND...: the application leaves five files
# open, one holding bytes a full device refused, and returns 3. The host
# closes them at the end: the four reach their files, the fifth is reported
# once, and the exit code stays the application's.
set -uo pipefail
work=$(realpath -m "$1")
shift
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
output=$(cd "$work" && "$@" leftover </dev/null | tr -d '\r')
status=$?
source "$(dirname "${BASH_SOURCE[0]}")/skip_without_graphics.sh"
skip_without_graphics "$output"
failed=0
expected=$'flush.full: -1\nTAVIX Windows: file cleanup failed.'
[[ "$output" == "$expected" ]] || { printf 'output:\n%s\n' "$output" >&2; failed=1; }
[[ $status == 3 ]] || { echo "exit code $status, not 3" >&2; failed=1; }
for name in left0 left1 left2 left3; do
  [[ "$(cat "$work/$name" 2>/dev/null)" == "$name" ]] || { echo "$name lost its bytes" >&2; failed=1; }
done
exit $failed
