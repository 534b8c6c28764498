#!/usr/bin/env bash
# interrupt_check.sh TAVIX HOST SIGNAL TO STATUS APP [ARG...]: `tavix run`
# of APP, in a process group of its own as a shell's foreground job is, gets
# SIGNAL once APP has written its first line, sent to the whole group (TO
# group, as a terminal's Ctrl-C is) or to tavix alone (TO tavix). tavix must
# end with STATUS and nothing but its own lines on standard error.
set -uo pipefail
tavix=$1 host=$2 signal=$3 to=$4 expected=$5
shift 5
scratch=$(mktemp -d)
run=0
finish() {
  ((run)) && kill -KILL -- -"$run" 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  cat "$scratch/output" "$scratch/error"
  exit 1
}
on_host=()
[[ $host == windows ]] && on_host=(--windows)
# A Linux run's host without a display or a sound card.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# A background job of a shell without job control leads no group, so setsid
# makes the group without forking: tavix's process is the group's leader.
setsid "$tavix" run "${on_host[@]}" "$@" </dev/null >"$scratch/output" 2>"$scratch/error" &
run=$!
timeout 60 bash -c 'until [[ -s $1 ]]; do sleep 0.1; done' _ "$scratch/output" ||
  fail "$1 wrote nothing within 60 s"
[[ $(ps -o pgid= -p "$run" | tr -d ' ') == "$run" ]] || fail "tavix leads no process group"
target=$run
[[ $to == group ]] && target=-$run
kill -"$signal" -- "$target" || fail "cannot send SIG$signal to $target"
timeout 60 tail --pid="$run" -f /dev/null || fail "tavix still runs 60 s after SIG$signal"
wait "$run"
status=$?
run=0
((status == expected)) || fail "exit status $status, not $expected"
# tavix may say it makes its Wine prefix; a program dying of a lost X
# server says so too.
! grep -v '^tavix: ' "$scratch/error" || fail "more than tavix's lines on standard error"
