#!/usr/bin/env bash
# bench-targets.sh [DIR]: every speed target's row with its anchor from this
# one run: the Linux start without a sound device (bench/linux_startup.sh),
# the Windows start under Wine (bench/carrier_startup.sh), the program heap
# on its trace and on a region's churn, each renderer's present under a
# private Xvfb, the uncontended mutex, and the composition's helpers at
# 60 Hz. Builds build/ and build-windows/ for the start-ups and a Release
# tree (default build-bench) for the rest; repeated cases run interleaved
# and report medians. Prints the load average before and after, then the
# table. Exits 0 whatever the verdicts.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-bench}")
programs=(present_bench mutex_bench compose_pace_bench program_heap_bench)
"$root/scripts/build.sh" "$root/build" >/dev/null
"$root/scripts/build.sh" "$root/build-windows" "" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64.cmake" \
  -DTAVIX_LINUX_TREE="$root/build" >/dev/null
"$root/scripts/bench-tree.sh" "$dir" "${programs[@]}" >/dev/null

results=$dir/target_results
rm -rf "$results"
mkdir -p "$results"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
bash "$root/bench/linux_startup.sh" 40 | tee "$results/linux_startup.txt"
bash "$root/bench/carrier_startup.sh" 40 | tee "$results/carrier_startup.txt"

exec {display_fd}< <(Xvfb -displayfd 1 -noreset -nolisten tcp -screen 0 1024x768x24 2>/dev/null & echo "pid $!")
read -r _ xvfb <&$display_fd
read -r number <&$display_fd
trap 'kill "$xvfb"' EXIT
export DISPLAY=:$number SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

repeat=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
        --benchmark_report_aggregates_only=true --benchmark_format=json)
run() {
  local program=$1
  shift
  "$dir/bench-bin/$program" "${repeat[@]}" "$@" >"$results/$program.json"
}
run mutex_bench --benchmark_min_time=0.5
run present_bench --benchmark_filter='x11.*/1/' --benchmark_min_time=0.5
run compose_pace_bench
run program_heap_bench --benchmark_filter='glibc|program_heap|churn' --benchmark_min_time=1
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$root/bench/targets_summary.py" "$results"
