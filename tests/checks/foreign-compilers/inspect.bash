#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Reads the commands CMake generated for a compiler that cannot build here,
# in a Ninja tree configured by ctest --build-and-test:
#
#   inspect.bash CASE LOG TREE
#
# CASE is clang-cl (standing for MSVC: optimised, the static C runtime, all
# warnings the MSVC way, none of GCC's flags) or macos (unused libraries
# dropped with Apple's linker flag, not GNU's).
set -euo pipefail
case=$1 tree=$3

fail() {
    echo "$case: $*" >&2
    exit 1
}
# expect TEXT PATTERN: TEXT must match the extended regex PATTERN;
# refuse TEXT PATTERN: it must not.
expect() {
    grep -qE -- "$2" <<<"$1" || fail "the commands lack $2: $1"
}
refuse() {
    if grep -qE -- "$2" <<<"$1"; then
        fail "the commands hold $2: $1"
    fi
}

compile=$(grep '"command"' "$tree/compile_commands.json" | grep -F main.cpp) ||
    fail "compile_commands.json has no command for main.cpp"
link=$(grep 'LINK_FLAGS' "$tree/build.ninja" || true)
echo "compile: $compile"
echo "link: $link"
case $case in
clang-cl)
    for flag in /O2 -MT /W4 -D_CRT_SECURE_NO_WARNINGS; do
        expect "$compile" " $flag "
    done
    refuse "$compile" ' -Wall | -MDd? '
    refuse "$link" 'as-needed'
    ;;
macos)
    expect "$link" '-dead_strip_dylibs'
    refuse "$link" '--as-needed'
    ;;
*)
    fail "no such case"
    ;;
esac
echo "$case passed"
