#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checks of writes.cmake: how the program's table reaches its output
# when writes are interrupted, cut short or fail, seen through strace's
# fault injection (strace skips an injected call, so the injection itself
# loses no data), a terminal, and a full non-blocking pipe whose reader
# comes late. In the check's own folder, cleared first:
#
#   writes.bash built SOURCE CMAKE   the program as the README builds it, in a copy of
#                                    the work tree, also with short writes and one that
#                                    writes nothing (LD_PRELOAD);
#                                    one-write.c's program must fail
#   writes.bash released DIST TARGET the static program of DIST's archive for TARGET, this machine's
#
# As root, the program runs as nobody.
set -euo pipefail
check=$1
me=writes-$check
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/checks/common.bash
. "$here/../common.bash"
find . -mindepth 1 -maxdepth 1 -exec rm -rf {} +
# What nobody reads or runs below is made readable by others.
umask 022
table=$letter_codes_top/tests/expected-table.txt
message="letter-codes: write error: Input/output error"
# How late the reader of a full pipe comes: well past a wait that gives up
# after a second or two.
late=4

# The cases run in a scratch folder that nobody may use, under /tmp, whose
# path has no space for strace's -E. What nobody runs is copied there: the
# work tree may be in a folder that only root may enter (root's home, say).
scratch=$(mktemp -d /tmp/letter-codes-writes.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
cp "$here/on-terminal.py" "$scratch/on-terminal.py"
# Root's own folders on PATH (such as under /root) may be closed to nobody,
# who gets the system's.
as=()
if [ "$(id -u)" = 0 ]; then
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups env PATH=/usr/local/bin:/usr/bin:/bin)
fi
mkdir "$scratch/work"
[ "${#as[@]}" = 0 ] || chown 65534:65534 "$scratch/work"

faults=()
fault() {
    echo "FAULT: $*"
    faults+=("$*")
}

# outcome NAME STATUS PREFIX [MESSAGE]: the last run (run.out, run.err, its
# status) wrote the table's first PREFIX bytes (all when PREFIX is "all"),
# exited with STATUS, and printed MESSAGE on stderr as its one line, or
# nothing without MESSAGE.
outcome() {
    local name=$1 want_status=$2 prefix=$3 want_err=${4:-}
    local out=$scratch/work/run.out err=$scratch/work/run.err
    [ "$prefix" != all ] || prefix=$(wc -c <"$table")
    local wrong=()
    [ "$status" = "$want_status" ] || wrong+=("status $status, not $want_status")
    head -c "$prefix" "$table" >"$scratch/wanted"
    same_table "$scratch/wanted" "$out" >"$scratch/table.diff" ||
        wrong+=("the output is not the table's first $prefix bytes but $(wc -c <"$out") bytes (diff below)")
    if [ -n "$want_err" ]; then
        [ "$(cat "$err"; echo .)" = "$want_err"$'\n.' ] || wrong+=("stderr is not the one line \"$want_err\"")
    else
        [ ! -s "$err" ] || wrong+=("stderr is not empty")
    fi
    if [ "${#wrong[@]}" = 0 ]; then
        echo "ok: $name"
        return
    fi
    fault "$name: $(IFS='|' && echo "${wrong[*]}")"
    sed 's/^/  /' "$scratch/table.diff"
    echo "  standard error:"
    sed 's/^/    /' "$err" 2>/dev/null || true
    echo "  strace:"
    sed 's/^/    /' "$scratch/work/strace.log" 2>/dev/null || true
}

# fresh: no file of the last run is left, so that the next makes its own.
fresh() {
    rm -f "$scratch/work/run.out" "$scratch/work/run.err" "$scratch/work/strace.log" "$scratch/work/pipe"
}

# traced INJECTION [ENV=VALUE...] -- : runs the program under strace, which
# makes its write(2) calls fail as INJECTION says ("" for none), with stdout
# on a file, and sets status.
traced() {
    local injection=$1
    shift
    fresh
    local options=(-f -o "$scratch/work/strace.log" -e trace=write)
    [ -z "$injection" ] || options+=(-e "inject=write:$injection")
    while [ "$1" != -- ]; do
        options+=(-E "$1")
        shift
    done
    shift
    status=0
    (cd "$scratch/work" && "${as[@]}" strace "${options[@]}" "$program" >run.out 2>run.err) || status=$?
}
# on_terminal INJECTION [ENV=VALUE...] -- : the same with stdout on a terminal.
on_terminal() {
    local injection=$1
    shift
    fresh
    local options=(-f -o "$scratch/work/strace.log" -e trace=write -e "inject=write:$injection")
    while [ "$1" != -- ]; do
        options+=(-E "$1")
        shift
    done
    status=0
    (cd "$scratch/work" && "${as[@]}" python3 "$scratch/on-terminal.py" run.out run.err \
        strace "${options[@]}" "$program") || status=$?
}

# late_reader: the program's stdout is a non-blocking pipe, full when it
# starts; the reader comes $late seconds later, and drains it.
late_reader() {
    local fifo=$scratch/work/pipe writer
    fresh
    (cd "$scratch/work" && "${as[@]}" mkfifo pipe)
    exec 8<>"$fifo"
    "${as[@]}" python3 -c 'import os, sys
os.set_blocking(1, False)
for size in 4096, 1:
    try:
        while True:
            os.write(1, b"." * size)
    except BlockingIOError:
        pass
os.execv(sys.argv[1], sys.argv[1:])' "$program" >"$fifo" 2>"$scratch/work/run.err" &
    writer=$!
    sleep "$late"
    exec 9<"$fifo" 8>&-
    tr -d . <&9 >"$scratch/work/run.out"
    exec 9<&-
    status=0
    wait "$writer" || status=$?
}

# seen_to_fail WHAT RUN...: after RUN, the case of a whole table with status
# 0 finds $program at fault, as it must.
seen_to_fail() {
    local what=$1 before=${#faults[@]}
    shift
    "$@"
    outcome "$what" 0 all >"$scratch/seen"
    if [ "${#faults[@]}" = "$before" ]; then
        fault "not seen to fail on $what: $program"
    else
        faults=("${faults[@]:0:before}")
        echo "seen to fail on $what: $(head -n 1 "$scratch/seen")"
    fi
}

# cases: every case for $program; with "short", also those that need writes
# cut short, through the LD_PRELOAD library $shim. strace fails the Nth
# write(2) of any descriptor, so only the first failure on stdout is
# injected (the next is the message): a program that goes on writing after
# it shows more than a prefix.
cases() {
    local short=$1
    traced "" --
    outcome "no fault: the table in one write(2)" 0 all
    writes=$(grep -c '^[0-9]* *write(1,' "$scratch/work/strace.log" || true)
    [ "$writes" = 1 ] || fault "no fault: $writes write(2) calls, not one"
    traced error=EINTR:when=1 --
    outcome "1st write interrupted (EINTR)" 0 all
    traced error=EINTR:when=1..2 --
    outcome "1st and 2nd writes interrupted (EINTR)" 0 all
    on_terminal error=EIO:when=1 --
    outcome "on a terminal, the 1st write fails" 1 0 "$message"
    late_reader
    outcome "a full non-blocking pipe, its reader $late s late" 0 all
    [ "$short" = short ] || return 0

    # Writes of at most 100 bytes: the table (335) takes four.
    local preload=LD_PRELOAD=$shim
    traced "" "$preload" --
    outcome "short writes go on where they stopped" 0 all
    writes=$(grep -c '^[0-9]* *write(1,' "$scratch/work/strace.log" || true)
    [ "$writes" = 4 ] || fault "short writes: $writes write(2) calls, not four (at most 100 bytes each)"
    traced error=EINTR:when=2 "$preload" --
    outcome "short writes, the 2nd interrupted (EINTR)" 0 all
    traced error=EINTR:when=1..2 "$preload" --
    outcome "short writes, the 1st and 2nd interrupted (EINTR)" 0 all
    on_terminal error=EIO:when=1 "$preload" --
    outcome "on a terminal, short writes, the 1st fails" 1 0 "$message"
    on_terminal error=EIO:when=2 "$preload" --
    outcome "on a terminal, short writes, the 2nd fails" 1 100 "$message"
    on_terminal error=EIO:when=3 "$preload" --
    outcome "on a terminal, short writes, the 3rd fails" 1 200 "$message"
    traced "" "$preload" LETTER_CODES_CLOSE_FAILS=1 --
    outcome "the whole table written, closing the output fails" 1 all "$message"
    # A write that writes nothing is a full device: no endless retry, no success.
    traced "" "$preload" LETTER_CODES_WRITE_NOTHING=2 --
    outcome "short writes, the 2nd writes nothing" 1 100 "letter-codes: write error: No space left on device"
}

case $check in
built)
    src=$2
    PATH=$(dirname "$3"):$PATH
    work_tree_copy "$src" copy
    command=$(markdown_command "$src/README.md" "## Build and run" "cmake ")
    [ -n "$command" ] || die "README.md has no command under \"## Build and run\""
    echo "README.md, ## Build and run: $command"
    (cd copy && eval "$command") >/dev/null
    linkage=$(elf_fact copy/build/letter-codes linkage)
    [ "$linkage" = dynamic ] ||
        die "the README's program is not linked dynamically, so LD_PRELOAD cannot cut its writes short"
    program=$scratch/letter-codes shim=$scratch/short-writes.so
    cp copy/build/letter-codes "$program"
    cc -shared -fPIC -O2 -Wall -Wextra -Werror -o "$shim" "$here/short-writes.c"
    cases short

    # Seen to fail: a program that makes one write(2) and stops there.
    program=$scratch/one-write
    cp "$table" "$scratch/table"
    cc -O2 -Wall -Wextra -Werror -o "$program" "$here/one-write.c"
    # Unhindered, it writes the whole table: so below, only the write it leaves unfinished fails it.
    traced "" "LETTER_CODES_TABLE=$scratch/table" --
    outcome "one-write, unhindered: the whole table" 0 all
    seen_to_fail "an interrupted write" traced error=EINTR:when=1 "LETTER_CODES_TABLE=$scratch/table" --
    seen_to_fail "a short write" traced "" "LETTER_CODES_TABLE=$scratch/table" "LD_PRELOAD=$shim" --
    ;;
released)
    dist=$2 target=$3
    archive=$(find "$dist" -maxdepth 1 -name "letter-codes-*-$target.tar.gz")
    [ -n "$archive" ] || die "$dist has no archive for this machine ($target)"
    tar -xzf "$archive" -C "$scratch"
    program=$(find "$scratch" -path '*/bin/letter-codes' -type f)
    linkage=$(elf_fact "$program" linkage)
    [ "$linkage" != dynamic ] || die "$program is not static"
    cases ""
    ;;
*) die "no such check: $check" ;;
esac

if [ "${#faults[@]}" != 0 ]; then
    printf '%s\n' "The check failed:" "${faults[@]/#/  }"
    exit 1
fi
echo "every case passed"
