#!/usr/bin/env bash
# capture_checks.sh TAVIX CHECK ARGUMENT...: the capture checks that take
# more than one run; each exits 0 when it holds.
#   same_bytes APP SCRIPT FRAME       shot on Linux and under --windows, byte for byte
#   audio HOST APP EXPECTED.wav       record --audio of the probe equals the pattern
#   beep APP SCRIPT                   the showcase's beep, the same on both hosts
#   trace HOST APP                    trace lines of the probe's layer calls
set -uo pipefail
tavix=$1 check=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
windows() { [[ $1 == windows ]] && echo --windows; }

case $check in
  same_bytes)
    app=$1 script=$2 frame=$3
    "$tavix" shot "$app" --script "$script" --fixed-step 16 --frame "$frame" -o "$scratch/linux.png" ||
      fail "shot on Linux"
    "$tavix" shot --windows "$app" --script "$script" --fixed-step 16 --frame "$frame" \
      -o "$scratch/windows.png" || fail "shot under --windows"
    cmp "$scratch/linux.png" "$scratch/windows.png" || fail "the two PNG files differ"
    ;;
  audio)
    host=$1 app=$2 expected=$3
    "$tavix" record $(windows "$host") "$app" --headless --fixed-step 20 --audio "$scratch/a.wav" \
      -- 40
    status=$?
    ((status == 7)) || fail "exit status $status, not the probe's 7"
    cmp "$expected" "$scratch/a.wav" || fail "the recorded sound is not what the probe queued"
    ;;
  beep)
    app=$1 script=$2
    for host in linux windows; do
      "$tavix" record $(windows $host) "$app" --headless --script "$script" --fixed-step 16 \
        --frames 1:60 -o "$scratch/$host.gif" --audio "$scratch/$host.wav" || fail "record on $host"
    done
    # One beep: 48000 / 8 frames of 4 bytes after the 44-byte header.
    size=$(stat -c %s "$scratch/linux.wav")
    ((size == 44 + 6000 * 4)) || fail "the beep's WAV file has $size bytes"
    cmp "$scratch/linux.wav" "$scratch/windows.wav" || fail "the beep differs between the hosts"
    cmp "$scratch/linux.gif" "$scratch/windows.gif" || fail "the animations differ between the hosts"
    ;;
  trace)
    host=$1 app=$2
    "$tavix" trace $(windows "$host") "$app" --slots layers,console -o "$scratch/trace.txt" -- 2
    status=$?
    ((status == 7)) || fail "exit status $status, not the probe's 7"
    printf '[1] layer_select(0) = 0\n[1] layer_select(0) = 0\n' >"$scratch/expected"
    cmp "$scratch/expected" "$scratch/trace.txt" || { cat "$scratch/trace.txt"; fail "trace"; }
    ;;
  *)
    fail "unknown check $check"
    ;;
esac
