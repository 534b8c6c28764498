#!/usr/bin/env bash
# cross_host_test.sh LINUX-EXPECTED DIFFERENCES WORK-DIR COMMAND...: runs the
# file script application (packed, under qorven.dll) in an empty directory.
# Each line must be the Linux host's line, except the lines DIFFERENCES
# names by their tag: those must be exactly as listed there, and differ.
set -euo pipefail
linux=$1
differences=$2
work=$(realpath -m "$3")
shift 3
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work" "$work.out"' EXIT
status=0
(cd "$work" && "$@" </dev/null | tr -d '\r') >"$work.out" || status=$?
source "$(dirname "${BASH_SOURCE[0]}")/skip_without_graphics.sh"
skip_without_graphics "$(cat "$work.out")"

tag_of() { printf '%s' "${1%%: *}"; }
mapfile -t linux_lines <"$linux"
mapfile -t windows_lines <"$work.out"
mapfile -t listed < <(grep -v '^#' "$differences")
failed=0
((status == 0)) || { echo "exit code $status" >&2; failed=1; }
declare -A taken=()
if ((${#linux_lines[@]} != ${#windows_lines[@]})); then
  echo "the hosts printed ${#linux_lines[@]} and ${#windows_lines[@]} lines" >&2
  failed=1
fi
used=0
for i in "${!linux_lines[@]}"; do
  linux_line=${linux_lines[$i]}
  windows_line=${windows_lines[$i]-}
  tag=$(tag_of "$linux_line")
  expected=$linux_line
  for entry in "${listed[@]}"; do
    # The next listed line of this tag is the one expected here.
    if [[ "$(tag_of "$entry")" == "$tag" && -z "${taken[$entry]-}" ]]; then
      taken[$entry]=1
      expected=$entry
      used=$((used + 1))
      [[ "$entry" != "$linux_line" ]] || { echo "listed but equal: $entry" >&2; failed=1; }
      break
    fi
  done
  if [[ "$windows_line" != "$expected" ]]; then
    printf 'line %d: expected [%s]\n        got      [%s]\n' $((i + 1)) "$expected" \
      "$windows_line" >&2
    failed=1
  fi
done
if ((used != ${#listed[@]})); then
  echo "only $used of the ${#listed[@]} listed differences occurred" >&2
  failed=1
fi
leftover=$(ls -A "$work")
[[ -z "$leftover" ]] || { echo "files script left: $leftover" >&2; failed=1; }
exit $failed
