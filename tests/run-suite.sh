#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the command-line suite, letter-codes.bats beside this script, for CTest:
#
#   run-suite.sh BATS SYSTEM PROGRAM [EMULATOR [ARGUMENT...]]
#
# BATS is the bats found at configure time; when it names no program, bats is
# looked for on PATH now, so that installing it later needs no new configure.
# SYSTEM is "windows" for a program built for Windows, "posix" otherwise.
# PROGRAM is the program under test; EMULATOR and its arguments, when given,
# are the command that runs it in a tree built for another system. Each goes
# to the suite as one argument, whatever characters its path holds.
#
# An emulator's first start can be slow (Wine makes its prefix then), so the
# program is run once through it before the timed suite. An emulator that
# cannot work here (wine-run.sh without Wine) says why on stderr, prints
# nothing on stdout and exits 77; this script then prints that reason and
# exits 77, which CTest reports as skipped (skip-note.sh keeps the reason).
# The suite's results are in TAP, so that CTest's log shows each case, and
# each case skipped with its reason.
set -u

if [ "$#" -lt 3 ]; then
    echo "usage: run-suite.sh BATS SYSTEM PROGRAM [EMULATOR [ARGUMENT...]]" >&2
    exit 2
fi
bats=$1 system=$2 program=$3
shift 3

suite=$(dirname "$0")/letter-codes.bats
if [ ! -f "$bats" ] || [ ! -x "$bats" ]; then
    if ! bats=$(command -v bats); then
        echo "bats was not found: install it (on Debian and Ubuntu: apt-get install bats; elsewhere: npm install -g bats), and run the tests again."
        exit 1
    fi
fi

# The emulator's words go to the suite one a line; a line end in a word would
# split it.
newline='
'
emulator=
for word in "$@"; do
    case $word in
    *"$newline"*)
        echo "run-suite.sh: the emulator command holds a line end, which the suite cannot pass on: $word" >&2
        exit 2
        ;;
    esac
    emulator=${emulator:+$emulator$newline}$word
done

if [ "$#" -gt 0 ]; then
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/letter-codes-start.XXXXXX") || exit 1
    "$@" "$program" </dev/null >"$scratch/out" 2>"$scratch/err"
    status=$?
    if [ "$status" -eq 77 ] && [ ! -s "$scratch/out" ] && [ -s "$scratch/err" ]; then
        cat "$scratch/err"
        rm -rf "$scratch"
        exit 77
    fi
    # Any other failure shows in the suite's own cases.
    rm -rf "$scratch"
fi

LETTER_CODES=$program
LETTER_CODES_SYSTEM=$system
LETTER_CODES_EMULATOR=$emulator
export LETTER_CODES LETTER_CODES_SYSTEM LETTER_CODES_EMULATOR
exec "$bats" --tap "$suite"
