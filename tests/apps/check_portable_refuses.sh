#!/usr/bin/env bash
# check_portable_refuses.sh OBJDUMP READELF APPLICATION PATTERN: the build's
# portability check refuses (a copy of) the application, naming an
# instruction that matches PATTERN, and removes the file.
set -uo pipefail
check=$(dirname "$0")/../../cmake/TavixCheckPortable.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$3" "$scratch/application"
bash "$check" "$1" "$2" "$scratch/application" 2>"$scratch/stderr"
status=$?
failed=0
((status == 1)) || { echo "FAIL: exit status $status, expected 1"; failed=1; }
grep -q "Linux-only instructions outside the start-up" "$scratch/stderr" ||
  { echo "FAIL: no heading"; failed=1; }
grep -Eq "^  linux_only at 0x[0-9a-f]+ $4" "$scratch/stderr" ||
  { echo "FAIL: no line for linux_only matching '$4'"; failed=1; }
[[ ! -e "$scratch/application" ]] || { echo "FAIL: the refused file is still there"; failed=1; }
cat "$scratch/stderr"
exit $failed
