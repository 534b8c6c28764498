#!/usr/bin/env bash
# wine-prefix.sh PREFIX: makes the Wine prefix the Windows tree's tests run
# in, once. The overrides keep Wine from installing Mono and Gecko; Managed=N
# keeps a window's destruction from waiting for a window manager.
set -euo pipefail
prefix=$(realpath -m "$1")
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[[ -f "$prefix/.tavix-ready" ]] && exit 0
rm -rf "$prefix"
mkdir -p "$prefix"
wine wineboot --init </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
wineserver -w
touch "$prefix/.tavix-ready"
