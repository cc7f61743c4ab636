#!/usr/bin/env bats
# SPDX-License-Identifier: MIT
# Black-box tests of the built program. CTest runs them through run-suite.sh,
# which sets:
#   LETTER_CODES           the program under test;
#   LETTER_CODES_EMULATOR  the command that runs it, one word a line, when it
#                          was built for another system (wine-run.sh for a
#                          Windows build, qemu-user for another processor);
#   LETTER_CODES_SYSTEM    windows for a program built for Windows, whose
#                          text-mode output ends each line with CR LF and
#                          which has no SIGPIPE; posix, the default, elsewhere;
#   LETTER_CODES_SHOWN     a folder for the run, where a wrong table is kept
#                          so that its diff is shown once.
# With LETTER_CODES_SKIP_IS_FAILURE set, a case that would be skipped fails.
# By hand, LETTER_CODES alone tests a program built for this system:
#   LETTER_CODES=/usr/bin/letter-codes bats tests/letter-codes.bats
# The table it must print is written out by hand in expected-table.txt beside
# this file, with LF line ends; same-table.sh, there too, compares an output
# with it.
#
# The suite keeps to what bats 1.2.1 has (no bats_require_minimum_version,
# no "run -N", no BATS_TEST_TMPDIR), and to the bash 3.2 of macOS (file
# descriptors by number, not {name}; bats keeps 3 for itself).

setup() {
    : "${LETTER_CODES:?LETTER_CODES must name the program under test}"
    work=$(mktemp -d "${BATS_TMPDIR:-/tmp}/letter-codes.XXXXXX")
    out=$work/out
    err=$work/err
    # The command that compares a file with the table, and prints a diff where they differ.
    same_table=(sh "$BATS_TEST_DIRNAME/same-table.sh")
    case ${LETTER_CODES_SYSTEM:-posix} in
    posix)
        windows=false
        line_end=LF
        eol=$'\n'
        ;;
    windows)
        windows=true
        line_end="CR LF"
        eol=$'\r\n'
        same_table+=(--crlf)
        ;;
    *)
        echo "LETTER_CODES_SYSTEM must be posix or windows, not $LETTER_CODES_SYSTEM"
        return 1
        ;;
    esac

    # The command that runs the program. The timeout turns a program that
    # waits for input into a failure instead of a hang; it is generous
    # because Wine can be slow to start. macOS has no timeout(1), and there
    # an alarm, which outlives exec, does the same.
    if command -v timeout >/dev/null 2>&1; then
        program=(timeout 60)
    else
        program=(perl -e 'alarm shift; exec { $ARGV[0] } @ARGV or die "$ARGV[0]: $!\n"' 60)
    fi
    if [ -n "${LETTER_CODES_EMULATOR:-}" ]; then
        while IFS= read -r word; do
            program+=("$word")
        done <<<"$LETTER_CODES_EMULATOR"
    fi
    program+=("$LETTER_CODES")
}

teardown() {
    rm -rf "$work"
}

# Runs the program with the caller's arguments and redirections, keeping its
# stderr in $err and its exit status in $status.
letter_codes() {
    status=0
    "${program[@]}" "$@" 2>"$err" || status=$?
}

# skip_case REASON: skips the case, or fails it where every skip must fail.
skip_case() {
    if [ -n "${LETTER_CODES_SKIP_IS_FAILURE:-}" ]; then
        echo "not run, and LETTER_CODES_SKIP_IS_FAILURE makes that a failure: $1"
        return 1
    fi
    skip "$1"
}

# What the last run did, for the log of a failing test. cat -vet shows a tab
# as ^I, a carriage return as ^M and the end of each line as $. A wrong
# table is shown as same-table.sh's diff against the expected one, once in
# a run.
show_run() {
    echo "exit status: $status"
    if [ -s "$err" ]; then
        echo "standard error:"
        cat -vet "$err"
    else
        echo "standard error: empty"
    fi
    [ -f "$out" ] || return 0
    if is_table >"$work/table.diff"; then
        echo "standard output: the table, as expected"
    elif [ -n "${LETTER_CODES_SHOWN:-}" ] && cmp -s "$LETTER_CODES_SHOWN/shown" "$out"; then
        echo "standard output: the same as in a case above, whose diff is shown there"
    else
        printf 'standard output: '
        cat "$work/table.diff"
        [ -z "${LETTER_CODES_SHOWN:-}" ] || cp "$out" "$LETTER_CODES_SHOWN/shown"
    fi
}

# is_table: $out holds the table, with this system's line ends, byte for byte.
is_table() {
    "${same_table[@]}" "$BATS_TEST_DIRNAME/expected-table.txt" "$out"
}

# The whole table in $out, byte for byte, nothing on stderr, status 0.
assert_table() {
    if is_table >/dev/null && [ ! -s "$err" ] && [ "$status" -eq 0 ]; then
        return 0
    fi
    echo "expected: the table with $line_end line ends, an empty stderr, status 0"
    show_run
    return 1
}

# Status 1 and one line on stderr: "letter-codes: write error: " and the
# reason $1.
assert_write_error() {
    local prefix="letter-codes: write error: " message
    message=$(cat "$err"; echo .)
    message=${message%.}
    if [ "$status" -eq 1 ] && [ "$message" = "$prefix$1$eol" ]; then
        return 0
    fi
    echo "expected: status 1 and the one line \"$prefix$1\" on stderr"
    show_run
    return 1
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
    mkfifo "$work/stdin"
    exec 8<>"$work/stdin"
    letter_codes <"$work/stdin" >"$out"
    exec 8>&-
    assert_table
}

@test "a full disk is reported as a write error, with status 1" {
    if [ ! -e /dev/full ]; then
        skip_case "this system has no /dev/full"
    fi
    letter_codes >/dev/full
    assert_write_error "No space left on device"
}

@test "a closed stdout or a reader that has gone is reported, with status 1" {
    letter_codes >&-
    assert_write_error "Bad file descriptor"

    # A pipe whose reader has gone. With SIGPIPE ignored the write itself
    # fails, as it does under a shell or service that ignores the signal,
    # and on Windows, which has no such signal.
    mkfifo "$work/stdout"
    exec 8<>"$work/stdout" 9>"$work/stdout" 8<&-
    trap '' PIPE
    letter_codes >&9
    trap - PIPE
    exec 9>&-
    assert_write_error "Broken pipe"
}

@test "a reader that has gone: SIGPIPE ends the program, as any filter (Windows: a write error)" {
    # The signal must be at its default in the program even where the test
    # runner was started with it ignored. Windows has no such signal.
    if $windows; then
        default_pipe=(env)
    elif env --default-signal=PIPE true 2>/dev/null; then
        default_pipe=(env --default-signal=PIPE)
    elif perl -e 1 2>/dev/null; then
        default_pipe=(perl -e '$SIG{PIPE} = "DEFAULT"; exec { $ARGV[0] } @ARGV or die "$ARGV[0]: $!\n"')
    else
        skip_case "neither env --default-signal nor perl is here to reset SIGPIPE to its default"
    fi
    mkfifo "$work/stdout"
    exec 8<>"$work/stdout" 9>"$work/stdout" 8<&-
    status=0
    "${default_pipe[@]}" "${program[@]}" >&9 2>"$err" || status=$?
    exec 9>&-
    if $windows; then
        assert_write_error "Broken pipe"
    # A shell reports death by signal 13 (SIGPIPE) as 128 + 13.
    elif [ "$status" -ne 141 ] || [ -s "$err" ]; then
        echo "expected: status 141 (killed by SIGPIPE) and an empty stderr"
        show_run
        return 1
    fi
}

@test "a full pipe in non-blocking mode is waited for, then gets the whole table once" {
    # A parent may set O_NONBLOCK on a pipe it shares. The command in fill
    # sets it on its stdout, fills the pipe until a write would block, then
    # runs the program, which finds the pipe full. Under Wine the Windows
    # program sees a pipe that blocks, and the case still holds.
    if perl -e 'use Fcntl' 2>/dev/null; then
        fill=(perl -e 'use Fcntl; fcntl(STDOUT, F_SETFL, fcntl(STDOUT, F_GETFL, 0) | O_NONBLOCK) or die "fcntl: $!\n";
            for my $size (4096, 1) { 1 while syswrite STDOUT, "." x $size; $!{EAGAIN} or die "fill: $!\n" }
            exec { $ARGV[0] } @ARGV or die "$ARGV[0]: $!\n"')
    elif python3 -c 'import os' 2>/dev/null; then
        fill=(python3 -c 'import os, sys
os.set_blocking(1, False)
for size in 4096, 1:
    try:
        while True: os.write(1, b"." * size)
    except BlockingIOError: pass
os.execvp(sys.argv[1], sys.argv[1:])')
    else
        skip_case "neither perl nor python3 is here to make a pipe non-blocking"
    fi
    mkfifo "$work/stdout"
    exec 8<>"$work/stdout"
    "${fill[@]}" "${program[@]}" >"$work/stdout" 2>"$err" 3>&- &
    writer=$!
    # Drain the pipe once the program has had time to meet it full; one that
    # gives up ends before.
    for _ in 1 2 3 4; do
        kill -0 "$writer" 2>/dev/null || break
        sleep 0.05
    done
    exec 9<"$work/stdout" 8>&-
    tr -d . <&9 >"$out"
    exec 9<&-
    status=0
    wait "$writer" || status=$?
    assert_table
}
