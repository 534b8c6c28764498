#!/usr/bin/env bash
# payload_matches.sh PACKED.exe APPLICATION: the bytes the trailer of
# PACKED.exe points at are the application file, byte for byte.
set -uo pipefail
packed=$1 application=$2
total=$(stat -c %s "$packed")
u64_at() { od -An -t u8 -j "$1" -N 8 "$packed" | tr -d ' '; }
offset=$(u64_at $((total - 64)))
size=$(u64_at $((total - 56)))
if [[ $size == $(stat -c %s "$application") ]] &&
  cmp -i "$offset:0" -n "$size" "$packed" "$application"; then
  echo "the carried bytes are $application ($size bytes at $offset)"
  exit 0
fi
echo "FAIL: the carried bytes differ from $application"
exit 1
