#!/usr/bin/env bash
# gdb_backtrace.sh [--windows TAVIX] APPLICATION CASE FRAME...
# Stops gdb (batch mode) at crash_null_write in the probe run with CASE and
# checks that its backtrace names every FRAME, in that order, innermost
# first. With --windows, the run is TAVIX run --windows --debug: the packed
# file under Wine with Wine's gdb server attached, its symbols where the
# carrier mapped it; the program's crash report (it runs on once gdb has
# detached) is in the output, the gdb server's event lines are not.
set -uo pipefail
tavix=
if [[ $1 == --windows ]]; then
  tavix=$2
  shift 2
fi
app=$1 case=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [[ -n $tavix ]]; then
  printf 'break crash_null_write\ncontinue\nbt\n' >"$scratch/commands"
  output=$(timeout -k 5 240 "$tavix" run --windows --debug --debugger-commands "$scratch/commands" \
    "$app" "$case" </dev/null 2>&1)
else
  output=$(timeout -k 5 120 gdb -batch -nx -ex 'set debuginfod enabled off' \
    -ex 'break crash_null_write' -ex "run $case" -ex bt "$app" </dev/null 2>&1)
fi
frames=$(grep '^#[0-9]' <<<"$output")
at=0
for frame in "$@"; do
  line=$(grep -n -E "^#[0-9]+ +(0x[0-9a-f]+ in )?$frame[ (]" <<<"$frames" | head -1 | cut -d: -f1)
  if [[ -z "$line" ]] || ((line <= at)); then
    echo "FAIL: frame $frame missing or out of order"
    echo "--- gdb:"; head -c 6000 <<<"$output"
    exit 1
  fi
  at=$line
done
if [[ -n $tavix ]]; then
  if grep -qE '^[0-9a-f]{4,8}:[0-9a-f]{4,8}: ' <<<"$output"; then
    echo "FAIL: Wine's debugger events in the output"
    head -c 6000 <<<"$output"
    exit 1
  fi
  grep -q 'fault: invalid access' <<<"$output" || {
    echo "FAIL: no crash report after gdb detached"
    head -c 6000 <<<"$output"
    exit 1
  }
fi
echo "backtrace as expected"
