#!/bin/sh
# Runs a command whose files may grow to $QV_FILE_SIZE_LIMIT_KIB KiB at most
# (the shell's 512-byte blocks; a shell that counts in KiB allows twice as
# much). SIGXFSZ is ignored, so a write that meets the limit is taken in part
# or fails instead of ending the process.
set -eu
trap '' XFSZ
ulimit -f $((QV_FILE_SIZE_LIMIT_KIB * 2))
exec "$@"
