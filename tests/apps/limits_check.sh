#!/usr/bin/env bash
# limits_check.sh HOST WORK-DIR COMMAND...: runs the limits application
# (under either host) in an empty directory; it must name HOST, end with
# "limits: as documented" and exit 0, and leave the directory empty.
set -uo pipefail
host=$1
work=$(realpath -m "$2")
shift 2
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work" "$work.out"' EXIT
status=0
(cd "$work" && "$@" </dev/null | tr -d '\r') >"$work.out" || status=$?
# A Windows run without graphics is refused before the application runs.
if grep -q "runtime negotiation failed" "$work.out"; then
  echo "limits: skipped, the host offered no graphics" >&2
  exit 77
fi
failed=0
grep -qx "host: $host" "$work.out" || { echo "not the $host host" >&2; failed=1; }
[[ "$(tail -n 1 "$work.out")" == "limits: as documented" ]] || failed=1
((status == 0)) || { echo "exit code $status" >&2; failed=1; }
leftover=$(ls -A "$work")
[[ -z "$leftover" ]] || { echo "limits left: $leftover" >&2; failed=1; }
((failed == 0)) || cat "$work.out" >&2
exit $failed
