#!/usr/bin/env bash
# wine-prefix-copy.sh BASE COPY: makes the tree's prefix BASE once (under the
# lock wine-run.sh takes), then a copy of it at COPY for a server of its own:
# hard links, 0.02 s, except for what must not be shared. The server
# rewrites its registry files in place, so those are copied. The users'
# Temp folders are left out (made empty): tests running in BASE create and
# remove files there at any moment, and a file that vanishes under cp would
# fail the copy.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
base=$(realpath -m "$1")
copy=$(realpath -m "$2")
mkdir -p "$(dirname "$base")"
flock "$base.lock" bash "$here/wine-prefix.sh" "$base"

# link_tree SOURCE TARGET RELATIVE: hard-links SOURCE into TARGET, going
# down only on the way to the users' Temp folders.
link_tree() {
  local source=$1 target=$2 relative=$3 entry name
  mkdir -p "$target"
  for entry in "$source"/* "$source"/.[!.]*; do
    [[ -e "$entry" || -L "$entry" ]] || continue
    name=${entry##*/}
    case $relative$name in
      drive_c/users/*/Temp) mkdir -p "$target/$name" ;;
      drive_c | drive_c/users | drive_c/users/*)
        if [[ -d "$entry" && ! -L "$entry" && "$relative$name" != drive_c/users/*/* ]]; then
          link_tree "$entry" "$target/$name" "$relative$name/"
        else
          cp -al "$entry" "$target/"
        fi ;;
      *) cp -al "$entry" "$target/" ;;
    esac
  done
}
link_tree "$base" "$copy" ""
for reg in "$base"/*.reg; do cp --remove-destination "$reg" "$copy/"; done
