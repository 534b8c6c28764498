# Sourced by the start-up benchmarks. time_ways RUNS WAY...: runs every way
# RUNS times through the caller's run_way function, the ways interleaved so
# that a burst of load elsewhere touches them alike, and prints each way's
# quartiles in milliseconds.
time_ways() {
  local runs=$1 scratch way run start
  shift
  scratch=$(mktemp -d)
  for ((run = 0; run < runs; ++run)); do
    for way in "$@"; do
      start=$(date +%s%N)
      run_way "$way"
      echo $((($(date +%s%N) - start) / 1000)) >>"$scratch/$way"
    done
  done
  printf '%-22s %8s %8s %8s   (ms, %d runs)\n' way q1 median q3 "$runs"
  for way in "$@"; do
    sort -n "$scratch/$way" | awk -v way="$way" '
      { v[NR] = $1 }
      END { printf "%-22s %8.1f %8.1f %8.1f\n", way, v[int(NR / 4) + 1] / 1000,
            v[int(NR / 2) + 1] / 1000, v[int(3 * NR / 4) + 1] / 1000 }'
  done
  rm -rf "$scratch"
}
