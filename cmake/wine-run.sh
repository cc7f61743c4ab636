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
set -eu
if [ -z "${WINEPREFIX:-}" ]; then
    WINEPREFIX=$(cd "$(dirname "$1")" && pwd)/wine-prefix
fi
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
if [ ! -f "$WINEPREFIX/.update-timestamp" ]; then
    wineboot --init </dev/null >/dev/null 2>&1
fi
exec wine "$@"
