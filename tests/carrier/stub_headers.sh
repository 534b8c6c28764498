#!/usr/bin/env bash
# stub_headers.sh OBJDUMP CONSOLE_STUB GRAPHICAL_STUB: each stub commits its
# whole main-thread stack, has its subsystem and imports only system DLLs.
set -uo pipefail
objdump=$1
failures=0
check() {
  local stub=$1 subsystem=$2 headers reserve commit
  headers=$("$objdump" -p "$stub")
  reserve=$(awk '$1 == "SizeOfStackReserve" {print $2}' <<<"$headers")
  commit=$(awk '$1 == "SizeOfStackCommit" {print $2}' <<<"$headers")
  if [[ -z "$reserve" || "$reserve" != "$commit" ]] || ((16#$reserve < 8388608)); then
    echo "FAIL: $stub: stack reserve $reserve, commit $commit"
    failures=$((failures + 1))
  fi
  if [[ $(awk '$1 == "Subsystem" {print $2}' <<<"$headers") != "$subsystem" ]]; then
    echo "FAIL: $stub: not subsystem $subsystem"
    failures=$((failures + 1))
  fi
  # Nothing beside the program but qorven.dll, which it loads itself.
  for dll in $(awk '/DLL Name:/ {print toupper($3)}' <<<"$headers"); do
    case $dll in
      KERNEL32.DLL | MSVCRT.DLL | USER32.DLL) ;;
      *) echo "FAIL: $stub imports $dll"; failures=$((failures + 1)) ;;
    esac
  done
}
check "$2" 00000003
check "$3" 00000002
((failures == 0)) && echo "stub headers checked"
exit $((failures != 0))
