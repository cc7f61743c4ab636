#!/bin/sh
# Renders the manual page with all of groff's warnings on; any warning fails.
# Exits 77, which CTest reports as skipped, when groff is missing.
#
#   check-manpage.sh PAGE
set -u
if ! command -v groff >/dev/null 2>&1; then
    echo "Manual page check skipped: groff not found"
    exit 77
fi
warnings=$(groff -man -ww -z "$1" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$warnings" ]; then
    printf '%s\n' "groff -man -ww -z $1 (status $status):" "$warnings"
    exit 1
fi
