#!/usr/bin/env bash
# The main job: installs what is missing, builds everything and runs the
# example application under the host.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
exec "$root/build/bin/example" "$@"
