#!/usr/bin/env bash
# wine_display_run.sh TREE_PREFIX PROGRAM [ARGUMENT...]
# wine_display_run.sh TREE_PREFIX --command COMMAND [ARGUMENT...]
# Runs a Windows program under Wine with an X display of its own (a private
# Xvfb), or a Linux command that starts Wine programs itself there, so that
# qorven.dll can create its window and offer graphics, which every
# application's start-up requires. Wine binds the display when its server
# starts, so the run gets a copy of the tree's prefix (made once, under the
# lock wine-run.sh takes) and a server of its own. Exit status: the
# program's (the command's).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
base=$(realpath -m "$1")
shift
scratch=$(mktemp -d)
xvfb=0
finish() {
  WINEPREFIX=$scratch/prefix wineserver -k >/dev/null 2>&1
  WINEPREFIX=$scratch/prefix wineserver -w >/dev/null 2>&1
  ((xvfb)) && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT

: >"$scratch/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$scratch/display" \
  </dev/null >/dev/null 2>&1 &
xvfb=$!
for ((wait = 0; wait < 200; ++wait)); do
  # The number and a newline, once it accepts clients.
  grep -q '^[0-9]\+$' "$scratch/display" && break
  sleep 0.1
done
display=$(head -n 1 "$scratch/display")
[[ -n "$display" ]] || { echo "wine_display_run.sh: Xvfb did not start" >&2; exit 125; }

bash "$root/scripts/wine-prefix-copy.sh" "$base" "$scratch/prefix" || exit 125

export WINEPREFIX=$scratch/prefix DISPLAY=:$display WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
# The same sound device that plays to nowhere as every other Wine run.
export ALSA_CONFIG_PATH=${ALSA_CONFIG_PATH:-$root/scripts/wine-null-sound.conf}
# Helpers inherit the streams of the process that starts the server.
wineserver -p 30 </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
if [[ $1 == --command ]]; then
  "${@:2}"
else
  wine "$@"
fi
