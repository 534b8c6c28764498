#!/usr/bin/env bash
# commands_check.sh SDK FIXTURES: the main paths of new, build, pack,
# bundle, info and doctor from the installed SDK, in a scratch folder.
set -uo pipefail
sdk=$1 fixtures=$2
tavix=$sdk/bin/tavix
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# quietly COMMAND...: runs it, showing its output only when it fails.
quietly() {
  "$@" >"$scratch/log" 2>&1 || { cat "$scratch/log"; fail "'$*' failed"; return 1; }
}

# Each command says how it is used.
for command in new build run watch pack bundle info doctor; do
  "$tavix" "$command" --help | grep -q "^Usage: .*tavix $command" || fail "no help for $command"
done

[[ "$("$tavix" --version)" =~ ^tavix\ [0-9.]+,\ API\ level\ 23\  ]] || fail "--version: $("$tavix" --version)"

# Every kind of project tavix new makes builds and runs at once.
# folder | tavix new options | source | arguments | what it prints
projects=(
  "cpp|--cpp|cpp.cpp||hello from cpp"
  "plain_c|--c|plain_c.c||hello from plain_c"
  "stdc|--c --stdc|stdc.c|one|hello from stdc\nargument 1: one"
  "stdc_cpp|--stdc|stdc_cpp.cpp|one|hello from stdc_cpp\nargument 1: one"
)
for project in "${projects[@]}"; do
  IFS='|' read -r name options source arguments expected <<<"$project"
  # shellcheck disable=SC2086
  quietly "$tavix" new "$name" $options || continue
  for file in CMakeLists.txt "$source" .gitignore; do
    [[ -f "$name/$file" ]] || fail "$name: no $file"
  done
  quietly "$tavix" build "$name" || continue
  # shellcheck disable=SC2086
  output=$("$tavix" run "$name/build/$name" $arguments)
  [[ "$output" == "$(printf '%b' "$expected")" ]] || fail "$name printed '$output'"
  [[ -f "$name/build/$name.exe" && -f "$name/build/qorven.dll" ]] || fail "$name: no .exe beside"
done

# build: once configured, a second build does not configure again; --release
# configures once more, for Release.
"$tavix" build cpp >"$scratch/again"
grep -q configuring "$scratch/again" && fail "a second build configured again"
quietly "$tavix" build cpp --release
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' cpp/build/CMakeCache.txt || fail "--release: not Release"
# A build error is shown and fails the command.
echo "this is not C" >>plain_c/plain_c.c
"$tavix" build plain_c >"$scratch/stdout" 2>"$scratch/stderr" && fail "a broken source built"
grep -q "plain_c.c" "$scratch/stderr" || fail "the compiler's message was not shown"
[[ "$(tail -n 1 "$scratch/stderr")" == "tavix build: the build of plain_c failed" ]] ||
  fail "the last line: $(tail -n 1 "$scratch/stderr")"

# pack: APP.exe beside APP by default, carrying the very file.
cp "$fixtures/example" example
quietly "$tavix" pack example
bash "$(dirname "$0")/../../carrier/payload_matches.sh" example.exe example >/dev/null ||
  fail "pack: example.exe does not carry example"
quietly "$tavix" pack example --gui -o gui.exe

# info: the kind, the interface, the services with both hosts' offer, the
# symbols; for a packed program also the carrier's fields.
"$tavix" info example >"$scratch/info" || fail "info example failed"
"$tavix" info gui.exe >"$scratch/info_packed" || fail "info gui.exe failed"
for expected in "example: a TAVIX application file" \
  "interface: asks for API level 19 (the first 1528 bytes of the table); this SDK's hosts serve level 23 (1576 bytes)" \
  "requires: base bit 0, graphics, input, clock, base bit 5, base bit 6 (0x6f)" \
  "Windows host under Wine: yes" "exports: tavix_elf_entry" "imports: .*TavixRun"; do
  grep -q "$expected" "$scratch/info" || fail "info example: no '$expected'"
done
for expected in "gui.exe: a Windows program packed" "carrier: graphical subsystem" \
  "carried application: $(stat -c %s example) bytes" "(matches), services beyond the start-up's: none (0x0)" \
  "exports: tavix_elf_entry"; do
  grep -qF "$expected" "$scratch/info_packed" || fail "info gui.exe: no '$expected'"
done

# bundle into a folder: the application, its host and how to run it.
quietly "$tavix" bundle example --linux -o linux-folder
quietly "$tavix" bundle example.exe --windows -o windows-folder
[[ "$(ls linux-folder | tr '\n' ' ')" == "README.txt example libqorven.so " ]] ||
  fail "the Linux folder holds $(ls linux-folder)"
[[ "$(ls windows-folder | tr '\n' ' ')" == "README.txt example.exe qorven.dll " ]] ||
  fail "the Windows folder holds $(ls windows-folder)"
# The needs it names are the newest symbol versions the host asks for.
for library in GLIBC GLIBCXX; do
  newest=$(objdump -T linux-folder/libqorven.so | grep -o "(${library}_[0-9.]*)" | tr -d '()' |
    sort -uV | tail -n 1)
  named=$newest
  [[ $library == GLIBC ]] && named="glibc ${newest#GLIBC_}"
  grep -qF "$named" linux-folder/README.txt ||
    fail "README.txt does not name $newest, the newest the host needs"
done
output=$(cd linux-folder && env -i ./example | head -n 1)
[[ "$output" == "C++ CONSTRUCTORS STL RTTI EXCEPTIONS PASS" ]] || fail "the Linux folder's run: $output"
# From a packed program the Linux bundle holds the carried file.
quietly "$tavix" bundle example.exe --linux -o from-packed
cmp -s from-packed/example example || fail "the Linux bundle of example.exe is not the file"

# A session folder a killed tavix left (its lock free) goes with the next
# Windows run; the run leaves none of its own.
left=$XDG_CACHE_HOME/tavix/sessions/run-left
mkdir -p "$left/prefix" && touch "$left/in-use"
quietly "$tavix" run --windows "$fixtures/example.exe"
[[ -e "$left" ]] && fail "the abandoned session folder is still there"
# Arguments longer than a Windows command line holds are refused in words
# (Wine itself ends with status 1 and says nothing); a quote costs one more.
long=$(printf '%32700s' '' | tr ' ' a)
"$tavix" run --windows "$fixtures/example.exe" "$long" '"q"' >/dev/null 2>"$scratch/long" &&
  fail "a command line past 32,766 characters ran"
grep -qx "tavix run: the arguments take 32707 characters of a Windows command line, which holds 32766 with the program's path" \
  "$scratch/long" || { cat "$scratch/long"; fail "the long command line was not refused in words"; }

# doctor: this machine has what every command needs; a PATH without the
# tools is missing them, each named with its package.
quietly "$tavix" doctor
env PATH="$fixtures/empty" "$tavix" doctor >"$scratch/doctor" && fail "doctor passed without tools"
grep -q "^MISSING *Wine .*apt-get install wine wine64" "$scratch/doctor" ||
  { cat "$scratch/doctor"; fail "doctor did not name Wine"; }
# A DISPLAY nobody serves is no display.
env DISPLAY=:4093 "$tavix" doctor >"$scratch/doctor"
grep -q "^absent *an X display .*DISPLAY :4093 does not answer" "$scratch/doctor" ||
  { cat "$scratch/doctor"; fail "doctor took DISPLAY :4093 for a display"; }

((failures == 0)) && echo "the commands' main paths work"
exit $((failures != 0))
