#!/usr/bin/env bash
# make_fixtures.sh SDK FOLDER EXAMPLE PROBE...: the files the tavix tests
# hand to the installed SDK's commands, in FOLDER: the example application
# and its packed program (beside qorven.dll), a copy of it without its
# execute bit, the probes without a host library beside them, a packed copy
# with one carried byte
# changed, a text file, an ELF file that is no application (the host), and an
# empty folder to stand for a PATH without Wine.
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
cp "$folder/example.exe" "$folder/damaged.exe"
total=$(stat -c %s "$folder/damaged.exe")
offset=$(od -An -t u8 -j $((total - 64)) -N 8 "$folder/damaged.exe" | tr -d ' ')
byte=$(od -An -t u1 -j $((offset + 4096)) -N 1 "$folder/damaged.exe" | tr -d ' ')
printf "$(printf '\\x%02x' $((byte ^ 0xff)))" |
  dd of="$folder/damaged.exe" bs=1 seek=$((offset + 4096)) conv=notrunc status=none
echo "not an application" >"$folder/notes.txt"
cp "$sdk/lib/libqorven.so" "$folder/other.so"
mkdir "$folder/project"
touch "$folder/project/CMakeLists.txt"
