#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine:  wine-run.sh PROGRAM.exe [ARGUMENT...]
# The emulator of cmake/mingw-w64.cmake. The prefix is wine-prefix beside the program, unless WINEPREFIX
# names another, made on first use without its messages. Nothing is written under $HOME: no menu builder,
# no .NET or HTML engine. Without Wine it exits 77, which the tests report as skipped.
set -eu
if ! command -v wine >/dev/null 2>&1 || ! command -v wineboot >/dev/null 2>&1; then
    echo "wine-run.sh: Wine was not found on PATH, so $1 cannot run: install Wine (on Debian: apt-get install wine wine64); the tests look for it again each time they run." >&2
    exit 77
fi
if [ -z "${WINEPREFIX:-}" ]; then
    WINEPREFIX=$(cd "$(dirname "$1")" && pwd)/wine-prefix
fi
export WINEPREFIX
# Wine 10 (Debian 13) aborts with "free(): invalid pointer" whenever TMPDIR is set.
unset TMPDIR
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
if [ ! -f "$WINEPREFIX/.update-timestamp" ]; then
    wineboot --init </dev/null >/dev/null 2>&1
fi
exec wine "$@"
