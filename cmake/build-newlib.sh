#!/usr/bin/env bash
# build-newlib.sh TARBALL DIR CC CFLAGS: unpacks, configures, builds and
# installs newlib for the application side into DIR/install, then writes
# DIR/stamp. The full log stays in DIR/build.log; only the steps are shown.
# Several build trees may share DIR: the first builds it under a lock, the
# others wait for it and reuse it.
set -euo pipefail
tarball=$1 dir=$2 cc=$3 cflags=$4
log=$dir/build.log
jobs=$(nproc)

mkdir -p "$(dirname "$dir")"
exec 9>"$dir.lock"
flock 9
if [[ -f "$dir/stamp" ]]; then
  echo "newlib: reusing $dir"
  exit 0
fi

step() { echo "newlib: $*"; }
run() {
  if ! "$@" >>"$log" 2>&1; then
    echo "newlib: failed; the last lines of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}

rm -rf "$dir/source" "$dir/build" "$dir/install" "$dir/stamp"
mkdir -p "$dir/source" "$dir/build"
: >"$log"
started=$SECONDS

step "unpacking $(basename "$tarball")"
run tar -xf "$tarball" -C "$dir/source" --strip-components=1

step "configuring for x86_64-elf"
tools=()
for tool in ar as ld nm objcopy objdump ranlib readelf strip; do
  upper=${tool^^}
  tools+=("${upper}_FOR_TARGET=$(command -v "$tool")")
done
include=$("$cc" -print-file-name=include)
cd "$dir/build"
# Retargetable locking: newlib calls lock functions that the application
# may supply (the standard C layer does, so that threads share stdio).
run env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS "$dir/source/configure" \
  --target=x86_64-elf --prefix="$dir/install" \
  --disable-multilib --disable-newlib-supplied-syscalls \
  --enable-newlib-io-long-long --enable-newlib-io-c99-formats \
  --enable-newlib-retargetable-locking \
  "CC_FOR_TARGET=$cc -nostdinc -isystem $include" \
  "CFLAGS_FOR_TARGET=$cflags" "${tools[@]}"

step "compiling with $jobs jobs"
run make -j"$jobs" all-target-newlib
step "installing"
run make install-target-newlib

touch "$dir/stamp"
step "done in $((SECONDS - started)) s"
