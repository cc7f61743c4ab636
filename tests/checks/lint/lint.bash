#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checks of lint.cmake, each also run once on a bad input that it must
# reject:
#
#   lint.bash manual-page SOURCE PAGE   the built page, read as a user does
#   lint.bash shellcheck SOURCE         every shell script of the work tree
#   lint.bash news SOURCE               NEWS.md, the version and the page agree, and
#                                       NEWS.md names the C libraries of the lock
#   lint.bash python SOURCE             every Python file of the work tree, through pyflakes
#   lint.bash jq SOURCE                 every jq program of the work tree compiles
#   lint.bash awk SOURCE                every awk program of the work tree compiles, under mawk and gawk
#   lint.bash readme-downloads SOURCE   README's download table names each target's files
#   lint.bash code-map SOURCE           MAINTAINING.md's map of the code names every tracked file
set -euo pipefail
check=$1 src=$2
me=$check
# shellcheck source=tools/common.bash
. "$src/tools/common.bash"
find . -mindepth 1 -maxdepth 1 -exec rm -rf {} +

# page_reads_well PAGE: man shows PAGE at 80 columns with no warning, the
# example's line for j as a terminal's tab stops put it, and each quoted
# message whole, in the quotes of the locale (curly in UTF-8).
page_reads_well() {
    local text line message
    if ! text=$(MANWIDTH=80 man -l "$1" 2>man.err) || [ -s man.err ]; then
        cat man.err >&2
        return 1
    fi
    line=$(grep 'j$' "$src/tests/expected-table.txt" | expand)
    grep -qx " *$line" <<<"$text" || { echo "$1: the example does not show: $line" >&2 && return 1; }
    text=$(tr -s ' \n' '  ' <<<"$text" | sed 's/[“”]/"/g')
    for message in "letter-codes: write error: " "No space left on device" "letter-codes: write error: Broken pipe"; do
        grep -qF "\"$message\"" <<<"$text" || { echo "$1: at 80 columns the page breaks: $message" >&2 && return 1; }
    done
}

# shell_scripts: the shell scripts of the work tree in the current folder,
# untracked ones too, by their name's ending or their first line.
shell_scripts() {
    local file first
    git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
        [ -f "$file" ] || continue
        first=
        IFS= read -r first <"$file" || true
        if [[ $file =~ \.(sh|bash|bats)$ || $first =~ ^'#!'.*[/\ ]((ba|da|k)?sh|bats)(\ |$) ]]; then
            printf '%s\0' "$file"
        fi
    done
}
# SC2016: perl and awk programs stand in single quotes; SC2094: the suite
# opens a FIFO for reading and writing at once.
lint_shell() {
    (cd "$1" && shell_scripts | xargs -0 -r shellcheck -x -e SC2016,SC2094)
}

# tracked_files ENDING: the files of the work tree in the current folder whose name ends in ENDING, untracked
# ones too, separated by NULs.
tracked_files() {
    git ls-files -z --cached --others --exclude-standard -- "*$1" | while IFS= read -r -d '' file; do
        [ ! -f "$file" ] || printf '%s\0' "$file"
    done
}
lint_python() {
    (cd "$1" && tracked_files .py | xargs -0 -r pyflakes3)
}
# lint_jq FOLDER: each jq program compiles, given an empty value for each $NAME it names (the --arg values its
# caller passes); jq runs it on null, where a program that expects input fails at run time (status 5), not
# at compile time (3).
lint_jq() {
    local file status=0 name arguments
    while IFS= read -r -d '' file; do
        arguments=()
        while read -r name; do
            [ "$name" = '$__loc__' ] || [ "$name" = '$ENV' ] || arguments+=(--arg "${name#$}" "")
        done < <(grep -v '^ *#' "$1/$file" | grep -o '\$[A-Za-z_][A-Za-z0-9_]*' | sort -u)
        jq -n -f "$1/$file" "${arguments[@]}" >/dev/null 2>"jq.err" && continue
        [ $? = 5 ] && continue
        echo "$file does not compile:" >&2
        cat jq.err >&2
        status=1
    done < <(cd "$1" && tracked_files .jq)
    return "$status"
}

# lint_awk FOLDER: each awk program (FILE.awk) compiles under mawk, Debian's awk, and under gawk where it is
# installed; each is parsed, not run (mawk -W dump, gawk --pretty-print), as most need their caller's -v.
lint_awk() {
    local file status=0
    while IFS= read -r -d '' file; do
        mawk -W dump -f "$1/$file" >/dev/null 2>awk.err ||
            { echo "$file does not compile under mawk:" >&2 && cat awk.err >&2 && status=1; }
        ! command -v gawk >/dev/null || gawk --pretty-print=/dev/null -f "$1/$file" 2>awk.err ||
            { echo "$file does not compile under gawk:" >&2 && cat awk.err >&2 && status=1; }
    done < <(cd "$1" && tracked_files .awk)
    return "$status"
}

# downloads_agree README: the table under README's "## Download" names, for each target of
# cmake/release-targets.txt (read by its columns' names), its archive, and its .deb's and .rpm's architecture
# (as a file's name, or alone in backquotes); and no archive of a target the table does not have.
downloads_agree() {
    local table status=0 target deb_arch rpm_arch archive named targets
    table=$(awk '{ sub(/\r$/, "") } /^## / { on = $0 == "## Download" } on && /^\|/' "$1")
    while IFS=$'\t' read -r target deb_arch rpm_arch; do
        archive=letter-codes-VERSION-$target.tar.gz
        [[ $target != windows-* ]] || archive=letter-codes-VERSION-$target.zip
        grep -qF "\`$archive\`" <<<"$table" || { echo "$1: the download table names no $archive" >&2; status=1; }
        if [ "$deb_arch" != - ] && ! grep -qF -e "\`$deb_arch\`" -e "\`letter-codes_VERSION_$deb_arch.deb\`" <<<"$table"
        then
            echo "$1: the download table names no .deb of $deb_arch, that of $target" >&2
            status=1
        fi
        if [ "$rpm_arch" != - ] &&
            ! grep -qF -e "\`$rpm_arch\`" -e "\`letter-codes-VERSION-REVISION.$rpm_arch.rpm\`" <<<"$table"; then
            echo "$1: the download table names no .rpm of $rpm_arch, that of $target" >&2
            status=1
        fi
    done < <(release_targets all target deb-arch rpm-arch)
    targets=$(release_targets all target)
    while read -r named; do
        named=${named#letter-codes-VERSION-}
        grep -qxF "${named%%.*}" <<<"$targets" ||
            { echo "$1: the download table names $named, of no target" >&2; status=1; }
    done < <(grep -o 'letter-codes-VERSION-[a-z0-9_]*-[a-z0-9_]*\.\(tar\.gz\|zip\)' <<<"$table" | sort -u)
    return "$status"
}

# news_agrees CMAKELISTS NEWS PAGE: NEWS's newest heading is "## VERSION (DATE)", VERSION that of project(),
# or "## VERSION-REVISION (DATE)", a package revision (2 or more) whose heading follows that of the one before
# it (VERSION's own for 2), as cmake/packaging-version.cmake's rule reads it; the page's .TH date is that of
# VERSION's own heading.
news_agrees() {
    local facts version revision release headings heading before date
    facts=$(release_versions "$1" "$2" && echo "$version $revision $release") || return 1
    read -r version revision release <<<"$facts"
    mapfile -t headings < <(sed -n 's/\r$//; /^## /p' "$2")
    heading=${headings[0]}
    if ! [[ $heading =~ ^'## '"$release"' ('([0-9]{4}-[0-9]{2}-[0-9]{2})')'$ ]] || ! date -d "${BASH_REMATCH[1]}" >/dev/null
    then
        echo "$2: the newest heading is \"$heading\", not \"## $release (YYYY-MM-DD)\" with the release's date" >&2
        return 1
    fi
    if [ "$revision" != 1 ]; then
        before=$version
        [ "$revision" = 2 ] || before=$version-$((revision - 1))
        if [[ ${headings[1]:-} != "## $before ("* ]]; then
            echo "$2: the heading after \"$heading\" is \"${headings[1]:-}\", not that of $before" >&2
            return 1
        fi
    fi
    date=$(printf '%s\n' "${headings[@]}" | sed -n "s/^## ${version//./\\.} (\(.*\))\$/\1/p" | head -n 1)
    [ "$(awk '$1 == ".TH" { print $4; exit }' "$3")" = "$date" ] && return
    echo "$3: the .TH date is not NEWS.md's $date, that of $version" >&2
    return 1
}

# map_names_files SOURCE MAINTAINING: MAINTAINING's map of the code names every file of SOURCE's work tree (awk
# program code-map.awk); else it names those it lacks.
map_names_files() {
    local unnamed
    unnamed=$(git -C "$1" ls-files --cached --others --exclude-standard |
        awk -f "$src/tests/checks/lint/code-map.awk" - "$2") || return
    [ -z "$unnamed" ] && return
    echo "$2: the map of the code does not name: $(paste -sd' ' <<<"$unnamed")" >&2
    return 1
}

case $check in
manual-page)
    page_reads_well "$3"
    sed 's/\\%//g' "$3" >unmarked.1
    ! page_reads_well unmarked.1 2>/dev/null || die "a page that hyphenates a message, unmarked.1, passed"
    ;;
shellcheck)
    lint_shell "$src"
    mkdir fault
    git -C fault init -q
    { echo '#!/bin/sh' && cat "$src/tests/checks/lint/shellcheck-fault.txt"; } >fault/fault
    ! lint_shell fault >/dev/null || die "shellcheck passed fault/fault"
    ;;
news)
    news_agrees "$src/CMakeLists.txt" "$src/NEWS.md" "$src/letter-codes.1.in"
    sed '0,/^## [0-9]/s/^## [0-9]*/## 0/' "$src/NEWS.md" >NEWS.md
    ! news_agrees "$src/CMakeLists.txt" NEWS.md "$src/letter-codes.1.in" 2>/dev/null ||
        die "a NEWS.md whose newest heading names another version passed"
    # A package revision of the newest entry (its own heading first, as tools/make-revision writes it) passes;
    # one that skips a revision does not, nor one whose revision is no whole number.
    release_versions "$src/CMakeLists.txt" "$src/NEWS.md"
    for next in "$((revision + 1))" "$((revision + 2))" rc-3; do
        { printf '## %s-%s (2099-01-01)\n\n' "$version" "$next" && cat "$src/NEWS.md"; } >"NEWS-$next.md"
    done
    news_agrees "$src/CMakeLists.txt" "NEWS-$((revision + 2)).md" "$src/letter-codes.1.in" 2>/dev/null &&
        die "a NEWS.md whose newest heading skips a package revision passed"
    news_agrees "$src/CMakeLists.txt" NEWS-rc-3.md "$src/letter-codes.1.in" 2>/dev/null &&
        die "a NEWS.md whose newest heading is for $version-rc-3 passed"
    news_agrees "$src/CMakeLists.txt" "NEWS-$((revision + 1)).md" "$src/letter-codes.1.in" ||
        die "a NEWS.md with the next package revision's heading on top did not pass (above)"
    # The newest entry names the C library of each processor as cmake/release-lock.txt gives it; not one
    # that names other revisions (a 0 after each Debian security update's number), nor one silent on a processor that falls
    # back (the first processor of the lock's that does, as a word, taken out).
    news_names_lock "$src/NEWS.md" || die "NEWS.md does not say what cmake/release-lock.txt gives (above)"
    sed -E 's/(\+deb[0-9]+u[0-9]+)/\10/g' "$src/NEWS.md" >NEWS-revision.md
    ! news_names_lock NEWS-revision.md 2>/dev/null || die "a NEWS.md that names other glibc revisions passed"
    fallback=$(release_lock "" deb-arch debian | awk -F'\t' '$2 != 13 { print $1; exit }')
    if [ -n "$fallback" ]; then
        processor=$(release_targets linux deb-arch target | awk -F'\t' -v arch="$fallback" '$1 == arch { print $2 }')
        processor=${processor#linux-}
        sed -E "s/(^|[^[:alnum:]])$processor([^[:alnum:]]|\$)/\1\2/g" "$src/NEWS.md" >NEWS-fallback.md
        ! news_names_lock NEWS-fallback.md 2>/dev/null ||
            die "a NEWS.md that does not name $processor, which falls back to Debian 12's C library, passed"
    fi
    ;;
python)
    lint_python "$src"
    mkdir fault
    git -C fault init -q
    printf 'import sys\nprint(sys.argv, undefined_name)\n' >fault/fault.py
    ! lint_python fault >/dev/null || die "pyflakes passed fault/fault.py, which names an undefined name"
    ;;
jq)
    lint_jq "$src"
    mkdir fault
    git -C fault init -q
    printf '# A filter whose parenthesis is not closed.\n[.[] | select(.kind == $kind)\n' >fault/fault.jq
    ! lint_jq fault 2>/dev/null || die "a jq program that does not compile, fault/fault.jq, passed"
    ;;
awk)
    lint_awk "$src"
    mkdir fault
    git -C fault init -q
    printf '# A rule whose brace is not closed.\n$1 == "x" { count++\n' >fault/fault.awk
    ! lint_awk fault 2>/dev/null || die "an awk program that does not compile, fault/fault.awk, passed"
    ;;
code-map)
    map_names_files "$src" "$src/MAINTAINING.md"
    # The map without main.cpp's line, and with the name of the tests' CMakeLists.txt shortened to one that three
    # files share.
    sed -e '/^- `main\.cpp`/d' -e 's/^- `tests\/CMakeLists\.txt`/- `CMakeLists.txt`/' "$src/MAINTAINING.md" >MAINTAINING.md
    unnamed=$(map_names_files "$src" MAINTAINING.md 2>&1) && die "a map without main.cpp passed"
    if ! grep -q ' main\.cpp' <<<"$unnamed" || ! grep -q ' tests/CMakeLists\.txt' <<<"$unnamed"; then
        die "a map without main.cpp and tests/CMakeLists.txt did not name both as missing: $unnamed"
    fi
    ;;
readme-downloads)
    downloads_agree "$src/README.md"
    # The README without its riscv64 line, and with an archive of a target there is not.
    sed '/linux-riscv64\.tar\.gz/d; s/linux-s390x\.tar\.gz/linux-s391x.tar.gz/' "$src/README.md" >README.md
    ! downloads_agree README.md 2>/dev/null || die "a README.md without riscv64's download, and with s391x's, passed"
    ;;
*) die "no such check: $check" ;;
esac
