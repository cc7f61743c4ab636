#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The check writes-windows of writes.cmake: the Windows program as README.md
# builds it, under Wine, whose writes to the program's standard output are cut
# short and made to fail by wine-faults.c (a ptrace tool: Wine writes through
# a descriptor of its own, and makes many other writes, which strace's fault
# injection would count), and with a reader that has gone. Each failure must
# leave a prefix of the CR LF table, status 1 and one message naming its
# reason as Linux does. Both programs of windows-faulty.cpp must fail. In the
# check's own folder, cleared first:
#
#   windows.bash SOURCE CMAKE
#
# It runs itself again, as "windows.bash cases PROGRAM.exe", inside one Wine
# server (cmake/wine-run.sh --around), which ends with it.
set -euo pipefail
me=writes-windows
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/checks/common.bash
. "$here/../common.bash"
wine_run=$letter_codes_top/cmake/wine-run.sh

if [ "$1" != cases ]; then
    src=$1
    PATH=$(dirname "$2"):$PATH
    find . -mindepth 1 -maxdepth 1 -exec rm -rf {} +
    work_tree_copy "$src" copy
    command=$(markdown_command "$src/README.md" "## Windows" "cmake ")
    [ -n "$command" ] || die "README.md has no command under \"## Windows\""
    echo "README.md, ## Windows: $command"
    (cd copy && eval "$command") >/dev/null
    program=$PWD/copy/build-windows/letter-codes.exe
    cc -O2 -Wall -Wextra -Werror -o wine-faults "$here/wine-faults.c"
    x86_64-w64-mingw32-g++ -O2 -Wall -Wextra -Werror -static -o copy/build-windows/windows-faulty.exe \
        "$here/windows-faulty.cpp"
    exec sh "$wine_run" --around "$program" bash "$0" cases "$program"
fi

program=$2
faulty=$(dirname "$program")/windows-faulty.exe
sed 's/$/\r/' "$letter_codes_top/tests/expected-table.txt" >table.txt
message="letter-codes: write error: "

# The cases under wine-faults: writes cut to at most MOST bytes (0: not cut), FAULTS as wine-faults takes
# them; the program must exit with STATUS, having written the table's first BYTES bytes ("all": the whole
# table), and print the message of REASON, or nothing for "-".
cases="key|name|most|faults|status|bytes|reason
whole|unhindered|0|-|0|all|-
short|writes cut to 7 bytes|7|-|0|all|-
once|cut to 100, the 2nd fails once (EIO): Wine says 100 were written, and the rest follows|100|2=EIO|0|all|-
eio|cut to 100, the 2nd and later fail (EIO)|100|2+=EIO|1|100|Input/output error
eintr|cut to 100, the 2nd interrupted (EINTR), the 3rd and later fail (EIO)|100|2=EINTR,3+=EIO|1|100|Input/output error
eagain|cut to 100, the 2nd would block (EAGAIN), the 3rd and later fail (ENOSPC)|100|2=EAGAIN,3+=ENOSPC|1|100|No space left on device
epipe|cut to 7, the 5th and later fail (EPIPE)|7|5+=EPIPE|1|28|Broken pipe
reset|a reset connection (ECONNRESET), to Wine a pipe whose reader has gone|0|1+=ECONNRESET|1|0|Broken pipe
efbig|a file too large (EFBIG), to Wine a failure of no kind|0|1+=EFBIG|1|0|Input/output error
ebadf|a closed descriptor (EBADF)|0|1+=EBADF|1|0|Bad file descriptor"

faults=()
fault() {
    echo "FAULT: $*"
    faults+=("$*")
}

# outcome NAME STATUS BYTES REASON: the last run (out, err, status) wrote the table's first BYTES bytes
# (all, or any number for "any"), exited with STATUS, and printed REASON's message as its one line on
# stderr (a CR LF line, as Windows writes it), or nothing for "-".
outcome() {
    local name=$1 want_status=$2 bytes=$3 reason=$4 wrong=()
    [ "$status" = "$want_status" ] || wrong+=("status $status, not $want_status")
    if [ "$bytes" != any ]; then
        [ "$bytes" != all ] || bytes=$(wc -c <table.txt)
        head -c "$bytes" table.txt >wanted
        same_table wanted out >table.diff ||
            wrong+=("the output is not the table's first $bytes bytes but $(wc -c <out) bytes (diff below)")
    fi
    if [ "$reason" != - ]; then
        [ "$(cat err; echo .)" = "$message$reason"$'\r\n.' ] || wrong+=("stderr is not the one line \"$message$reason\"")
    else
        [ ! -s err ] || wrong+=("stderr is not empty")
    fi
    if [ "${#wrong[@]}" = 0 ]; then
        echo "ok: $name"
        return
    fi
    fault "$name: $(IFS='|' && echo "${wrong[*]}")"
    [ "$bytes" = any ] || sed 's/^/  /' table.diff
    echo "  standard error:"
    cat -vet err | sed 's/^/    /'
}

# run_case KEY PROGRAM [ARGUMENT]: the case KEY of the table, PROGRAM run under wine-faults.
run_case() {
    local key=$1 row name most injected want_status bytes reason
    shift
    row=$(grep "^$key|" <<<"$cases") || die "no case $key"
    IFS='|' read -r _ name most injected want_status bytes reason <<<"$row"
    status=0
    ./wine-faults "$most" "$injected" sh "$wine_run" "$@" >out 2>err || status=$?
    outcome "$name" "$want_status" "$bytes" "$reason"
}

# reader_gone PROGRAM [ARGUMENT]: PROGRAM's output is a pipe whose reader has gone, SIGPIPE ignored (as
# under a shell or service that ignores it; Windows has no such signal), so the write itself fails.
reader_gone() {
    rm -f pipe && mkfifo pipe
    exec 8<>pipe 9>pipe 8<&-
    status=0
    (trap '' PIPE && exec sh "$wine_run" "$@" >&9 2>err) || status=$?
    exec 9>&-
    : >out
    outcome "a reader that has gone, SIGPIPE ignored" 1 any "Broken pipe"
}

# seen_to_fail KEY PROGRAM [ARGUMENT]: the case KEY finds PROGRAM at fault, as it must.
seen_to_fail() {
    local key=$1 before=${#faults[@]}
    shift
    if [ "$key" = reader-gone ]; then
        reader_gone "$@" >seen
    else
        run_case "$key" "$@" >seen
    fi
    if [ "${#faults[@]}" = "$before" ]; then
        fault "the case $key did not find $* at fault"
    else
        faults=("${faults[@]:0:before}")
        echo "seen to fail, $*: $(head -n 1 seen)"
    fi
}

while IFS='|' read -r key _; do
    [ "$key" = key ] || run_case "$key" "$program"
done <<<"$cases"
reader_gone "$program"

# Unhindered, each writes the whole table: so below, only the way it writes fails it.
run_case whole "$faulty" line-by-line
run_case whole "$faulty" one-call
# Printed a line at a time, a failed line leaves a hole, and the C runtime's errno names no true reason.
for key in once eio epipe reader-gone; do
    seen_to_fail "$key" "$faulty" line-by-line
done
# A program that takes a partial write for the whole.
seen_to_fail once "$faulty" one-call

if [ "${#faults[@]}" != 0 ]; then
    printf '%s\n' "The check failed:" "${faults[@]/#/  }"
    exit 1
fi
echo "every case passed"
