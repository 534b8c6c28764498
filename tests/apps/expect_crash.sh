#!/usr/bin/env bash
# expect_crash.sh STATUS WHAT FUNCTION CALLER -- COMMAND [ARGUMENT...]
# Runs a crashing command and checks that it ends with exit status STATUS
# (a hang is stopped after 60 s and fails), that its output (either stream:
# a wrapper may merge them) holds a fault report saying WHAT, and that the
# report's frames name FUNCTION and, in a later frame, CALLER.
set -uo pipefail
expected_status=$1 what=$2 function=$3 caller=$4
shift 5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
timeout -k 5 60 "$@" >"$scratch/stdout" 2>"$scratch/stderr"
status=$?
failed=0
if ((status != expected_status)); then
  echo "FAIL: exit status $status, expected $expected_status"
  failed=1
fi
cat "$scratch/stdout" "$scratch/stderr" >"$scratch/output"
grep -q "fault: $what" "$scratch/output" || { echo "FAIL: no report of \"$what\""; failed=1; }
# The frame lines in order: FUNCTION's first, then CALLER's after it.
frames=$(grep -n '  #[0-9]' "$scratch/output")
function_line=$(grep -m1 " $function[+(]" <<<"$frames" | cut -d: -f1)
caller_line=$(grep " $caller[+(]" <<<"$frames" | tail -1 | cut -d: -f1)
if [[ -z "$function_line" || -z "$caller_line" ]] || ((caller_line <= function_line)); then
  echo "FAIL: the frames do not name $function, then its caller $caller"
  failed=1
fi
if ((failed)); then
  echo "--- stdout:"; head -c 2000 "$scratch/stdout"
  echo "--- stderr:"; head -c 4000 "$scratch/stderr"
  exit 1
fi
echo "as expected"
