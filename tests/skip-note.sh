#!/bin/sh
# SPDX-License-Identifier: MIT
# Keeps the reason a test was skipped where ctest shows it:
#
#   skip-note.sh NOTE COMMAND [ARGUMENT...]
#       runs COMMAND, its output shown as usual; when it exits 77 (skipped,
#       to CTest), also keeps that output in the file NOTE.
#   skip-note.sh --show FOLDER
#       prints every note in FOLDER, each after the name of its test; ctest
#       runs it after the tests (CTEST_CUSTOM_POST_TEST).
set -u

if [ "${1:-}" = --show ]; then
    for note in "$2"/*.txt; do
        [ -f "$note" ] || continue
        name=$(basename "$note" .txt)
        printf '%s was skipped: ' "$name"
        cat "$note"
    done
    exit 0
fi

note=$1
shift
mkdir -p "$(dirname "$note")" || exit 1
rm -f "$note"
output="$note.output"
status_file="$note.status"
# A pipe through tee shows the output as it comes (ctest -V); the command's
# status comes out of the pipe through a file.
{
    "$@" 2>&1
    echo $? >"$status_file"
} | tee "$output"
status=$(cat "$status_file" 2>/dev/null || echo 1)
if [ "$status" -eq 77 ]; then
    mv "$output" "$note"
else
    rm -f "$output"
fi
rm -f "$status_file"
exit "$status"
