#!/usr/bin/env bash
# getting_started.sh README SDK WINE_DISPLAY_RUN: runs the command lines of the README's
# "Getting started" (the indented lines that start with "tavix") one by one
# in an empty folder outside the tree, with the installed SDK on PATH and no
# display: each succeeds, each run prints the application's line. Then each
# bundle, unpacked into an empty folder, runs with nothing else of the SDK:
# the Linux one directly, the Windows one under Wine as the Windows tree's
# tests run programs (WINE_DISPLAY_RUN, in a copy of tavix's own prefix).
set -uo pipefail
readme=$1 sdk=$2 wine_display_run=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset DISPLAY
export PATH=$sdk/bin:$PATH
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mapfile -t lines < <(sed -n '/^## Getting started/,/^## /p' "$readme" | sed -n 's/^    \(tavix .*\)$/\1/p')
((${#lines[@]} >= 6)) || { echo "FAIL: the README's Getting started has ${#lines[@]} tavix lines"; exit 1; }
mkdir "$scratch/work"
for line in "${lines[@]}"; do
  echo "\$ $line"
  (cd "$scratch/work" && bash -c "$line") >"$scratch/stdout" 2>"$scratch/stderr"
  status=$?
  cat "$scratch/stdout" "$scratch/stderr"
  ((status == 0)) || fail "'$line' ended with $status"
  if [[ $line == "tavix run "* && "$(cat "$scratch/stdout")" != "hello from hello" ]]; then
    fail "'$line' printed something else"
  fi
done

# expect_hello FOLDER COMMAND...: COMMAND, run in FOLDER, prints the line.
expect_hello() {
  local folder=$1 output
  shift
  output=$(cd "$folder" && "$@" 2>"$scratch/stderr")
  [[ $? == 0 && $output == "hello from hello" ]] ||
    fail "in $folder, '$*' printed '$output' ($(cat "$scratch/stderr"))"
}
mkdir "$scratch/linux" "$scratch/windows"
cmake -E chdir "$scratch/linux" cmake -E tar xf "$scratch/work/hello-linux.tar.gz" ||
  fail "the Linux bundle does not unpack"
cmake -E chdir "$scratch/windows" cmake -E tar xf "$scratch/work/hello-windows.zip" ||
  fail "the Windows bundle does not unpack"
ls -R "$scratch/linux" "$scratch/windows"
# Nothing of the SDK on the way: a bare environment, the file run directly.
expect_hello "$scratch/linux/hello-linux" env -i PATH=/usr/bin:/bin ./hello
expect_hello "$scratch/windows/hello-windows" bash "$wine_display_run" \
  "${XDG_CACHE_HOME:-$HOME/.cache}/tavix/wine-prefix" hello.exe
for text in "$scratch/linux/hello-linux/README.txt" "$scratch/windows/hello-windows/README.txt"; do
  grep -q "hello" "$text" || fail "$text does not say how to run hello"
done
((failures == 0)) && echo "the README's Getting started works as written"
exit $((failures != 0))
