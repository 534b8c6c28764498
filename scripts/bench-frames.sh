#!/usr/bin/env bash
# bench-frames.sh [DIR]: the composition, drawimage, present and directory
# paging benchmarks in a Release tree (default build-bench), each case five
# times in interleaved order, medians reported. Every case prints its ratio
# to the reference measured in the same run, and the kernel or renderer it
# ran. The X11 present cases run under a private Xvfb started here.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-bench}")
"$root/scripts/bench-tree.sh" "$dir" framebuffer_bench present_bench files_bench

exec {display_fd}< <(Xvfb -displayfd 1 -noreset -nolisten tcp -screen 0 1024x768x24 2>/dev/null & echo "pid $!")
read -r _ xvfb <&$display_fd
read -r number <&$display_fd
trap 'kill "$xvfb"' EXIT
export DISPLAY=:$number

repeat=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
        --benchmark_report_aggregates_only=true --benchmark_min_time=0.5)
for program in framebuffer_bench present_bench files_bench; do
  echo "== $program (medians of five)"
  "$dir/bench-bin/$program" "${repeat[@]}" 2>&1 | grep -E '_median|^Run on|^Load'
done
