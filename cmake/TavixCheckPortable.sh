#!/usr/bin/env bash
# TavixCheckPortable.sh OBJDUMP READELF APPLICATION
# Fails, naming each instruction, when the application's code holds a
# system call (syscall, int $0x80) or an %fs/%gs-relative access outside
# its Linux-only start-up: _start and the functions only it reaches. Such
# code works under Wine (a Linux process) and crashes on Windows, where the
# same file runs under qorven.dll. A refused file is removed, so that the
# next build links it again.
set -euo pipefail
objdump=$1 readelf=$2 app=$3

# Function addresses stored in data (pointer tables, the constructor array)
# are reached from anywhere; a function called or whose address is taken
# only inside the start-up is reached only where the start-up ran, which is
# a Linux process start.
found=$(awk '
  function bare(hex) { sub(/^0+/, "", hex); return hex }
  FNR == NR { if ($3 == "R_X86_64_RELATIVE") stored[bare($4)] = 1; next }
  /^[0-9a-f]+ <[^>]+>:$/ {
    name = substr($2, 2, length($2) - 3); current = name
    if (bare($1) in stored) taken[name] = 1
    next
  }
  /^ *[0-9a-f]+:\t/ {
    split($0, parts, "\t"); instruction = parts[2]
    if (match(instruction, /<[^>+]+/)) {
      target = substr(instruction, RSTART + 1, RLENGTH - 1)
      if (target != current) {
        users[target] = users[target] " " current
      }
    }
    if (instruction ~ /^syscall|^int +\$0x80|%[fg]s:/) {
      address = parts[1]; gsub(/[ :]/, "", address)
      bad[++count] = current "\t" address "\t" instruction
    }
  }
  END {
    # The start-up: _start, then every function used only from inside it.
    startup["_start"] = 1
    do {
      grown = 0
      for (name in users) {
        if (name in startup || name in taken || name == "tavix_elf_entry") continue
        n = split(users[name], from, " "); inside = n > 0
        for (i = 1; i <= n; ++i) if (!(from[i] in startup)) inside = 0
        if (inside) { startup[name] = 1; grown = 1 }
      }
    } while (grown)
    for (i = 1; i <= count; ++i) {
      split(bad[i], fields, "\t")
      if (!(fields[1] in startup)) print fields[1] " at 0x" fields[2] " " fields[3]
    }
  }' <("$readelf" -rW "$app" | awk '{print $1, $2, $3, $4}') \
     <("$objdump" -d -w --no-show-raw-insn "$app"))
if [[ -n "$found" ]]; then
  echo "$app: Linux-only instructions outside the start-up (they crash under Windows):" >&2
  sed 's/^/  /' <<<"$found" >&2
  rm -f "$app"
  exit 1
fi
