#!/usr/bin/env bash
# check_dll_boundary.sh OBJDUMP DLL: the DLL exports TavixRun and nothing
# else, and imports from system DLLs only (its runtimes are linked in).
set -euo pipefail
objdump=$1
dll=$2
headers=$("$objdump" -p "$dll")
status=0

# The names follow "[Ordinal/Name Pointer] Table", one "\t[ n] name" a line.
exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {table = 1; next}
               table && /^\t\[/ {print $NF; next}
               {table = 0}' <<<"$headers")
if [[ "$exports" != "TavixRun" ]]; then
  echo "exports other than TavixRun alone: $(tr '\n' ' ' <<<"$exports")" >&2
  status=1
fi

system='^(kernel32|user32|gdi32|imm32|msvcrt|ole32|oleaut32|advapi32|ntdll|avrt)\.dll$'
while read -r name; do
  if ! grep -qiE "$system" <<<"$name"; then
    echo "import from a DLL that is not the system's: $name" >&2
    status=1
  fi
done < <(awk '/DLL Name:/ {print $3}' <<<"$headers")
exit $status
