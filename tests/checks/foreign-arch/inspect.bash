#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks a tree of letter-codes built with a toolchain file, whose whole
# suite ctest --build-and-test ran with "ctest -V":
#
#   inspect.bash CASE LOG TREE
#
# CASE is the processor of a file in cmake/toolchains (aarch64, armv7,
# ppc64le, riscv64, s390x, x86_64), "host" for a toolchain file naming this
# machine itself, or static-PROCESSOR for a static build. The program must
# be of that processor and, but for a static one, need the C library alone;
# the suite must have run through qemu-user when the processor is not this
# machine's, and directly when it is; every case must have run and passed,
# none skipped; and configuring with --warn-uninitialized must have given
# no warning from letter-codes' files.
set -euo pipefail
case=$1 log=$2 tree=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=.ci/all-cases-ran.bash
. "$here/../../../.ci/all-cases-ran.bash"

fail() {
    echo "$case: $*" >&2
    exit 1
}

linkage=dynamic
processor=$case
if [[ $case == static-* ]]; then
    linkage=static
    processor=${case#static-}
fi
host=$(uname -m)
[ "$host" = armv7l ] && host=armv7
[ "$processor" = host ] && processor=$host

# What readelf -h says of a program for each processor.
case $processor in
x86_64) machine='Advanced Micro Devices X86-64' data='little endian' ;;
aarch64) machine='AArch64' data='little endian' ;;
armv7) machine='ARM' data='little endian' ;;
riscv64) machine='RISC-V' data='little endian' ;;
ppc64le) machine='PowerPC64' data='little endian' ;;
s390x) machine='IBM S/390' data='big endian' ;;
*) fail "no such processor: $processor" ;;
esac

program=$tree/letter-codes
header=$(readelf -h "$program")
if ! grep -qE "Machine: +$machine\$" <<<"$header" || ! grep -qE "Data: +.*$data" <<<"$header"; then
    fail "$program is not a $data $processor program: $header"
fi

needed=$(readelf -d "$program" | awk '/\(NEEDED\)/ { print $NF }' | tr '\n' ' ')
interpreter=$(readelf -l "$program" | sed -n 's/.*Requesting program interpreter: \(.*\)]$/\1/p')
if [ "$linkage" = static ]; then
    [ -z "$needed$interpreter" ] || fail "$program is not static: it needs ${needed:-no library} and ${interpreter:-no interpreter}"
else
    [ "$needed" = "[libc.so.6] " ] || fail "$program needs more than the C library: $needed"
fi

# ctest -V shows each test's command; the suite's names its emulator, each
# word quoted on its own.
command=$(grep -E 'Test command: .*run-suite\.sh' "$log") || fail "the log shows no command of the suite"
if [ "$processor" = "$host" ]; then
    if grep -F '"qemu-' <<<"$command"; then
        fail "a program of this machine's processor was run under an emulator"
    fi
else
    grep -qE '"qemu-[a-z0-9_]+" "-L" "/usr/[^"]+"' <<<"$command" ||
        fail "the suite did not run through qemu-user with its -L argument: $command"
fi

cmake_root=$(sed -n 's/^CMAKE_ROOT:INTERNAL=//p' "$tree/CMakeCache.txt")
warnings=$(grep -E '^CMake Warning' "$log" | grep -vF " at $cmake_root/" || true)
[ -z "$warnings" ] || fail "configuring warns: $warnings"

all_cases_ran "$log" || fail "not every case ran and passed"
echo "$case passed: a $linkage $processor program, $(grep -c '^[0-9]*: ok ' "$log") cases run $(
    [ "$processor" = "$host" ] && echo directly || echo under qemu-user)"
