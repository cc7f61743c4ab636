#!/bin/sh
# SPDX-License-Identifier: MIT
# Compares a program's output with the table it must print, byte for byte:
#
#   same-table.sh [--crlf] EXPECTED OUTPUT
#
# EXPECTED is a table with LF line ends; with --crlf, each of its lines is
# wanted with a CR LF line end instead. Exits 0 when OUTPUT holds exactly
# that. Else it exits 1 and prints the first line that differs, in each,
# and the first lines of a diff of the two (- expected, + output), each line
# as cat -vet shows it: a tab as ^I, a carriage return as ^M and the end of
# a line as $, so that a wrong line end shows. Exits 2 when a file cannot be
# read.
set -u
crlf=false
if [ "${1:-}" = --crlf ]; then
    crlf=true
    shift
fi
if [ "$#" -ne 2 ]; then
    echo "usage: same-table.sh [--crlf] EXPECTED OUTPUT" >&2
    exit 2
fi
expected=$1 output=$2
for file in "$expected" "$output"; do
    if [ ! -f "$file" ] || [ ! -r "$file" ]; then
        echo "same-table.sh: cannot read $file"
        exit 2
    fi
done
if ! $crlf && cmp -s "$expected" "$output"; then
    exit 0
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/letter-codes-table.XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT
trap 'exit 2' HUP INT PIPE TERM
if $crlf; then
    awk '{ printf "%s\r\n", $0 }' "$expected" >"$scratch/wanted"
    cmp -s "$scratch/wanted" "$output" && exit 0
    expected=$scratch/wanted
fi
cat -vet "$expected" >"$scratch/expected"
cat -vet "$output" >"$scratch/output"
echo "not the table (a tab shows as ^I, a CR as ^M, a line end as \$):"
awk -v expected="$scratch/expected" '
    FILENAME == expected { wanted[++lines] = $0; next }
    { count++ }
    count > lines || $0 != wanted[count] { differs = count; shown = $0; exit }
    END {
        if (!differs && count < lines) { differs = count + 1; shown = "(none)" }
        # Bytes that cat -vet shows alike (a "^I" written out, say): cmp names the first that differs.
        if (!differs) exit 3
        printf "line %d, expected: %s\nline %d, output:   %s\n", differs, (differs > lines ? "(none)" : wanted[differs]), differs, shown
    }' "$scratch/expected" "$scratch/output" || cmp "$expected" "$output"
# At most this many lines of the diff: enough for a few wrong lines. Without
# its two header lines, which name the files and their times.
most=16
(cd "$scratch" && diff -u expected output | tail -n +3) >"$scratch/diff"
echo "a diff of the table (-) and the output (+):"
head -n "$most" "$scratch/diff"
lines=$(wc -l <"$scratch/diff")
if [ "$lines" -gt "$most" ]; then
    echo "... and $((lines - most)) more lines of the diff"
fi
exit 1
