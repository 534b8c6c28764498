#!/usr/bin/env bash
# odd_entries.sh COMMAND...: runs the command with a folder that holds,
# between plain files, entries a Linux listing cannot describe (a pipe and
# a link to nothing) as its last argument, and removes the folder after.
set -euo pipefail
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/a" "$folder/m" "$folder/z"
mkfifo "$folder/pipe"
ln -s nowhere "$folder/dangling"
"$@" "$folder"
