#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks a tree of the parent project in this folder, built by
# run-check.bash with ctest --build-and-test:
#
#   inspect.bash CASE LOG TREE
#
# LOG holds the configure, build and test output; CASE names what the tree
# must show. Each case checks that the program letter-codes adds prints the
# table, that letter-codes adds its install rules and what was asked for, and leaves the parent's own
# packaging, tests and documents as the parent's.
set -euo pipefail
case=$1 log=$2 tree=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=.ci/all-cases-ran.bash
. "$here/../../../.ci/all-cases-ran.bash"

fail() {
    echo "$case: $*" >&2
    exit 1
}

# cache_value NAME: the value of NAME in the tree's cache.
cache_value() {
    sed -n "s/^$1:[A-Z]*=//p" "$tree/CMakeCache.txt"
}

# test_names DIR: the tests "ctest -N" lists in DIR, one a line, sorted.
test_names() {
    ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p' | LC_ALL=C sort
}

# installed [windows]: the tree installed into a stage of its own holds letter-codes'
# documents in share/doc/letter-codes/ and leaves the parent's as they are;
# on Linux, the program and its manual page are where packagers expect them.
installed() {
    local stage=$tree/stage file parent_docs
    cmake --install "$tree" --prefix "$stage" >/dev/null
    for file in LICENSE README.md NEWS.md; do
        cmp -s "$stage/share/doc/letter-codes/$file" "$(cache_value LETTER_CODES_WORK_TREE)/$file" ||
            fail "the install lacks letter-codes' share/doc/letter-codes/$file"
    done
    if [ "${1:-}" = windows ]; then
        parent_docs=$stage
        [ -n "$(find "$stage" -name letter-codes.exe)" ] || fail "the install lacks letter-codes.exe"
    else
        parent_docs=$stage/share/doc/parent
        for file in bin/letter-codes share/man/man1/letter-codes.1; do
            [ -f "$stage/$file" ] || fail "the install lacks $file"
        done
    fi
    for file in LICENSE README.md NEWS.md; do
        cmp -s "$parent_docs/$file" "$here/$file" ||
            fail "$parent_docs/$file is not the parent's own"
    done
    echo "$case: letter-codes installs its documents in share/doc/letter-codes/; the parent's stay its own in ${parent_docs#"$tree/"}"
}

# no_letter_codes_tests: ctest -N lists only the parent's two tests.
no_letter_codes_tests() {
    local listed
    listed=$(test_names "$tree" | tr '\n' ' ')
    [ "$listed" = "command-line manual-page " ] || fail "ctest -N lists more than the parent's tests: $listed"
}

# cpack_config NAME VALUE: the parent's CPackConfig.cmake sets NAME to VALUE.
cpack_config() {
    grep -qxF "set($1 \"$2\")" "$tree/CPackConfig.cmake" ||
        fail "CPackConfig.cmake does not set $1 to \"$2\": $(grep "^set($1 " "$tree/CPackConfig.cmake")"
}

# tests_run_in DIR: letter-codes' tests are listed in DIR, a STATUS message
# names DIR, and the log of the tests that ran there shows every case.
tests_run_in() {
    local dir=$1 listed
    listed=$(test_names "$dir" | tr '\n' ' ')
    [ "$listed" = "letter-codes-command-line letter-codes-manual-page " ] ||
        fail "ctest -N in $dir lists: ${listed:-no tests}"
    grep -E "^(-- )?letter-codes: " "$log" | grep -qF "$dir" ||
        fail "no message says that the tests run in $dir"
    all_cases_ran "$log" >/dev/null || fail "not every case of letter-codes' tests ran in $dir"
}

# The program that the parent built prints the table, byte for byte (with
# CR LF line ends from Windows, run under Wine).
work_tree=$(cache_value LETTER_CODES_WORK_TREE)
expected=$work_tree/tests/expected-table.txt
program=$(cache_value letter-codes_BINARY_DIR)/letter-codes
if [ "$case" = windows ]; then
    # Wine's prefix stays in the tree; the folder its server makes outside
    # goes when the check ends.
    # shellcheck source=.ci/wine-server-folder.bash
    . "$here/../../../.ci/wine-server-folder.bash"
    export WINEPREFIX=$tree/wine-prefix
    trap 'remove_wine_server_folder "$WINEPREFIX"' EXIT
    output=$("$work_tree/cmake/wine-run.sh" "$program.exe" | od -c)
    [ "$output" = "$(awk '{ printf "%s\r\n", $0 }' "$expected" | od -c)" ] ||
        fail "the parent's letter-codes.exe does not print the table"
else
    "$program" | cmp - "$expected" || fail "the parent's letter-codes does not print the table"
fi

case $case in
packaged)
    if grep -F 'already been included' "$log"; then
        fail "CPack was included twice"
    fi
    cpack_config CPACK_GENERATOR ZIP
    cpack_config CPACK_PACKAGE_VENDOR "Parent Inc"
    cpack_config CPACK_PACKAGE_NAME parent
    no_letter_codes_tests
    installed
    ;;
fetchcontent)
    targets=$(cmake --build "$tree" --target help)
    for target in package package_source Experimental Nightly Continuous test; do
        if grep -qE "^\.\.\. $target( |$)" <<<"$targets"; then
            fail "letter-codes added the target $target"
        fi
    done
    if grep -E '^BUILD_TESTING:' "$tree/CMakeCache.txt"; then
        fail "letter-codes added BUILD_TESTING to the cache"
    fi
    if [ -e "$tree/CPackConfig.cmake" ]; then
        fail "letter-codes wrote a CPack configuration"
    fi
    if [ -e "$tree/CTestTestfile.cmake" ]; then
        fail "letter-codes turned testing on: $(test_names "$tree" | tr '\n' ' ')"
    fi
    installed
    ;;
opted-in)
    listed=$(test_names "$tree" | tr '\n' ' ')
    [ "$listed" = "command-line letter-codes-command-line letter-codes-manual-page manual-page " ] ||
        fail "ctest -N does not list the parent's tests and letter-codes' beside them: $listed"
    all_cases_ran "$log" || fail "not every case of letter-codes' tests ran"
    ;;
no-version)
    grep -qxE '(-- )?parent: CMAKE_PROJECT_VERSION is \[\]' "$log" ||
        fail "the parent's CMAKE_PROJECT_VERSION is no longer its own (none): $(grep -F 'parent: CMAKE_PROJECT_VERSION' "$log")"
    # project()'s VERSION line, in a checkout with LF or CR LF line ends.
    letter_codes_version=$(tr -d '\r' <"$work_tree/CMakeLists.txt" | sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' | head -n 1)
    [ -n "$letter_codes_version" ] || fail "letter-codes' version was not found in its CMakeLists.txt"
    if grep -E '^set\(CPACK_(PACKAGE_VERSION|PACKAGE_FILE_NAME|SOURCE_PACKAGE_FILE_NAME) ' "$tree/CPackConfig.cmake" |
        grep -F "$letter_codes_version"; then
        fail "the parent's package carries letter-codes' version, $letter_codes_version"
    fi
    ;;
warn-uninitialized)
    # Warnings from CMake's own modules are CMake's; none may come from
    # anywhere else, letter-codes' files above all.
    cmake_root=$(sed -n 's/^CMAKE_ROOT:INTERNAL=//p' "$tree/CMakeCache.txt")
    warnings=$(grep -E '^CMake Warning.* at ' "$log" | grep -vF " at $cmake_root/" || true)
    [ -z "$warnings" ] || fail "--warn-uninitialized warns: $warnings"
    grep -qE '^CMake Warning' "$log" && echo "$case: CMake's own modules warn; nothing else does"
    ;;
windows)
    installed windows
    ;;
tests-without-testing | tests-with-testing-off)
    tests_run_in "$tree/letter-codes"
    if [ "$case" = tests-with-testing-off ]; then
        grep -E "^(-- )?letter-codes: " "$log" | grep -F "$tree/letter-codes" | grep -qF BUILD_TESTING ||
            fail "the message does not say that the parent's BUILD_TESTING is OFF"
    fi
    ;;
names)
    # The same parent without letter-codes, in a tree of its own.
    without=$tree/without-letter-codes
    cmake -S "$(cache_value CMAKE_HOME_DIRECTORY)" -B "$without" -G "$(cache_value CMAKE_GENERATOR)" \
        -DPARENT_EMBED=none -DPARENT_TESTING="$(cache_value PARENT_TESTING)" \
        -DLETTER_CODES_WORK_TREE="$(cache_value LETTER_CODES_WORK_TREE)" >/dev/null
    entries() {
        sed -n 's/^\([^#/][^:]*\):[A-Z]*=.*/\1/p' "$1/CMakeCache.txt" | LC_ALL=C sort
    }
    entries_added=$(LC_ALL=C comm -13 <(entries "$without") <(entries "$tree") | tr '\n' ' ')
    unnamed=$(tr ' ' '\n' <<<"$entries_added" | grep -vE '^(LETTER_CODES_|letter-codes_|$)' | tr '\n' ' ' || true)
    [ -z "$unnamed" ] || fail "letter-codes adds cache entries named for no one: $unnamed"
    tests_added=$(LC_ALL=C comm -13 <(test_names "$without") <(test_names "$tree"))
    [ -n "$tests_added" ] || fail "letter-codes added no tests"
    if grep -v '^letter-codes' <<<"$tests_added"; then
        fail "letter-codes adds tests named for no one (above)"
    fi
    echo "$case: letter-codes adds the tests $(tr '\n' ' ' <<<"$tests_added")and the cache entries $entries_added"
    ;;
*)
    fail "no such case"
    ;;
esac
echo "$case passed"
