#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: once plainly,
# once under AddressSanitizer+UndefinedBehaviorSanitizer, once under
# ThreadSanitizer, once built by clang in Release, and the Windows tree
# (cross-built with mingw-w64, run under Wine; its tests take their
# applications from the plain tree, and the clang tree takes the plain tree's
# qorven.dll and carrier stubs, so both come after it). TAVIX_TEST_TREES
# picks trees (default "plain asan tsan clang windows").
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

# Two tests more than processors: many a test waits (an X server, Wine, a
# shutdown deadline), and on two cores the plain tree's tests took 43 s at four
# at once against 79 s at two (the Windows tree's 40 s against 72 s).
jobs=$(($(nproc) + 2))
status=0
for tree in ${TAVIX_TEST_TREES:-plain asan tsan clang windows}; do
  configure=()
  case $tree in
    plain) dir=$root/build sanitize="" skip='' ;;
    asan) dir=$root/build-asan sanitize="address;undefined" skip='' ;;
    # Applications are never instrumented and their scripted runs do not
    # survive a preloaded ThreadSanitizer; the host's suites are what it checks.
    # Its whole-binary runs are left to the other trees: here they made its
    # tests take 260 s instead of 65 (15-core AMD EPYC, shared).
    tsan) dir=$root/build-tsan sanitize="thread" skip='^app_|\.whole_shuffled$' ;;
    # clang must build it too, and at -O3 as a user's own Release configure does.
    # The Windows half is mingw-w64's whatever the tree: the plain tree's.
    clang) dir=$root/build-clang sanitize="" skip=''
      configure=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release
                 -DTAVIX_WINDOWS_STUBS_TREE="$root/build") ;;
    windows)
      dir=$root/build-windows sanitize="" skip=''
      configure=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64.cmake"
                 -DTAVIX_LINUX_TREE="$root/build") ;;
    *) echo "unknown test tree: $tree" >&2; exit 2 ;;
  esac
  began=$SECONDS
  echo "== $tree: building in $dir"
  "$root/scripts/build.sh" "$dir" "$sanitize" ${configure[@]+"${configure[@]}"}
  # The headers' reference, once: a declaration without a comment fails it.
  if [[ $tree == plain ]]; then
    echo "== plain: the header reference (docs)"
    cmake --build "$dir" --target docs || status=1
  fi
  echo "== $tree: testing"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" ${skip:+-E "$skip"}) || status=1
  echo "== $tree: built and tested in $((SECONDS - began)) s"
done
# The tests' Wine servers outlive them by design (wineserver -p, the tavix
# cache's prefix); none stays running once the whole command has ended.
while IFS= read -r prefix; do
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
done < <(find "$root" -maxdepth 5 -name system.reg -path "$root/build*" -printf '%h\n' 2>/dev/null)
exit $status
