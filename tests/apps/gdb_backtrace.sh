#!/usr/bin/env bash
# gdb_backtrace.sh APPLICATION CASE FRAME... : stops gdb (batch mode) at
# crash_null_write in the probe run with CASE and checks that its backtrace
# names every FRAME, in that order, innermost first.
set -uo pipefail
app=$1 case=$2
shift 2
output=$(timeout -k 5 120 gdb -batch -nx -ex 'set debuginfod enabled off' \
  -ex 'break crash_null_write' -ex "run $case" -ex bt "$app" 2>&1)
frames=$(grep '^#[0-9]' <<<"$output")
at=0
for frame in "$@"; do
  line=$(grep -n -E "^#[0-9]+ +(0x[0-9a-f]+ in )?$frame " <<<"$frames" | head -1 | cut -d: -f1)
  if [[ -z "$line" ]] || ((line <= at)); then
    echo "FAIL: frame $frame missing or out of order"
    echo "--- gdb:"; head -c 4000 <<<"$output"
    exit 1
  fi
  at=$line
done
echo "backtrace as expected"
