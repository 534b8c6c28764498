#!/usr/bin/env bash
# watch_check.sh SDK: tavix watch builds and runs a project's application,
# restarts it with each saved change, keeps the last good program running
# when a change does not build, and ends it when tavix itself is ended.
set -uo pipefail
sdk=$1
tavix=$sdk/bin/tavix
scratch=$(mktemp -d)
watcher=0
finish() {
  ((watcher)) && kill "$watcher" 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT
cd "$scratch" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# An application that keeps running, as a game does, once it has said which it is.
write_version() {
  printf '%s\n' '#include <tavix/application.h>' \
    'int32_t tavix_cpp_main(const tavix_api* api) {' \
    "  api->text_write(\"version $1\\n\");" \
    '  for (;;)' '    api->runtime_sleep(50);' '}' >w/w.c
}
# Waits (at most 120 s, for a loaded machine) until FILE holds TEXT.
wait_for() {
  timeout 120 bash -c 'until grep -qF -- "$2" "$1"; do sleep 0.1; done' _ "$1" "$2" ||
    { fail "no '$2' in $1"; cat out err; return 1; }
}
running_program() { pgrep -P "$watcher" -x w; }

"$tavix" new w --c >/dev/null || exit 1
write_version 1
"$tavix" watch w >out 2>err &
watcher=$!
wait_for out "version 1" || exit 1
first=$(running_program)

write_version 2
wait_for out "version 2" || exit 1
kill -0 "$first" 2>/dev/null && fail "the first program still runs"
second=$(running_program)

echo "not C" >>w/w.c
wait_for err "tavix watch: the build failed (the last good program keeps running)" || exit 1
kill -0 "$second" 2>/dev/null || fail "the last good program ended with a failed build"

kill -TERM "$watcher"
wait "$watcher"
status=$?
watcher=0
((status == 0)) || fail "tavix watch ended with $status"
kill -0 "$second" 2>/dev/null && fail "the program outlived tavix watch"
((failures == 0)) && echo "watch rebuilds, restarts and keeps the last good program"
exit $((failures != 0))
