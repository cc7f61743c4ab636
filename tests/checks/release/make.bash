#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "make": makes the release that the other checks read, tracing what it runs and
# opens, and which must not warn.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"
work_tree_copy "$top" "$made"
# strace records every file that each process runs or opens, for the provenance check, each process by
# its id on this machine, in the build root's pid namespace too.
release "$made" SOURCE_DATE_EPOCH="$fixture_epoch" strace -f --seccomp-bpf --pidns-translation -q -o "$trace" \
    -e trace=execve,openat,clone,clone3,fork,vfork ||
    { cat "$made.log"; die "the release failed (above)"; }
quiet() { ! grep -E -A3 'CMake (Warning|Deprecation)' "$1"; }
quiet "$made.log" || fault "the release warns (above)"
echo "CMake Warning (dev) at CMakeLists.txt:1 (project):" >warning.log
seen_to_fail "a CMake warning" "CMake Warning" quiet warning.log
finish
