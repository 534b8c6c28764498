#!/usr/bin/env bash
# files_script.sh EXPECTED WORK-DIR COMMAND...: runs the file script
# application (under either host) in an empty directory and compares what it
# printed with EXPECTED; it must leave the directory empty.
set -euo pipefail
expected=$1
work=$(realpath -m "$2")
shift 2
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work" "$work.out"' EXIT
(cd "$work" && "$@" </dev/null | tr -d '\r') >"$work.out"
if ! diff -u "$expected" "$work.out"; then
  echo "files script: the output differs from $expected" >&2
  exit 1
fi
leftover=$(ls -A "$work")
[[ -z "$leftover" ]] || { echo "files script left: $leftover" >&2; exit 1; }
