#!/bin/sh
# SPDX-License-Identifier: MIT
# Keeps the reason a test was skipped where ctest shows it:
#
#   skip-note.sh NOTES NAME COMMAND [ARGUMENT...]
#
# runs COMMAND and shows its output; when it exits 77 (skipped, to CTest),
# also adds "NAME was skipped: " and that output to the file NOTES, which
# ctest prints after the tests (CTEST_CUSTOM_POST_TEST).
set -u
notes=$1 name=$2
shift 2
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -eq 77 ]; then
    printf '%s was skipped: %s\n' "$name" "$output" >>"$notes"
fi
exit "$status"
