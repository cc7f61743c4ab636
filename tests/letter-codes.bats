#!/usr/bin/env bats
# Black-box tests of the built program, named by LETTER_CODES. The table it
# must print is written out by hand in expected-table.txt beside this file.

bats_require_minimum_version 1.5.0

setup() {
    : "${LETTER_CODES:?LETTER_CODES must name the program under test}"
    expected="$BATS_TEST_DIRNAME/expected-table.txt"
    out="$BATS_TEST_TMPDIR/out"
    err="$BATS_TEST_TMPDIR/err"
}

# Runs the program with the caller's arguments and redirections, keeping its
# stderr in $err and its exit status in $status. The timeout turns a program
# that waits for input into a failure instead of a hang.
letter_codes() {
    status=0
    timeout 10 "$LETTER_CODES" "$@" 2>"$err" || status=$?
}

# The whole table in $out, byte for byte, nothing on stderr, status 0.
assert_table() {
    if ! cmp "$expected" "$out"; then
        echo "standard output, tabs as ^I and line ends as \$:"
        cat -A "$out"
        return 1
    fi
    if [ -s "$err" ]; then
        echo "unexpected standard error:"
        cat "$err"
        return 1
    fi
    [ "$status" -eq 0 ]
}

# Status 1 and exactly one diagnostic line, ending in the reason $1.
assert_write_error() {
    [ "$status" -eq 1 ]
    printf 'letter-codes: write error: %s\n' "$1" | cmp - "$err"
}

@test "prints the code table of a to z, byte for byte" {
    letter_codes >"$out"
    assert_table
}

@test "arguments of any kind leave the table and the status unchanged" {
    letter_codes --help --version -h -V -- - >"$out"
    assert_table
    letter_codes '*' '?' '[a-z]*' '*.txt' '~' >"$out"
    assert_table
    letter_codes '' >"$out"
    assert_table
    letter_codes $'\xff\xfe' $'\xc3' $'\x80abc' >"$out"
    assert_table
    # shellcheck disable=SC2046 # one argument per number is the point
    letter_codes $(seq 5000) >"$out"
    assert_table
}

@test "standard input is never read or waited for" {
    letter_codes <&- >"$out"
    assert_table
    letter_codes </dev/null >"$out"
    assert_table

    # A pipe whose writer stays open and never writes: a read would block.
    mkfifo "$BATS_TEST_TMPDIR/stdin"
    exec {writer}<>"$BATS_TEST_TMPDIR/stdin"
    letter_codes <"$BATS_TEST_TMPDIR/stdin" >"$out"
    exec {writer}>&-
    assert_table
}

@test "a table that cannot be written is reported, with status 1" {
    letter_codes >/dev/full
    assert_write_error "No space left on device"

    letter_codes >&-
    assert_write_error "Bad file descriptor"

    # A pipe whose reader has gone. With SIGPIPE ignored the write itself
    # fails, as it does under a shell or service that ignores the signal.
    mkfifo "$BATS_TEST_TMPDIR/stdout"
    exec {reader}<>"$BATS_TEST_TMPDIR/stdout"
    exec {writer}>"$BATS_TEST_TMPDIR/stdout"
    exec {reader}<&-
    trap '' PIPE
    letter_codes >&"$writer"
    trap - PIPE
    exec {writer}>&-
    assert_write_error "Broken pipe"
}
