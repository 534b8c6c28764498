#!/usr/bin/env bash
# make_fixtures.sh SDK FOLDER EXAMPLE PROBE...: the files the tavix tests
# hand to the installed SDK's commands, in FOLDER: the example application
# (and a copy without its execute bit) and its packed program beside
# qorven.dll, both again in a folder whose name Windows cannot hold, the
# probes without a host library beside them, packed copies with one carried byte
# changed and with the trailer's services changed, a text file, an ELF file
# that is no application (the host), and an empty folder to stand for a PATH
# without Wine.
set -euo pipefail
sdk=$1 folder=$2 example=$3
shift 3
rm -rf "$folder"
mkdir -p "$folder/empty" "$folder/alone"
cp "$example" "$folder/example"
cp "$example" "$folder/not_executable"
chmod -x "$folder/not_executable"
cp "$@" "$folder/alone/"
"$sdk/bin/tavix" pack "$folder/example" -o "$folder/example.exe" >/dev/null
cp "$sdk/lib/tavix/windows/qorven.dll" "$folder/"
mkdir "$folder/odd*folder"
cp "$folder/example" "$folder/example.exe" "$folder/qorven.dll" "$folder/odd*folder/"
cp "$folder/example.exe" "$folder/damaged.exe"
total=$(stat -c %s "$folder/damaged.exe")
offset=$(od -An -t u8 -j $((total - 64)) -N 8 "$folder/damaged.exe" | tr -d ' ')
byte=$(od -An -t u1 -j $((offset + 4096)) -N 1 "$folder/damaged.exe" | tr -d ' ')
printf "$(printf '\\x%02x' $((byte ^ 0xff)))" |
  dd of="$folder/damaged.exe" bs=1 seek=$((offset + 4096)) conv=notrunc status=none
cp "$folder/example.exe" "$folder/services.exe"
printf '\xff' | dd of="$folder/services.exe" bs=1 seek=$((total - 40)) conv=notrunc status=none
echo "not an application" >"$folder/notes.txt"
cp "$sdk/lib/libqorven.so" "$folder/other.so"
mkdir "$folder/project"
touch "$folder/project/CMakeLists.txt"
