#!/usr/bin/env bash
# command_line_agrees.sh LINUX_APP RUN... -- COMMAND-LINE -- ARGUMENT...
# Runs the Linux file with the arguments and its packed form with the
# Windows command line (RUN... ends in spawn_command_line.exe APP.exe, which
# takes the command line next); both must print the same argument text.
# COMMAND-LINE and each ARGUMENT take printf's backslash escapes; an
# ARGUMENT of '' is an empty argument.
set -uo pipefail
linux_app=$1
shift
run=()
while [[ $1 != -- ]]; do run+=("$1"); shift; done
command_line=$(printf '%b' "$2")
shift 3
arguments=()
for argument in "$@"; do
  [[ $argument == "''" ]] && argument=
  arguments+=("$(printf '%b' "$argument")")
done
linux=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$linux_app" "${arguments[@]}")
windows=$("${run[@]}" "$command_line")
status=$?
if ((status == 0)) && [[ "$windows" == "$linux" ]]; then
  echo "both print: $linux"
  exit 0
fi
echo "FAIL: Windows (status $status) printed:"
printf '%s\n' "$windows"
printf '%s\n' "$windows" | od -c | head
echo "Linux printed:"
printf '%s\n' "$linux" | od -c | head
exit 1
