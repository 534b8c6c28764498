#!/usr/bin/env bash
# carrier_startup.sh [RUNS]: whole-process start-up of the example, run to
# its end: as the Linux tree runs it (directly under libqorven.so, and
# through tavix-load under the stand-in host of the tests), and packed by
# the Windows tree under Wine (its server already up) beside the stand-in
# qorven.dll, and beside the real one where the tree has it. The stand-in
# hosts do no start-up work of their own, so those two ways compare the
# loaders: tavix-load against the carrier with Wine's process start.
# Prints each way's quartiles in milliseconds over RUNS runs (default 40),
# the ways interleaved so that a burst of load elsewhere touches them alike.
# Needs build/ and build-windows/ built. The real qorven.dll creates its
# window, so with it every Wine run shares one private display and server
# (the script runs itself again inside that session).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/timed_ways.sh"
runs=${1:-40}
if [[ -e $root/build-windows/carrier-apps/qorven.dll && -z ${CARRIER_BENCH_SESSION:-} ]]; then
  export CARRIER_BENCH_SESSION=1
  exec bash "$root/tests/carrier/wine_display_run.sh" "$root/build-windows/wine" --command \
    bash "${BASH_SOURCE[0]}" "$runs"
fi
linux=$root/build/bin
prefix=$root/build-windows/wine
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ways=(linux_direct linux_loader_stand_in wine_carrier_stand_in)
[[ -n ${CARRIER_BENCH_SESSION:-} ]] && ways+=(wine_carrier_qorven)
run_way() {
  case $1 in
    linux_direct) "$linux/example" ;;
    linux_loader_stand_in)
      "$linux/tavix-load" --host "$root/build/tests-apps/fake/libqorven.so" "$linux/example" ;;
    wine_carrier_stand_in) wine "$root/build-windows/carrier-fake/example.exe" ;;
    wine_carrier_qorven) wine "$root/build-windows/carrier-apps/example.exe" ;;
  esac >/dev/null 2>&1
}
if [[ -z ${CARRIER_BENCH_SESSION:-} ]]; then
  # Makes the prefix if needed and starts the server, which then stays up.
  bash "$root/scripts/wine-run.sh" "$prefix" cmd /c exit >/dev/null 2>&1
  export WINEPREFIX=$prefix WINEDEBUG=-all
fi
# Warms the caches; a way that fails is left out (a refused run is no start-up).
working=()
for way in "${ways[@]}"; do
  if run_way "$way"; then working+=("$way"); else echo "left out: $way fails"; fi
done
ways=("${working[@]}")
time_ways "$runs" "${ways[@]}"
