# Sourced: skip_without_graphics OUTPUT. Every application requires the
# graphics service; until qorven.dll offers it, its negotiation refuses them
# all. Such a refusal skips the test (exit 77) instead of failing it.
skip_without_graphics() {
  local offered
  offered=$(printf '%s\n' "$1" | sed -n 's/^available runtime .* services \(0x[0-9a-f]*\)\.$/\1/p')
  if [[ -n "$offered" ]] && (((offered & 0x2) == 0)); then
    echo "skipped: qorven.dll offers services $offered, without graphics (0x2)"
    exit 77
  fi
}
