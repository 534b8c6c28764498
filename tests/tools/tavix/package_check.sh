#!/usr/bin/env bash
# package_check.sh SDK CC CXX: the installed CMake package from projects
# outside the tree, with the compilers that built the SDK. One whose only lines are project(NAME C), find_package(Tavix)
# and tavix_add_application builds and runs, with NAME.exe and qorven.dll
# beside it; calls the package must refuse stop the configure or the build
# with a message naming the fault; so must the other compiler family,
# whose headers cannot stand in for those the SDK was built with.
set -uo pipefail
sdk=$1 cc=$2 cxx=$3
other_cc=clang other_cxx=clang++
[[ $cc == *clang* ]] && other_cc=gcc other_cxx=g++
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# project NAME LANGUAGE CALL SOURCE_FILE SOURCE_TEXT: a project folder.
project() {
  local folder=$scratch/$1
  mkdir -p "$folder"
  printf 'project(%s %s)\nfind_package(Tavix REQUIRED)\n%s\n' "$1" "$2" "$3" >"$folder/CMakeLists.txt"
  printf '%s\n' "$5" >"$folder/$4"
}
configure() {
  cmake -S "$scratch/$1" -B "$scratch/$1/build" -G Ninja -DCMAKE_PREFIX_PATH="$sdk" \
    -DCMAKE_C_COMPILER="${2:-$cc}" -DCMAKE_CXX_COMPILER="${3:-$cxx}"
}

hello_c='#include <tavix/application.h>
int32_t tavix_cpp_main(const tavix_api* api) {
  api->text_write("three lines\n");
  return 0;
}'
project three C "tavix_add_application(three SOURCES three.c WINDOWS)" three.c "$hello_c"
if configure three >"$scratch/log" 2>&1 && cmake --build "$scratch/three/build" >>"$scratch/log" 2>&1; then
  [[ "$("$scratch/three/build/three")" == "three lines" ]] || fail "three: wrong output"
  [[ -f "$scratch/three/build/three.exe" ]] || fail "three: no three.exe"
  cmp -s "$sdk/lib/tavix/windows/qorven.dll" "$scratch/three/build/qorven.dll" ||
    fail "three: no qorven.dll beside three.exe"
else
  cat "$scratch/log"
  fail "three: the three-line C project does not build"
fi

# A thread entry without TAVIX_CALL: another calling convention than the
# slot's, which would receive a wrong argument.
callback='#include <tavix/application.h>
static uint64_t worker(void* argument) { return (uint64_t)(uintptr_t)argument; }
EXTERN int32_t tavix_cpp_main(const tavix_api* api) {
  return api->thread_create(worker, (void*)0x1234, 0) != 0;
}'
callback_c=${callback//EXTERN /}
callback_cpp=${callback//EXTERN/extern \"C\"}
# name | language | call | source | stage that fails | what its output says
cases=(
  "misspelt|C|tavix_add_application(x WINDOW SOURCES x.c)|x.c|configure|unknown arguments: WINDOW"
  "misspelt_after_sources|C|tavix_add_application(x SOURCES x.c WINDOW)|x.c|configure|unknown arguments: WINDOW"
  "no_sources|C|tavix_add_application(x STDC)|x.c|configure|no SOURCES"
  "empty_keyword|C|tavix_add_application(x SOURCES x.c OUTPUT_DIRECTORY)|x.c|configure|no value after OUTPUT_DIRECTORY"
  "gui_alone|C|tavix_add_application(x GUI SOURCES x.c)|x.c|configure|GUI chooses the Windows subsystem"
  "callback_c|C|tavix_add_application(x SOURCES x.c)|x.c|build|incompatible-.*pointer-types"
  "callback_cpp|CXX|tavix_add_application(x SOURCES x.cpp)|x.cpp|build|invalid conversion\\|cannot initialize a parameter"
  "other_compiler|C|tavix_add_application(x SOURCES x.c)|x.c|configure|This Tavix SDK was built with"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name language call source stage expected <<<"$case"
  text=$hello_c
  [[ $name == callback_c ]] && text=$callback_c
  [[ $name == callback_cpp ]] && text=$callback_cpp
  project "$name" "$language" "$call" "$source" "$text"
  if [[ $name == other_compiler ]]; then
    configure "$name" "$other_cc" "$other_cxx" >"$scratch/log" 2>&1
  else
    configure "$name" >"$scratch/log" 2>&1
  fi
  configured=$?
  built=1
  ((configured == 0)) && { cmake --build "$scratch/$name/build" >>"$scratch/log" 2>&1; built=$?; }
  if [[ $stage == configure ]] && ((configured == 0)); then
    fail "$name: configured"
  elif [[ $stage == build ]] && ((configured != 0 || built == 0)); then
    fail "$name: configure $configured, build $built"
  elif ! grep -q -- "$expected" "$scratch/log"; then
    cat "$scratch/log"
    fail "$name: no '$expected'"
  fi
done
((failures == 0)) && echo "the package works from outside and refuses what it must"
exit $((failures != 0))
