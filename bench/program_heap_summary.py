#!/usr/bin/env python3
"""Summarises the program heap trace runs from Google Benchmark JSON files.

Usage: program_heap_summary.py RESULT.json...

Prints Mops/s of each allocator at each live count, the program heap's ratio
to glibc malloc, and whether the program heap reaches TARGET_RATIO of glibc's
operations per second at every live count.
"""
import json
import sys

ALLOCATORS = ["program_heap", "glibc", "jemalloc", "mimalloc", "plain_walk"]
LIVE_COUNTS = [1000, 10000, 100000]
TARGET_RATIO = 0.6


def read_runs(paths):
    """Maps (allocator, live count) to the run's JSON entry: the median where
    a case was repeated, else its one run."""
    runs = {}
    for path in paths:
        with open(path) as results:
            for run in json.load(results)["benchmarks"]:
                if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
                    continue
                name = run.get("run_name", run["name"])
                if not name.startswith("trace/"):
                    continue
                _, allocator, live = name.split("/")[:3]
                runs[(allocator, int(live))] = run
    return runs


def mops(run):
    """Millions of operations a second, or None for a missing or failed run."""
    if run is None or run.get("error_occurred"):
        return None
    return run["items_per_second"] / 1e6


def ratio_to_glibc(runs, live):
    heap = mops(runs.get(("program_heap", live)))
    glibc = mops(runs.get(("glibc", live)))
    if heap is None or glibc is None:
        return None
    return heap / glibc


def cell(value, suffix=""):
    return "-" if value is None else f"{value:#.4g}{suffix}"


def print_table(runs):
    print("Mops/s, the median of each case's repetitions (higher is better); '-' is no result")
    header = ["live blocks"] + ALLOCATORS + ["heap/glibc"]
    print("".join(f"{title:>14}" for title in header))
    for live in LIVE_COUNTS:
        row = [f"{live:,}"] + [cell(mops(runs.get((allocator, live)))) for allocator in ALLOCATORS]
        row.append(cell(ratio_to_glibc(runs, live), "x"))
        print("".join(f"{value:>14}" for value in row))


def operations(run):
    """Steady operations a run replayed: a fixed count shows in its name, since
    a median's own count is that of the repetitions."""
    for part in run.get("run_name", run["name"]).split("/"):
        if part.startswith("iterations:"):
            return int(part.split(":")[1])
    return run["iterations"]


def print_notes(runs):
    shortened = [
        f"{operations(run):,} at {live:,} live"
        for live in LIVE_COUNTS
        if (run := runs.get(("plain_walk", live))) is not None
    ]
    print("plain_walk replays only the first steady operations of the same trace: "
          + (", ".join(shortened) or "none ran"))
    print("the others replay the whole trace, starting over when they need more operations")
    index = [
        f"{run['index_bytes_per_block']:.1f} at {live:,} live"
        for live in LIVE_COUNTS
        if (run := runs.get(("program_heap", live))) is not None and "index_bytes_per_block" in run
    ]
    print("program heap index bytes per block: " + (", ".join(index) or "none ran"))


def print_verdict(runs):
    ratios = [ratio_to_glibc(runs, live) for live in LIVE_COUNTS]
    target = (f"program heap >= {TARGET_RATIO}x glibc malloc's operations per second "
              f"at {', '.join(f'{live:,}' for live in LIVE_COUNTS)} live blocks")
    shown = ", ".join(cell(ratio, "x") for ratio in ratios)
    if any(ratio is None for ratio in ratios):
        print(f"TARGET UNKNOWN: {shown} ({target})")
    elif all(ratio >= TARGET_RATIO for ratio in ratios):
        print(f"TARGET MET: {shown} ({target})")
    else:
        print(f"TARGET NOT MET: {shown} ({target})")


def main(paths):
    runs = read_runs(paths)
    print_table(runs)
    print_notes(runs)
    print_verdict(runs)


if __name__ == "__main__":
    main(sys.argv[1:])
