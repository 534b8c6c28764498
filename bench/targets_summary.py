#!/usr/bin/env python3
"""Prints the speed targets' rows from one run of scripts/bench-targets.sh.

Usage: targets_summary.py RESULTS_DIR

Each row names the case, its figure, its anchor measured in the same run,
their ratio and the goal. The directory holds the start-up scripts' text
output and Google Benchmark JSON files (medians where cases repeat).
"""
import json
import os
import sys


def medians(path):
    """Maps each case's name to its median (or its one run) in a JSON file."""
    if not os.path.exists(path):
        return {}
    runs = {}
    with open(path) as results:
        for run in json.load(results)["benchmarks"]:
            if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
                continue
            if run.get("error_occurred"):
                continue
            runs[run.get("run_name", run["name"])] = run
    return runs


def startup_medians(path):
    """Maps each way of a start-up script's output to its median in ms."""
    ways = {}
    if os.path.exists(path):
        for line in open(path):
            fields = line.split()
            if len(fields) == 4 and fields[0] != "way":
                ways[fields[0]] = float(fields[2])
    return ways


def row(target, case, value, anchor, goal, better_below=True, unit=""):
    if value is None or anchor is None or anchor == 0:
        print(f"| {target} | {case} | - | - | - | {goal[1]} | not measured |")
        return
    ratio = value / anchor
    met = ratio <= goal[0] if better_below else ratio >= goal[0]
    print(f"| {target} | {case} | {value:.4g}{unit} | {anchor:.4g}{unit} | {ratio:.2f}x | "
          f"{goal[1]} | {'met' if met else 'missed'} |")


def main(directory):
    print("| Target | Case | Figure | Anchor | Ratio | Goal | |")
    print("|---|---|---|---|---|---|---|")
    linux = startup_medians(os.path.join(directory, "linux_startup.txt"))
    anchor = linux.get("sdl_video_start")
    row("1 start without sound", "empty application, ALSA without a device, to SDL video+events",
        linux.get("no_device"), anchor, (2.0, "<= 2x"), unit=" ms")
    row("1 start without sound", "empty application, ALSA's null device (sound offered)",
        linux.get("null_device"), anchor, (float("inf"), "none"), unit=" ms")
    wine = startup_medians(os.path.join(directory, "carrier_startup.txt"))
    row("2 Windows start", "packed example under Wine, qorven.dll to a stand-in DLL",
        wine.get("wine_carrier_qorven"), wine.get("wine_carrier_stand_in"), (1.5, "<= 1.5x"),
        unit=" ms")
    heap = medians(os.path.join(directory, "program_heap_bench.json"))
    for live in (1000, 10000, 100000):
        ours = heap.get(f"trace/program_heap/{live}", {}).get("items_per_second")
        glibc = heap.get(f"trace/glibc/{live}", {}).get("items_per_second")
        row("3 program heap", f"operations a second at {live} live blocks, to glibc",
            ours and ours / 1e6, glibc and glibc / 1e6, (0.6, ">= 0.6x"), better_below=False,
            unit=" M/s")
    kept = heap.get("region_churn/1", {}).get("real_time")
    system = heap.get("region_churn/0", {}).get("real_time")
    row("3 program heap", "a 1 MiB region emptied and retaken, pages kept to system pages",
        kept and kept / 1000, system and system / 1000, (1.0, "< 1x"), unit=" us")
    present = medians(os.path.join(directory, "present_bench.json"))
    default = present.get("BM_Present/x11/1/manual_time", {}).get("real_time")
    for name in ("x11", "x11_software", "x11_opengl", "x11_opengles2"):
        run = present.get(f"BM_Present/{name}/1/manual_time")
        if run is None:
            continue
        renderer = run.get("label", "?")
        named = name.partition("_")[2] or "host's choice"
        row("4 renderers", f"present under Xvfb, {named} ({renderer}), to SDL's own upload",
            run["real_time"], run["real_time"] / run["ratio"], (1.25, "fast path"), unit=" us")
        # The host's choice is this same renderer; OpenGL renderers, when
        # named, are the user's to take, however fast they draw.
        if named == "software":
            row("4 renderers", "present, software named, to the host's choice",
                run["real_time"], default, (1.25, "no slow path"), unit=" us")
    mutex = medians(os.path.join(directory, "mutex_bench.json")).get(
        "BM_MutexLockUnlock/manual_time")
    row("5 mutex", "uncontended lock+unlock, to pthread", mutex and mutex["real_time"],
        mutex and mutex["reference_us"], (1.25, "<= 1.25x"), unit=" ns")
    pace = medians(os.path.join(directory, "compose_pace_bench.json"))
    shared = pace.get("BM_ComposeAt60Hz/shared/iterations:180/real_time", {})
    alone = pace.get("BM_ComposeAt60Hz/alone/iterations:180/real_time", {})
    row("6 helpers' idle cost", "helpers' CPU a frame at 60 Hz, to composing alone",
        shared.get("helpers_cpu_us"), alone.get("compose_cpu_us"), (1.2, "<= 1.2x"), unit=" us")


if __name__ == "__main__":
    main(sys.argv[1])
