#!/usr/bin/env bash
# expect_run.sh [--exit N] [--stdout TEXT] [--stderr TEXT] [--env NAME=VALUE]...
#               -- COMMAND [ARGUMENT...]
# Runs the command and compares its exit status and its output streams with
# the expectations (TEXT takes printf's backslash escapes). Streams without
# an expectation are not compared.
set -uo pipefail
expected_exit=0 expected_stdout= expected_stderr= check_stdout=0 check_stderr=0
environment=()
literal() { [[ "$1" == "''" ]] || printf '%s' "$1"; }
while (($#)); do
  case $1 in
    --exit) expected_exit=$2; shift 2 ;;
    --stdout) expected_stdout=$(literal "$2") check_stdout=1; shift 2 ;;
    --stderr) expected_stderr=$(literal "$2") check_stderr=1; shift 2 ;;
    --env) environment+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) echo "expect_run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
command=()
for argument in "$@"; do
  command+=("$(literal "$argument")")
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
env "${environment[@]}" "${command[@]}" >"$scratch/stdout" 2>"$scratch/stderr"
status=$?

failed=0
compare() {
  local stream=$1 text=$2
  printf '%b' "$text" >"$scratch/expected_$stream"
  if ! cmp -s "$scratch/expected_$stream" "$scratch/$stream"; then
    echo "FAIL: $stream differs (expected, then actual):"
    od -c "$scratch/expected_$stream" | head -20
    od -c "$scratch/$stream" | head -20
    failed=1
  fi
}
if ((status != expected_exit)); then
  echo "FAIL: exit status $status, expected $expected_exit"
  failed=1
fi
((check_stdout)) && compare stdout "$expected_stdout"
((check_stderr)) && compare stderr "$expected_stderr"
if ((failed)); then
  echo "--- stdout:"; head -c 2000 "$scratch/stdout"
  echo "--- stderr:"; head -c 2000 "$scratch/stderr"
  exit 1
fi
echo "as expected"
