#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the command-line suite, letter-codes.bats beside this script, for CTest:
#
#   run-suite.sh BATS SYSTEM PROGRAM [EMULATOR [ARGUMENT...]]
#
# BATS is the bats found at configure time, else bats is looked for on PATH
# now. SYSTEM is "windows" for a program built for Windows, "posix" otherwise.
# PROGRAM is the program under test; EMULATOR and its arguments, when given,
# are the command that runs it (in a tree built for another system). Each
# reaches the suite as it is, whatever characters it holds.
#
# An emulator's first start can be slow (Wine makes its prefix then), so the
# program is run once through it before the timed suite. An emulator that
# cannot work here (wine-run.sh without Wine) says why on stderr, prints
# nothing on stdout and exits 77: the reason is then passed on, with status
# 77, which CTest reports as skipped. LETTER_CODES_SKIP_IS_FAILURE, from the
# environment, goes on to the suite.
set -u

if [ "$#" -lt 3 ]; then
    echo "usage: run-suite.sh BATS SYSTEM PROGRAM [EMULATOR [ARGUMENT...]]" >&2
    exit 2
fi
bats=$1 system=$2 program=$3
shift 3

if [ ! -f "$bats" ] || [ ! -x "$bats" ]; then
    if ! bats=$(command -v bats); then
        echo "bats was not found: install it (on Debian and Ubuntu: apt-get install bats;" \
            "elsewhere: npm install -g bats), and run the tests again."
        exit 1
    fi
fi

# The emulator's words go to the suite one a line.
newline='
'
emulator=
for word in "$@"; do
    case $word in
    *"$newline"*)
        echo "run-suite.sh: an emulator word holds a line end, which the suite cannot take: $word" >&2
        exit 2
        ;;
    esac
    emulator=${emulator:+$emulator$newline}$word
done

# A folder for the run: the suite keeps there the wrong table whose diff it
# has shown, so that later cases that print the same only refer to it.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/letter-codes-suite.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
if [ "$#" -gt 0 ]; then
    "$@" "$program" </dev/null >"$scratch/out" 2>"$scratch/err"
    if [ "$?" -eq 77 ] && [ ! -s "$scratch/out" ] && [ -s "$scratch/err" ]; then
        cat "$scratch/err"
        exit 77
    fi
    # Any other failure shows in the suite's own cases.
    rm -f "$scratch/out" "$scratch/err"
fi

LETTER_CODES=$program
LETTER_CODES_SYSTEM=$system
LETTER_CODES_EMULATOR=$emulator
LETTER_CODES_SHOWN=$scratch
export LETTER_CODES LETTER_CODES_SYSTEM LETTER_CODES_EMULATOR LETTER_CODES_SHOWN
"$bats" --tap "$(dirname "$0")/letter-codes.bats"
