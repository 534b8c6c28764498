#!/usr/bin/env bash
# pack_check.sh TAVIX_PACK EXAMPLE SERVICES_APP: tavix-pack writes the stub,
# then the application file byte for byte, then a trailer naming both and
# the application's own service requirement; a file it cannot carry is
# refused in one line, leaving no output behind.
set -uo pipefail
pack=$1 example=$2 services_app=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
printf 'MZ stand-in for a carrier stub\n' >"$scratch/stub.exe"
stub_size=$(stat -c %s "$scratch/stub.exe")

u64_at() { od -An -t u8 -j "$2" -N 8 "$1" | tr -d ' '; }
u32_at() { od -An -t u4 -j "$2" -N 4 "$1" | tr -d ' '; }

# Packs $1 and checks the layout and the trailer (expected services $2).
check_packed() {
  local app=$1 services=$2 out=$scratch/packed.exe
  "$pack" "$app" --stub "$scratch/stub.exe" -o "$out" || { fail "$app: pack failed"; return; }
  local app_size total trailer
  app_size=$(stat -c %s "$app")
  total=$(stat -c %s "$out")
  trailer=$((total - 64))
  ((total == stub_size + app_size + 64)) || fail "$app: packed size $total"
  cmp -s -n "$stub_size" "$scratch/stub.exe" "$out" || fail "$app: the stub is not first"
  cmp -s -i "$stub_size:0" -n "$app_size" "$out" "$app" ||
    fail "$app: the carried bytes differ from the file"
  [[ $(u64_at "$out" $trailer) == "$stub_size" ]] || fail "$app: payload offset"
  [[ $(u64_at "$out" $((trailer + 8))) == "$app_size" ]] || fail "$app: payload size"
  [[ $(u64_at "$out" $((trailer + 24))) == "$services" ]] || fail "$app: services"
  [[ $(u32_at "$out" $((trailer + 32))) == 1 && $(u32_at "$out" $((trailer + 36))) == 64 ]] ||
    fail "$app: trailer version or size"
  [[ $(tail -c 16 "$out" | tr -d '\0') == "TAVIX.CARRIER.1" ]] || fail "$app: trailer magic"
  [[ -x "$out" ]] || fail "$app: not executable"
}
check_packed "$example" 0
check_packed "$services_app" 16

objcopy --strip-all "$example" "$scratch/stripped"
# name|application|stub|expected line after "tavix-pack: APPLICATION: "
refusals=(
  "not_elf|$scratch/stub.exe|$scratch/stub.exe|not an ELF file"
  "stripped|$scratch/stripped|$scratch/stub.exe|has no symbol table (stripped?), so tavix_app_required_services is unknown"
  "stub_not_windows|$example|$example|the carrier stub $example is not a Windows program"
  "no_stub|$example|$scratch/missing.exe|cannot read the carrier stub $scratch/missing.exe"
)
for refusal in "${refusals[@]}"; do
  IFS='|' read -r name app stub expected <<<"$refusal"
  rm -f "$scratch/out.exe"
  "$pack" "$app" --stub "$stub" -o "$scratch/out.exe" 2>"$scratch/stderr"
  status=$?
  ((status == 1)) || fail "$name: exit status $status"
  [[ "$(cat "$scratch/stderr")" == "tavix-pack: $app: $expected" ]] ||
    fail "$name: said '$(cat "$scratch/stderr")'"
  [[ ! -e "$scratch/out.exe" && ! -e "$scratch/out.exe.partial" ]] || fail "$name: left output"
done
"$pack" "$example" 2>/dev/null && fail "no output: accepted"

((failures == 0)) && echo "pack checks passed"
exit $((failures != 0))
