#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the manual page that the build made: it must name the version given
# in project(), and render with all of groff's warnings on and none given.
# Exits 77, which CTest reports as skipped, when groff is missing.
#
#   check-manpage.sh PAGE VERSION
set -u
page=$1 version=$2
header=$(sed -n '/^\.TH /{p;q;}' "$page")
case $header in
*"\"letter-codes $version\""*) ;;
*)
    echo "$page: the .TH line does not name letter-codes $version: $header"
    exit 1
    ;;
esac
if ! command -v groff >/dev/null 2>&1; then
    echo "groff was not found, so the manual page cannot be checked:" \
        "install it (on Debian and Ubuntu: apt-get install groff-base)."
    exit 77
fi
warnings=$(groff -man -ww -z "$page" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$warnings" ]; then
    printf '%s\n' "groff -man -ww -z $page (status $status):" "$warnings"
    exit 1
fi
