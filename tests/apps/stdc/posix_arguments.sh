#!/usr/bin/env bash
# posix_arguments.sh COMMAND...: runs the command with the folder it runs in
# and a table of awkward arguments: blanks, quotes, backslashes before and
# away from quotes, empty ones and non-ASCII text.
exec "$@" "$PWD" 'out 3.txt' '' '"q"' 'back\slash\' 'tail\"' 'two  blanks' "$(printf 'tab\there')" \
  'été €' 'last'
