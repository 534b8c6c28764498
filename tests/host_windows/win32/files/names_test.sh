#!/usr/bin/env bash
# names_test.sh PREFIX PROBE WORK-DIR: names that are not ASCII, made through
# the slots under Wine, are the right UTF-8 bytes on Linux beneath it and
# come back unchanged from every listing.
set -euo pipefail
prefix=$1
probe=$2
work=$(realpath -m "$3")
runner=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../../scripts" && pwd)/wine-run.sh
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
# Wine's Z: is the Linux root, so the same folder has a Windows name too.
windows_dir="Z:${work//\//\\}"
bash "$runner" "$prefix" "$probe" "$windows_dir" create </dev/null
expected=$(printf 'caf\xc3\xa9\n\xe6\x97\xa5\xe6\x9c\xac\n\xf0\x9f\x98\x80\n' | LC_ALL=C sort)
seen=$(cd "$work" && LC_ALL=C ls -1 | LC_ALL=C sort)
if [[ "$seen" != "$expected" ]]; then
  echo "on Linux the names are:" >&2
  (cd "$work" && ls -1 | od -c) >&2
  exit 1
fi
for name in $seen; do
  [[ "$(cat "$work/$name")" == "$name" ]] || { echo "content of $name differs" >&2; exit 1; }
done
hex=$(printf '%s\n' "$expected" | while read -r name; do
  printf '%s' "$name" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/ $//'; echo; done)
listed=$(bash "$runner" "$prefix" "$probe" "$windows_dir" list </dev/null | tr -d '\r')
for form in batch long readdir; do
  got=$(printf '%s\n' "$listed" | sed -n "s/^$form //p" | sort)
  if [[ "$got" != "$(printf '%s\n' "$hex" | sed 's/^ //' | sort)" ]]; then
    echo "$form listing differs:" >&2
    printf '%s\n' "$listed" >&2
    exit 1
  fi
done
echo "names round trip: $(printf '%s ' $seen)"
