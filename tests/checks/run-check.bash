#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one check of tests/checks for CTest:
#
#   run-check.bash [--need PROGRAM HINT]... TREE INSPECT CASE -- COMMAND [ARG...]
#
# Each PROGRAM must be on PATH (a trailing * takes any program whose name
# starts so, as clang-cl-14 for clang-cl*); when one is missing, says which
# and HINT (how to install it) and exits 77, which CTest reports as skipped.
# Otherwise TREE, the check's own build tree, is made afresh, so that nothing
# of an earlier run decides this one; COMMAND (ctest --build-and-test) runs
# with its output kept in TREE.log and shown; then INSPECT CASE LOG TREE
# checks what it made. The status is the first failure's.
set -euo pipefail

missing=()
while [ "${1:-}" = --need ]; do
    program=$2 hint=$3
    shift 3
    case $program in
    *'*') found=$(compgen -c "${program%'*'}" | head -n 1 || true) ;;
    *) found=$(command -v "$program" || true) ;;
    esac
    [ -n "$found" ] || missing+=("$program ($hint)")
done
if [ "$#" -lt 5 ] || [ "$4" != -- ]; then
    echo "usage: run-check.bash [--need PROGRAM HINT]... TREE INSPECT CASE -- COMMAND [ARG...]" >&2
    exit 2
fi
tree=$1 inspect=$2 case=$3
shift 4
if [ "${#missing[@]}" -gt 0 ]; then
    echo "This check needs what is not installed here:"
    printf '  %s\n' "${missing[@]}"
    exit 77
fi

log=$tree.log
rm -rf "$tree" "$log"
mkdir -p "$tree"
status=0
"$@" >"$log" 2>&1 || status=$?
cat "$log"
if [ "$status" -ne 0 ]; then
    echo "$case: the build and test of $tree failed (status $status)" >&2
    exit 1
fi
bash "$inspect" "$case" "$log" "$tree"
