#!/usr/bin/env bash
# check_clocks.sh WINE-RUN PREFIX PROBE: under time zones far from UTC, the
# DLL's time_now is UTC with the right weekday and agrees with time_unix,
# which agrees with the Linux clock within a second; and exit codes reach
# the shell unchanged.
set -euo pipefail
wine_run=$1
prefix=$2
probe=$3
status=0
fail() {
  echo "$*" >&2
  status=1
}

for zone in UTC Asia/Kathmandu America/St_Johns Pacific/Kiritimati Pacific/Pago_Pago; do
  before=$(date +%s%N)
  # The tree's prefix has no display: the window's report comes first.
  line=$(TZ=$zone TAVIX_PROBE=clocks bash "$wine_run" "$prefix" "$probe" </dev/null | tr -d '\r' |
    grep -v '^TAVIX Windows: graphics initialization failed') ||
    fail "$zone: the clock checks inside the probe failed (exit $?): $line"
  after=$(date +%s%N)
  read -r day time weekday unix_ns <<<"$line"
  if [[ -z "${unix_ns:-}" ]]; then
    fail "$zone: unexpected probe output: $line"
    continue
  fi
  now=$(date -u -d "$day ${time%.*}" +%s)
  unix_s=$((unix_ns / 1000000000))
  ((before / 1000000000 - 1 <= unix_s && unix_s <= after / 1000000000 + 1)) ||
    fail "$zone: time_unix $unix_ns is not within a second of the Linux clock ($before..$after)"
  ((now <= unix_s && unix_s - now <= 1)) ||
    fail "$zone: time_now $day $time is not the UTC time of time_unix $unix_ns"
  [[ "$weekday" == "$(date -u -d "@$now" +%w)" ]] ||
    fail "$zone: time_now's weekday $weekday is not that of $day"
done

for code in 0 3 255; do
  code_seen=0
  TAVIX_PROBE=exit:$code bash "$wine_run" "$prefix" "$probe" </dev/null >/dev/null || code_seen=$?
  ((code_seen == code)) || fail "exit code $code reached the shell as $code_seen"
done
exit $status
