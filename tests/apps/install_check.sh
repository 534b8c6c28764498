#!/usr/bin/env bash
# install_check.sh CMAKE BUILD SOURCE_ROOT GENERATOR MAKE_PROGRAM CC CXX [--env NAME=VALUE]...
# Installs the TAVIX build BUILD into a scratch prefix, builds the outside
# project beside this script against the installed copy alone, and runs its
# applications, directly and through the installed tavix-load (the --env
# settings apply to those runs only), and checks what WINDOWS packed.
set -euo pipefail
cmake=$1 build=$2 source_root=$3 generator=$4 make_program=$5 cc=$6 cxx=$7
shift 7
environment=("$@")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
outside=$scratch/outside

quietly() {
  if ! "$@" >"$scratch/log" 2>&1; then
    echo "FAIL: $*"
    tail -n 40 "$scratch/log"
    exit 1
  fi
}

quietly "$cmake" --install "$build" --prefix "$prefix"
# The installed package must stand on its own.
for tree in "$source_root" "$build"; do
  if grep -rlF "$tree" "$prefix/lib/cmake"; then
    echo "FAIL: the installed package refers to $tree"
    exit 1
  fi
done

quietly "$cmake" -S "$here/outside" -B "$outside" -G "$generator" \
  -DCMAKE_MAKE_PROGRAM="$make_program" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix"
quietly "$cmake" --build "$outside"

bash "$here/check_elf.sh" "$outside/hello"
# WINDOWS packs with the installed carrier stubs when the SDK has them.
if [[ -e "$prefix/lib/tavix/carrier/tavix-carrier-console.exe" ]]; then
  bash "$here/../carrier/payload_matches.sh" "$outside/hello.exe" "$outside/hello"
  cmp "$prefix/lib/tavix/windows/qorven.dll" "$outside/qorven.dll" ||
    { echo "FAIL: no installed qorven.dll beside hello.exe"; exit 1; }
elif [[ -e "$outside/hello.exe" ]]; then
  echo "FAIL: hello.exe packed without installed carrier stubs"
  exit 1
fi
bash "$here/expect_run.sh" "${environment[@]}" --exit 3 --stdout "hello [one two]\\n" -- \
  "$outside/hello" one two
bash "$here/expect_run.sh" "${environment[@]}" --stdout "caught outside\\n" -- "$outside/greet"
(cd "$scratch" && bash "$here/expect_run.sh" "${environment[@]}" --exit 5 \
  --stdout "hello from a file\\n" -- "$outside/files" hello)
# The installed loader finds the installed host library from its own place.
mkdir "$scratch/alone" && cp "$outside/hello" "$scratch/alone/"
bash "$here/expect_run.sh" "${environment[@]}" --exit 3 --stdout "hello [three]\\n" -- \
  "$prefix/bin/tavix-load" "$scratch/alone/hello" three
