#!/usr/bin/env bash
# capture_checks.sh TAVIX CHECK ARGUMENT...: the capture checks that take
# more than one run; each exits 0 when it holds.
#   same_bytes APP SCRIPT FRAME       shot on Linux and under --windows, byte for byte
#   audio HOST APP EXPECTED.wav       record --audio of the probe equals the pattern
#   beep APP SCRIPT                   the showcase's beep, the same on both hosts
#   trace HOST APP                    trace lines of the probe's layer calls
#   record_input APP                  keys typed into the showcase's window, recorded and replayed
#   window APP SCRIPT                 the showcase's window under play shows its headless shot
#   timeout HOST APP DATA             test of a probe that stops presenting ends, naming the frames
#   no_sound_device APP               record in a window without sound: the animation, and why no WAV
set -uo pipefail
tavix=$1 check=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
windows() { [[ $1 == windows ]] && echo --windows; }
# A private X server for this check; DISPLAY names it. -noreset: without
# it the server starts over each time its last client leaves, and a client
# that connects meanwhile is refused ("Can't open display"), which a loaded
# machine made likely enough to fail the record check.
private_display() {
  : >"$scratch/display"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$scratch/display" \
    </dev/null >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb ${run:-} 2>/dev/null; rm -rf "$scratch"' EXIT
  timeout 30 bash -c "until grep -q '^[0-9]' '$scratch/display'; do sleep 0.1; done" ||
    fail "Xvfb did not start"
  export DISPLAY=:$(head -n 1 "$scratch/display")
}
# Waits until the window shows something other than the picture in $1
# (the application has taken what was sent), and keeps what it shows there.
changes_from() {
  local before=$1 attempt
  for ((attempt = 0; attempt < 100; ++attempt)); do
    import -window "$window" -depth 8 "$scratch/now.png" 2>/dev/null &&
      [[ $(compare -metric AE "$before" "$scratch/now.png" null: 2>&1) != 0 ]] &&
      mv "$scratch/now.png" "$before" && return 0
  done
  return 1
}
runtime_window() {
  timeout 60 xdotool search --sync --onlyvisible --name "qORVEN TAVIX Linux Runtime" | head -n 1
}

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
  record_input)
    app=$1
    private_display
    SDL_AUDIODRIVER=dummy "$tavix" record "$app" --input "$scratch/typed.tvi" -- --frames 100000 \
      >/dev/null &
    run=$!
    window=$(runtime_window)
    [[ -n $window ]] || fail "no window"
    : >"$scratch/shown.png"
    changes_from "$scratch/shown.png" || fail "nothing shown"
    xdotool type --window "$window" hi
    changes_from "$scratch/shown.png" || fail "the text did not show"
    xdotool key --window "$window" Left
    changes_from "$scratch/shown.png" || fail "the ball did not move"
    xdotool key --window "$window" Escape
    wait $run || fail "record ended with status $?"
    grep -Eq '^[0-9]+ (tap|down) LEFT$' "$scratch/typed.tvi" || fail "no Left in the recording"
    grep -Eq '^[0-9]+ text "h' "$scratch/typed.tvi" || fail "no text in the recording"
    escape=$(grep -E '^[0-9]+ (tap|down) ESCAPE$' "$scratch/typed.tvi" | head -n 1 | cut -d' ' -f1)
    [[ -n $escape ]] || fail "no Escape in the recording"
    # Replayed, the Escape ends the showcase before it presents that frame.
    unset DISPLAY
    "$tavix" shot "$app" --script "$scratch/typed.tvi" --fixed-step 16 --frame "$escape" \
      -o "$scratch/x.png" -- --frames 100000 2>"$scratch/error"
    grep -q "the application ended after $((escape - 1)) presents, before frame $escape" \
      "$scratch/error" || { cat "$scratch/typed.tvi" "$scratch/error"; fail "replay"; }
    ;;
  window)
    app=$1 script=$2
    "$tavix" shot "$app" --frame 1 -o "$scratch/shot.png" -- --frames 1 >/dev/null ||
      fail "headless shot"
    private_display
    SDL_AUDIODRIVER=dummy "$tavix" play "$app" "$script" -- --frames 100000 >/dev/null 2>&1 &
    run=$!
    window=$(runtime_window)
    [[ -n $window ]] || fail "no window"
    # Until the first frame is up the window may show nothing yet.
    for ((attempt = 0; attempt < 100; ++attempt)); do
      import -window "$window" -depth 8 "$scratch/window.png" 2>/dev/null &&
        [[ $(compare -metric AE "$scratch/shot.png" "$scratch/window.png" null: 2>&1) == 0 ]] &&
        break
    done
    ((attempt < 100)) || fail "the window does not show the headless shot"
    # The host takes SIGINT as the window's close request, which ends a shown script.
    kill -INT $(pgrep -P $run)
    wait $run || fail "play ended with status $?"
    ;;
  timeout)
    host=$1 app=$2 data=$3
    cp "$data/probe-10.png" "$scratch/golden.png"
    # The probe presents frame 1 (not the golden one) and then nothing.
    "$tavix" test $(windows "$host") "$app" "$data/nothing.tvi" --timeout 2 \
      --expect "1:$scratch/golden.png" --expect "2:$scratch/golden.png" -- -1 \
      >"$scratch/output" 2>"$scratch/error"
    status=$?
    ((status == 1)) || { cat "$scratch/output" "$scratch/error"; fail "exit status $status, not 1"; }
    grep -q "^frame 1: .* pixels differ from" "$scratch/output" ||
      { cat "$scratch/output" "$scratch/error"; fail "frame 1 was not compared"; }
    grep -qx "tavix test: frame 2 was never presented: the application was still running after 2 s (--timeout) and was ended" \
      "$scratch/error" || { cat "$scratch/error"; fail "the timeout's line"; }
    ;;
  no_sound_device)
    app=$1
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none "$tavix" record "$app" --frames 1:3 \
      -o "$scratch/a.gif" --audio "$scratch/a.wav" -- 3 >/dev/null 2>"$scratch/error"
    status=$?
    ((status == 1)) || fail "exit status $status, not 1"
    [[ -s $scratch/a.gif ]] || fail "the recorded frames were not written"
    [[ ! -e $scratch/a.wav ]] || fail "a WAV file without sound"
    grep -q "a.wav not written: .*--headless gives it a virtual one" "$scratch/error" ||
      { cat "$scratch/error"; fail "the message does not say why"; }
    ;;
  *)
    fail "unknown check $check"
    ;;
esac
