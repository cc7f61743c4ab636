#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine:  wine-run.sh PROGRAM.exe [ARGUMENT...]
# The emulator of cmake/mingw-w64.cmake. The prefix is wine-prefix beside the program, unless WINEPREFIX
# names another, made on first use without its messages. Nothing is written under $HOME: no menu builder,
# no .NET or HTML engine. Without Wine it exits 77, which the tests report as skipped.
#
#   wine-run.sh --around PROGRAM.exe COMMAND...
# runs COMMAND (the tests, which run PROGRAM through wine-run.sh) with the Wine server of PROGRAM's prefix
# up from before the first run to after the last: no run then starts a server or meets one that is ending.
# A server it started is ended afterwards, and its folder in /tmp removed. Without Wine, COMMAND runs alone.
#
#   wine-run.sh --end
# ends the Wine server of WINEPREFIX, waits for it, and removes its folder in /tmp (/tmp/wine-XXXXXX/
# server-DEVICE-INODE, those of the prefix in hex, and the folder around it once empty). TMPDIR cannot move
# that folder: Wine 10 (Debian 13) aborts with "free(): invalid pointer" whenever TMPDIR is set.
set -eu
caller_tmpdir=${TMPDIR-} tmpdir_set=${TMPDIR+set}
unset TMPDIR
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="

# Wine's loader is linked at a fixed low address, and Linux starts its heap at a random offset above it
# (up to 1 GiB on x86_64). About once in some thousands of starts that heap covers 0x7ffe0000, where Wine
# must map the data that Windows shares with every program: Wine then exits with status 1, and says why
# only on its "err" channel, which WINEDEBUG silences here. So Wine runs with address randomization off
# (setarch -R, which every process it starts inherits), where its heap stays just above the loader; where
# the system refuses that (a container's seccomp rules, say), as it is.
machine=$(uname -m)
fixed_layout() {
    if [ "$layout" = fixed ]; then
        setarch "$machine" -R "$@"
    else
        "$@"
    fi
}

end_server() {
    [ -d "$WINEPREFIX" ] || return 0
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    name=server-$(stat -c %D "$WINEPREFIX")-$(printf '%x' "$(stat -c %i "$WINEPREFIX")")
    for folder in /tmp/wine-*/"$name" /tmp/.wine-"$(id -u)"/"$name"; do
        if [ -d "$folder" ] && [ -O "$folder" ]; then
            rm -rf "$folder"
            rmdir "${folder%/*}" 2>/dev/null || true
        fi
    done
}

if [ "$1" = --end ]; then
    : "${WINEPREFIX:?wine-run.sh --end ends the server of WINEPREFIX, which is not set}"
    export WINEPREFIX
    ! command -v wineserver >/dev/null 2>&1 || end_server
    exit 0
fi
layout=random
if setarch "$machine" -R true </dev/null >/dev/null 2>&1; then
    layout=fixed
fi
mode=run
if [ "$1" = --around ]; then
    mode=around
    shift
fi
program=$1
if ! command -v wine >/dev/null 2>&1 || ! command -v wineboot >/dev/null 2>&1; then
    if [ "$mode" = around ]; then
        shift
        exec "$@"
    fi
    echo "wine-run.sh: Wine was not found on PATH, so $program cannot run: install Wine (on Debian: apt-get install wine wine64); the tests look for it again each time they run." >&2
    exit 77
fi
if [ -z "${WINEPREFIX:-}" ]; then
    WINEPREFIX=$(cd "$(dirname "$program")" && pwd)/wine-prefix
fi
export WINEPREFIX

if [ "$mode" = around ]; then
    shift
    # A server already up (for a run by hand, say) is left as it is; wineserver -p fails then.
    mkdir -p "$WINEPREFIX"
    started=no
    if wineserver -p </dev/null >/dev/null 2>&1; then
        started=yes
    fi
    [ -f "$WINEPREFIX/.update-timestamp" ] || fixed_layout wineboot --init </dev/null >/dev/null 2>&1 || true
    # An interruption ends COMMAND; the server is still ended after it.
    trap : INT TERM
    status=0
    if [ "$tmpdir_set" = set ]; then
        TMPDIR=$caller_tmpdir "$@" || status=$?
    else
        "$@" || status=$?
    fi
    [ "$started" = no ] || end_server
    exit "$status"
fi

if [ ! -f "$WINEPREFIX/.update-timestamp" ]; then
    fixed_layout wineboot --init </dev/null >/dev/null 2>&1
fi
if [ "$layout" = fixed ]; then
    exec setarch "$machine" -R wine "$@"
fi
exec wine "$@"
