#!/usr/bin/env bash
# testing_section.sh README SDK SHOWCASE REPLAY: the README's "Testing your
# application" as a user would copy it: its script is the committed one, and
# its command lines (the indented lines that start with "tavix"), run one by
# one in an empty folder with the installed SDK on PATH, no display and the
# showcase at build/bin/showcase, all succeed; the golden frames they take are
# the committed ones, byte for byte.
set -uo pipefail
readme=$1 sdk=$2 showcase=$3 replay=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset DISPLAY
export PATH=$sdk/bin:$PATH
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

section=$(sed -n '/^## Testing your application/,/^## /p' "$readme")
# The script: the indented lines after "The script, `ball.tvi`:".
sed -n '/The script, `ball.tvi`:/,/^The golden/p' <<<"$section" | sed -n 's/^    \(.*\)$/\1/p' \
  >"$scratch/ball.tvi"
cmp "$scratch/ball.tvi" "$replay/ball.tvi" || fail "the README's script is not $replay/ball.tvi"

mapfile -t lines < <(sed -n 's/^    \(tavix .*\)$/\1/p' <<<"$section")
((${#lines[@]} == 3)) || { echo "FAIL: the section has ${#lines[@]} tavix lines, not 3"; exit 1; }
mkdir -p "$scratch/work/build/bin"
ln -s "$showcase" "$scratch/work/build/bin/showcase"
cp "$scratch/ball.tvi" "$scratch/work/"
for line in "${lines[@]}"; do
  echo "\$ $line"
  (cd "$scratch/work" && bash -c "$line") >"$scratch/output" 2>&1
  status=$?
  cat "$scratch/output"
  ((status == 0)) || fail "'$line' ended with $status"
done
for frame in 30 50; do
  cmp "$scratch/work/ball-$frame.png" "$replay/ball-$frame.png" ||
    fail "ball-$frame.png is not the committed frame"
done
((failures == 0))
