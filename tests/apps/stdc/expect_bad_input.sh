#!/usr/bin/env bash
# expect_bad_input.sh EXPECT_RUN IN_SCRATCH-COMMAND...: runs bad_input
# through the given command (a scratch-folder wrapper and the application)
# and compares what it prints. The permission bits do not stop a
# privileged user, so for one the read-only file opens for writing.
set -euo pipefail
expect_run=$1
shift
read_only=EACCES
((EUID == 0)) && read_only=succeeded
expected="full table: EMFILE
more than 60 opened: 1, all kept: 1
read-only file for writing: $read_only
read-only file for reading: succeeded
path through a file: ENOTDIR
creating through a file: ENOTDIR
name of 256 bytes: ENAMETOOLONG
name of 255 bytes: succeeded
missing file: ENOENT
empty path: ENOENT
remove missing: ENOENT
mkdir existing: EEXIST
rmdir not empty: ENOTEMPTY
unlink folder: EISDIR
opendir file: ENOTDIR
rmdir file: ENOTDIR
remove folder: succeeded
read closed descriptor: EBADF
seek past 4 GiB: succeeded
stat of a file past 4 GiB: succeeded
its length by stat: 4294967297
opendir of it: ENOTDIR
its length through a stream: 4294967297
rename missing: ENOENT
"
# expect_run.sh takes printf escapes, and a final newline must survive it.
exec bash "$expect_run" --stdout "${expected//$'\n'/\\n}" -- "$@"
