#!/usr/bin/env bash
# bench-program-heap.sh [DIR]: replays the program heap's trace, three times a case,
# through the program heap, glibc malloc, jemalloc, mimalloc and the plain
# first-fit walk in a Release tree (default build-bench), then prints a summary
# and whether the program heap meets its target. Exits 0 whatever the verdict.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-bench}")
executables=(program_heap_bench program_heap_bench_jemalloc program_heap_bench_mimalloc)
"$root/scripts/bench-tree.sh" "$dir" "${executables[@]}"

results=$dir/program_heap_results
rm -rf "$results"
mkdir -p "$results"
for executable in "${executables[@]}"; do
  echo "== $executable"
  # Each case three times, a second each, and the medians reported: a burst
  # of load from elsewhere on the machine then weighs little in any figure.
  "$dir/bench-bin/$executable" --benchmark_min_time=1 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/$executable.json" --benchmark_out_format=json
done
echo "== summary (JSON in $results)"
python3 "$root/bench/program_heap_summary.py" "$results"/*.json
