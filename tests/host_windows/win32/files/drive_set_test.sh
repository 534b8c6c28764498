#!/usr/bin/env bash
# drive_set_test.sh BASE-PREFIX PROBE WORK-DIR: lays out a drive set of its
# own in a copy of the tree's Wine prefix and checks what the volume walk and
# drive_info make of it. Wine needs C: for its own system files, so C: stays;
# Z: goes; E: names a folder that does not exist and must be left out.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
base=$(realpath -m "$1")
probe=$(realpath "$2")
work=$(realpath -m "$3")
scripts=$here/../../../../scripts

mounted=()
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  for point in ${mounted[@]+"${mounted[@]}"}; do umount "$point" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cleanup
mkdir -p "$work"/{D,F/work,G,H,I}

# A copy that shares the base's files but not its registry.
bash "$scripts/wine-prefix-copy.sh" "$base" "$work/prefix"
rm -f "$work/prefix/.tavix-ready" "$work"/prefix/dosdevices/?:
ln -s ../drive_c "$work/prefix/dosdevices/c:"
for letter in d f g h i; do ln -s "$work/${letter^^}" "$work/prefix/dosdevices/$letter:"; done
ln -s "$work/missing" "$work/prefix/dosdevices/e:"
echo TAVIXD >"$work/D/.windows-label"

# D:'s size is exact on a tmpfs of known size where mounting is allowed, and
# otherwise is the file system's total as Linux states it.
if mount -t tmpfs -o size=64m tmpfs "$work/D" 2>/dev/null; then
  mounted+=("$work/D")
  echo TAVIXD >"$work/D/.windows-label"
  d_capacity=67108864
else
  d_capacity=$(($(stat -f -c '%b * %S' "$work/D")))
fi
other_capacity=$(($(stat -f -c '%b * %S' "$work/F")))
system_capacity=$(($(stat -f -c '%b * %S' "$base/drive_c")))

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
start_server() {
  wineserver -p 10 </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
}
start_server
for type in g:cdrom h:network i:floppy; do
  wine reg add 'HKLM\Software\Wine\Drives' /v "${type%%:*}:" /d "${type#*:}" /f \
    </dev/null >/dev/null 2>&1
done
# Drive links and types are read when a server starts.
wineserver -k
wineserver -w
start_server
cp "$probe" "$work/F/probe.exe"
# The probe's standard output is in text mode: lines end in CR LF.
wine 'F:\probe.exe' 'F:\work' </dev/null 2>&1 | tr -d '\r' >"$work/out.txt"

cat >"$work/expected.txt" <<EXPECTED
volume_count 6
0 C WIN writable 1 current 0 reserved 0 capacity $system_capacity
1 D WIN writable 1 current 0 reserved 0 capacity $d_capacity
2 F WIN writable 1 current 1 reserved 0 capacity $other_capacity
3 G CDROM writable 0 current 0 reserved 0 capacity $other_capacity
4 H NET writable 1 current 0 reserved 0 capacity $other_capacity
5 I REMOV writable 1 current 0 reserved 0 capacity $other_capacity
drive_info(volume_count) 0, null record 0
EXPECTED
if ! diff -u "$work/expected.txt" "$work/out.txt"; then
  echo "drive set: the probe's view differs" >&2
  exit 1
fi
echo "drive set as expected (D: capacity $d_capacity)"
