#!/usr/bin/env bash
# same_output.sh [--windows] [--except REGEX] [--input TEXT] EXPECTED
# COMMAND...: runs the command, with TEXT (backslash escapes) piped to its
# standard input or else /dev/null, and compares its standard output,
# carriage returns dropped, with the file EXPECTED (less its lines that
# match REGEX); its exit status must be 0. With --windows, a qorven.dll
# that offers no graphics (it could not make its window) refuses every
# application, and that skips the test (exit 77).
set -uo pipefail
windows=0
except='^$.'
if [[ $1 == --windows ]]; then
  windows=1
  shift
fi
if [[ $1 == --except ]]; then
  except=$2
  shift 2
fi
piped=0
if [[ $1 == --input ]]; then
  piped=1
  input=$2
  shift 2
fi
expected=$1
shift
if ((piped)); then
  output=$(printf '%b' "$input" | "$@" | tr -d '\r'; exit "${PIPESTATUS[1]}")
else
  output=$("$@" </dev/null | tr -d '\r'; exit "${PIPESTATUS[0]}")
fi
status=$?
if ((windows)); then
  source "$(dirname "${BASH_SOURCE[0]}")/../../host_windows/win32/files/skip_without_graphics.sh"
  skip_without_graphics "$output"
fi
if ! diff <(printf '%s\n' "$output") <(grep -Ev "$except" "$expected"); then
  echo "FAIL: the output differs from $expected (above: actual <, expected >)"
  exit 1
fi
if ((status != 0)); then
  echo "FAIL: exit status $status"
  exit 1
fi
echo "as expected"
