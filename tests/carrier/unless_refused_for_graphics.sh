#!/usr/bin/env bash
# unless_refused_for_graphics.sh COMMAND...: runs a check of a packed
# application under qorven.dll and passes its result on, except when the
# DLL refused the run because it offers no graphics yet (every
# application's start-up requires them): then the check cannot say
# anything, and it ends with 77, which CTest reports as skipped.
set -uo pipefail
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
((status == 0)) && exit 0
offered=$(sed -n 's/^available runtime .*services 0x\([0-9a-f]*\)\.$/\1/p' <<<"$output" | head -n 1)
if grep -q "^TAVIX Windows: runtime negotiation failed\.$" <<<"$output" && [[ -n "$offered" ]] &&
  ((!(16#$offered & 0x2))); then
  echo "skipped: this qorven.dll offers no graphics (services 0x$offered)"
  exit 77
fi
exit "$status"
