#!/usr/bin/env bash
# in_scratch.sh COMMAND [ARGUMENT...]: runs the command in a new empty folder
# that holds only plain.txt and the read-only readonly.txt, removes the
# folder afterwards and passes the command's exit status on. Whatever the
# command leaves behind besides them is reported and fails the run.
set -uo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo plain >"$scratch/plain.txt"
echo read-only >"$scratch/readonly.txt"
chmod 444 "$scratch/readonly.txt"
(cd "$scratch" && "$@")
status=$?
left=$(cd "$scratch" && ls -A | grep -vx -e plain.txt -e readonly.txt)
if [[ -n "$left" ]]; then
  echo "left behind: $left" >&2
  exit 99
fi
exit $status
