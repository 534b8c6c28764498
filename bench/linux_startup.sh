#!/usr/bin/env bash
# linux_startup.sh [RUNS]: whole-process start and exit of an empty
# application (probe_exit) on the Linux host, against a plain SDL program
# that starts video and events alone (sdl_video_start), all on SDL's dummy
# video driver and with SDL free to choose its audio driver, as a user's
# machine runs them: once where ALSA has no device (an empty ALSA
# configuration, no sound server), once where it has one (ALSA's null
# device; that the host offers sound there and not without one is the
# AlsaStart test's). Prints each way's quartiles in milliseconds over RUNS
# runs (default 40), the ways interleaved.
# Needs build/ built (the tests' applications and the benchmarks).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/timed_ways.sh"
runs=${1:-40}
tree=$root/build
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
: >"$scratch/no-device.conf"
printf 'pcm.!default {\n  type null\n}\n' >"$scratch/null-device.conf"
export SDL_VIDEODRIVER=dummy PULSE_SERVER=unix:/nonexistent PIPEWIRE_REMOTE=/nonexistent
unset SDL_AUDIODRIVER
ways=(sdl_video_start no_device null_device)
run_way() {
  case $1 in
    sdl_video_start) "$tree/bench-bin/sdl_video_start" ;;
    no_device) ALSA_CONFIG_PATH=$scratch/no-device.conf "$tree/tests-apps/host/probe_exit" 0 ;;
    null_device) ALSA_CONFIG_PATH=$scratch/null-device.conf "$tree/tests-apps/host/probe_exit" 0 ;;
  esac >/dev/null 2>&1
}
for way in "${ways[@]}"; do run_way "$way"; done
time_ways "$runs" "${ways[@]}"
