#!/usr/bin/env bash
# check_elf.sh APPLICATION [CONSTRUCTOR...]: checks the shape of a linked
# application; with CONSTRUCTOR names, also that .tavix_init_array holds
# exactly those functions in that order.
set -euo pipefail
app=$1
shift
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

defined=$(readelf --dyn-syms -W "$app" | awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" {print $8}')
[[ "$defined" == "tavix_elf_entry" ]] || fail "defined dynamic symbols: $defined"

dynamic=$(readelf -d -W "$app")
needed=$(awk '/\(NEEDED\)/ {print $NF}' <<<"$dynamic")
[[ "$needed" == "[libqorven.so]" ]] || fail "NEEDED: $needed"
grep -q '(RUNPATH).*\[\$ORIGIN\]$' <<<"$dynamic" || fail "RUNPATH is not \$ORIGIN"
grep -q 'Flags:.*PIE' <<<"$dynamic" || fail "not a PIE"
for tag in INIT FINI INIT_ARRAY FINI_ARRAY PREINIT_ARRAY TEXTREL; do
  ! grep -q "($tag)" <<<"$dynamic" || fail "dynamic tag $tag present"
done

segments=$(readelf -l -W "$app")
for segment in GNU_EH_FRAME TLS; do
  ! grep -q "^ *$segment " <<<"$segments" || fail "segment $segment present"
done
grep -q '^ *GNU_STACK .* RW ' <<<"$segments" || fail "stack is executable"

# A loader or a tool may patch the requirement in the file, so it has bytes
# there even when it is 0.
services_type=$(nm "$app" | awk '$3 == "tavix_app_required_services" {print $2}')
[[ "$services_type" == [dD] ]] ||
  fail "tavix_app_required_services is not in initialised data (nm type '$services_type')"

sections=$(readelf -S -W "$app")
grep -q ' \.tavix_eh_frame ' <<<"$sections" || fail "no .tavix_eh_frame"
# Debuggers' copy of the tables is not loaded, and lies where the loaded one does.
eh_frame=$(awk '$2 == ".eh_frame" {print $4, $8}' <<<"$sections")
tavix_eh_frame=$(awk '$2 == ".tavix_eh_frame" {print $4}' <<<"$sections")
[[ "$eh_frame" == "$tavix_eh_frame 0" || "$eh_frame" == "$tavix_eh_frame " ]] ||
  fail "the plain .eh_frame is loaded or elsewhere: '$eh_frame'"

if (($#)); then
  read -r address size < <(awk '$2 == ".tavix_init_array" {print $4, $6}' <<<"$sections")
  symbols=$(nm "$app")
  # Each pointer of the array is filled by a relative relocation.
  constructors=()
  while read -r offset _ type target; do
    ((16#$offset >= 16#$address && 16#$offset < 16#$address + 16#$size)) || continue
    constructors+=("$(awk -v value="$(printf '%016x' $((16#$target)))" \
      '$1 == value {print $3; exit}' <<<"$symbols")")
  done < <(readelf -r -W "$app" | awk '$3 == "R_X86_64_RELATIVE"' | sort)
  [[ "${constructors[*]}" == "$*" ]] ||
    fail "init array holds '${constructors[*]}', expected '$*'"
fi
((failures == 0)) && echo "ELF checks passed"
exit $((failures != 0))
