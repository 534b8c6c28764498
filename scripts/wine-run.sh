#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARGUMENTS...]: runs a Windows program under
# Wine in PREFIX (made on first use). Wine's helper processes inherit the
# standard streams of the process that starts its server, so that a pipe
# reading a test would stay open until the server ends: the server and its
# helpers are started first, with every stream on /dev/null.
set -euo pipefail
# The tree's prefix has no display, whatever the caller's: Wine binds one
# when its server starts, and a window made in one run but not in another
# would change what the host offers. The window's tests bring their own X
# server and prefix (tests/host_windows/wine).
unset DISPLAY
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$(realpath -m "$1")
shift
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  # What starts here outlives this script: it must not hold the lock open.
  bash "$here/wine-prefix.sh" "$prefix" 9>&-
  export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Exit status 0: no server was running and this one now is.
  if wineserver -p 60 </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$prefix.lock"
export WINEPREFIX=$prefix WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
# A sound device that plays to nowhere, so that every run sees the same
# machine whether or not this one has a sound card; a test that listens, or
# wants no sound at all, names its own ALSA configuration.
export ALSA_CONFIG_PATH=${ALSA_CONFIG_PATH:-$here/wine-null-sound.conf}
exec wine "$@"
