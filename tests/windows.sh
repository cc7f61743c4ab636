#!/bin/sh
# Builds letter-codes for Windows with MinGW-w64 and runs it under Wine.
# There standard output is a text-mode stream, so the table must arrive with
# every line ending in CR LF: the hand-written table plus a CR per line.
#
#   windows.sh SOURCE_DIR WORK_DIR EXPECTED_TABLE GENERATOR WARNINGS_AS_ERRORS
#
# Exits 77, which CTest reports as skipped, when the cross compiler or Wine
# is missing.
set -eu
src=$1 work=$2 expected=$3 generator=$4 werror=$5

for tool in x86_64-w64-mingw32-g++ wine wineboot wineserver; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "Windows check skipped: $tool not found" \
             "(on Debian: apt-get install g++-mingw-w64-x86-64-posix wine wine64)"
        exit 77
    fi
done

# CXXFLAGS and LDFLAGS are meant for the host compiler, not the cross one.
unset CXXFLAGS LDFLAGS
cmake -S "$src" -B "$work/build" -G "$generator" \
    -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror" -DBUILD_TESTING=OFF
cmake --build "$work/build"
exe=$work/build/letter-codes.exe

# A prefix of our own, made before the program runs so that Wine's
# messages about making it stay out of the program's standard error.
export WINEPREFIX="$work/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT

sed 's/$/\r/' "$expected" >"$work/expected-crlf.txt"
failed=0
check() {
    status=0
    timeout 60 wine "$exe" "$@" >"$work/out" 2>"$work/err" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL with arguments [$*]: exit status $status"; failed=1
    fi
    if ! cmp "$work/expected-crlf.txt" "$work/out"; then
        echo "FAIL with arguments [$*]: table differs ($(wc -c <"$work/out") bytes, 361 expected)"
        failed=1
    fi
    if [ -s "$work/err" ]; then
        echo "FAIL with arguments [$*]: standard error not empty:"; cat "$work/err"; failed=1
    fi
}
check
check --help '*' '' -
[ "$failed" -eq 0 ] || exit 1
echo "Windows build: 361 bytes, CR LF line ends, status 0"
