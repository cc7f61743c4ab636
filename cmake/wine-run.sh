#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine:  wine-run.sh PROGRAM.exe [ARGUMENT...]
#
# The MinGW-w64 toolchain file names this script as CMake's emulator, so the
# tests of a Windows build tree run the .exe through it. Wine's files stay in
# the build tree: the prefix is wine-prefix beside the program, unless
# WINEPREFIX names another. It is made once, on first use, with Wine's
# messages about making it kept out of the program's own stderr. Nothing is
# written under $HOME: the menu builder, which would add desktop entries
# there, is turned off, and so are the .NET and HTML engines that a new
# prefix would otherwise offer to download.
#
# Without Wine it says so on stderr and exits 77, which the tests report as
# skipped: installing Wine is then enough, with no need to configure again.
set -eu
if ! command -v wine >/dev/null 2>&1 || ! command -v wineboot >/dev/null 2>&1; then
    echo "wine-run.sh: Wine was not found on PATH, so $1 cannot run: install Wine (on Debian: apt-get install wine wine64); the tests look for it again each time they run." >&2
    exit 77
fi
if [ -z "${WINEPREFIX:-}" ]; then
    WINEPREFIX=$(cd "$(dirname "$1")" && pwd)/wine-prefix
fi
export WINEPREFIX
# Wine 10 (Debian 13) aborts with "free(): invalid pointer" whenever TMPDIR
# is set, as a build script may well set it.
unset TMPDIR
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
if [ ! -f "$WINEPREFIX/.update-timestamp" ]; then
    wineboot --init </dev/null >/dev/null 2>&1
fi
exec wine "$@"
