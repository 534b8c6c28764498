#!/usr/bin/env bash
# interrupt_check.sh TAVIX HOST SIGNAL TO STATUS READY APP [ARG...]: `tavix
# run` of APP gets SIGNAL once APP has written READY. TO says how: group
# (tavix in a process group of its own, as a shell's foreground job is, and
# kill to the whole group), tavix (kill to tavix alone), or terminal (tavix
# under a terminal of its own, which is typed Ctrl-C: SIGNAL must be INT).
# tavix must end with STATUS and nothing but its own lines on standard error.
set -uo pipefail
tavix=$1 host=$2 signal=$3 to=$4 expected=$5 ready=$6
shift 6
scratch=$(mktemp -d)
run=0
finish() {
  ((run)) && kill -KILL -- -"$run" "$run" 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  cat "$scratch/output" "$scratch/error"
  exit 1
}
command=("$tavix" run)
[[ $host == windows ]] && command+=(--windows)
command+=("$@")
# A Linux run's host without a display or a sound card.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
if [[ $to == terminal ]]; then
  # script's input is what is typed; it runs the command as its terminal's
  # foreground job, to which the terminal sends its SIGINT.
  mkfifo "$scratch/keys"
  script -qefc "$(printf '%q ' "${command[@]}")" /dev/null <"$scratch/keys" \
    >"$scratch/output" 2>"$scratch/error" &
  run=$!
  exec 3>"$scratch/keys"
else
  # A background job of a shell without job control leads no group, so
  # setsid makes the group without forking: tavix leads it.
  setsid "${command[@]}" </dev/null >"$scratch/output" 2>"$scratch/error" &
  run=$!
fi
timeout 60 bash -c 'until grep -qF -- "$2" "$1"; do sleep 0.1; done' _ "$scratch/output" "$ready" ||
  fail "$1 did not write '$ready' within 60 s"
case $to in
  terminal) printf '\003' >&3 ;;
  group)
    [[ $(ps -o pgid= -p "$run" | tr -d ' ') == "$run" ]] || fail "tavix leads no process group"
    kill -"$signal" -- -"$run" || fail "cannot send SIG$signal to the group"
    ;;
  tavix) kill -"$signal" "$run" || fail "cannot send SIG$signal to tavix" ;;
esac
timeout 60 tail --pid="$run" -f /dev/null || fail "tavix still runs 60 s after SIG$signal"
wait "$run"
status=$?
run=0
((status == expected)) || fail "exit status $status, not $expected"
# tavix may say it makes its Wine prefix; a program dying of a lost X
# server says so too.
! grep -v '^tavix: ' "$scratch/error" || fail "more than tavix's lines on standard error"
