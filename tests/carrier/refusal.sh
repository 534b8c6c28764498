#!/usr/bin/env bash
# refusal.sh DAMAGE PACKED.exe STUB.exe EXPECTED WINE_RUN...: runs a spoiled
# copy of PACKED.exe (in a folder of its own, with the qorven.dll beside
# PACKED.exe unless DAMAGE is "alone") and expects exit code 1 with the line
# EXPECTED on standard error. DAMAGE: stub (the bare stub), cut (last byte
# gone), flip (a byte of the carried file changed), offset (the trailer
# points past the file), alone (no qorven.dll).
set -uo pipefail
damage=$1 packed=$2 stub=$3 expected=$4
shift 4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
program=$scratch/$(basename "$packed")
[[ $damage == alone ]] || cp "$(dirname "$packed")/qorven.dll" "$scratch/"
total=$(stat -c %s "$packed")
case $damage in
  stub) program=$scratch/$(basename "$stub"); cp "$stub" "$program" ;;
  cut) head -c $((total - 1)) "$packed" >"$program" ;;
  flip | offset | alone) cp "$packed" "$program" ;;
esac
poke() { printf "$(printf '\\x%02x' "$2")" | dd of="$program" bs=1 seek="$1" conv=notrunc status=none; }
if [[ $damage == flip ]]; then
  offset=$(od -An -t u8 -j $((total - 64)) -N 8 "$packed" | tr -d ' ')
  poke $((offset + 4096)) $(($(od -An -t u1 -j $((offset + 4096)) -N 1 "$packed") ^ 0xff))
fi
[[ $damage == offset ]] && poke $((total - 64 + 7)) 0x7f
"$@" "$program" >"$scratch/stdout" 2>"$scratch/stderr"
status=$?
failed=0
((status == 1)) || { echo "FAIL: exit status $status, expected 1"; failed=1; }
[[ "$(cat "$scratch/stderr")" == "$expected" ]] ||
  { echo "FAIL: standard error differs"; failed=1; }
[[ ! -s "$scratch/stdout" ]] || { echo "FAIL: wrote to standard output"; failed=1; }
echo "--- stderr:"; cat "$scratch/stderr"
exit $failed
