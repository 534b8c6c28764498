#!/usr/bin/env bash
# linux_only_check.sh SOURCE_ROOT GENERATOR MAKE_PROGRAM: a build where mingw-w64 cannot be found
# says once, at its first configure, that its SDK is Linux-only, and builds
# no Windows half. The stubs' module is configured alone, its programs
# searched for under an empty root.
set -uo pipefail
root=$1 generator=$2 make_program=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/project" "$scratch/empty"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(probe NONE)\ninclude(%s)\n%s\n' \
  "$root/cmake/TavixCarrierStubs.cmake" \
  'if(TARGET tavix_carrier_stubs)
  message(FATAL_ERROR "a Windows half without mingw-w64")
endif()' >"$scratch/project/CMakeLists.txt"
configure() {
  cmake -S "$scratch/project" -B "$scratch/build" -G "$generator" \
    -DCMAKE_MAKE_PROGRAM="$make_program" -DCMAKE_FIND_ROOT_PATH="$scratch/empty" \
    -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=ONLY 2>&1
}
first=$(configure) || { echo "$first"; echo "FAIL: the first configure failed"; exit 1; }
second=$(configure) || { echo "$second"; echo "FAIL: the second configure failed"; exit 1; }
[[ $(grep -c "this SDK is Linux-only" <<<"$first") == 1 ]] ||
  { echo "$first"; echo "FAIL: the first configure did not say it once"; exit 1; }
grep -q "Linux-only" <<<"$second" && { echo "FAIL: the second configure said it again"; exit 1; }
echo "a build without mingw-w64 says once that its SDK is Linux-only"
