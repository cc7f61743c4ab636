# SPDX-License-Identifier: MIT
# Shell functions shared by tools/ and the checks in tests/checks, sourced from bash.
# The caller sets "me", the name that its messages start with.

# die MESSAGE...: says what went wrong, on stderr, and stops.
die() {
    echo "${me:-letter-codes}: $*" >&2
    exit 1
}

letter_codes_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# ended STATUS: how a command that exited with STATUS ended, for a message: "signal SIGNAME" for 128 + a
# signal's number (as the shell gives a command ended by a signal), else "status STATUS".
ended() {
    local name
    if [ "$1" -gt 128 ] && name=$(kill -l "$(($1 - 128))" 2>/dev/null); then
        echo "signal SIG$name"
    else
        echo "status $1"
    fi
}

# name_failures: from now on, a command whose failure stops the script (set -e), in a function or a
# subshell too, is named on stderr with its line and how it ended, so that no failure is silent.
name_failures() {
    set -o errtrace
    trap 'failed_command $? "$LINENO" "$BASH_COMMAND"' ERR
}
# failed_command STATUS LINE COMMAND: name_failures' message, where the failure stops the shell: not in a
# command substitution, where bash turns set -e off and the caller decides.
failed_command() {
    [[ $- == *e* ]] || return 0
    echo "${me:-letter-codes}: line $2: $3: $(ended "$1")" >&2
}

# forwarding_signals COMMAND...: COMMAND, run in the background and waited for until it ends, its status left
# in forwarded_status (a failing return would be named by name_failures as this function's); a SIGINT or SIGTERM this shell gets goes on to it and to its children (unshare --fork ignores both
# while it waits, but for its child), so that what it started ends as it would, cleaning up first.
forwarding_signals() {
    local pid status
    "$@" &
    pid=$!
    # shellcheck disable=SC2064 # the command's id, now
    trap "signal_process_and_children $pid TERM" TERM
    # shellcheck disable=SC2064
    trap "signal_process_and_children $pid INT" INT
    while :; do
        status=0
        wait "$pid" || status=$?
        kill -0 "$pid" 2>/dev/null || break
    done
    trap - INT TERM
    # shellcheck disable=SC2034 # read by the caller
    forwarded_status=$status
}
# signal_process_and_children PID SIGNAL: SIGNAL to PID and to each child of it.
signal_process_and_children() {
    local children
    children=$(cat "/proc/$1/task/$1/children" 2>/dev/null) || children=''
    # shellcheck disable=SC2086 # one id a word
    kill "-$2" "$1" $children 2>/dev/null || true
}

# table_rows TABLE PATTERN COLUMN...: the named columns (as the first line of TABLE, a file of cmake/, or any
# file given by its absolute path, that is no comment names them) of each row whose first column is all of
# PATTERN, an awk pattern, separated by tabs. The table's columns are separated by spaces; the last is the rest
# of the line, spaces and all. A column that the table does not have is named on stderr, and no row is printed.
table_rows() {
    local table=$1 pattern=$2 rows file
    shift 2
    file=$letter_codes_top/cmake/$table
    if [[ $table = /* ]]; then file=$table; else table=cmake/$table; fi
    rows=$(tr -d '\r' <"$file" | awk -v table="$table" -v pattern="^($pattern)$" \
        -v wanted="$*" -f "$letter_codes_top/tools/table-rows.awk") || die "$rows"
    [ -z "$rows" ] || printf '%s\n' "$rows"
}

# elf_facts PROGRAM: the facts of the ELF program PROGRAM, "NAME: VALUE" a line, as cmake/elf-facts.cmake (the
# one reader of ELF programs, which the build's static-pie test uses too) names and reads them; fails, with
# readelf's message, where PROGRAM is no ELF program.
elf_facts() { cmake -DPROGRAM="$1" -P "$letter_codes_top/cmake/elf-facts.cmake"; }

# elf_fact PROGRAM NAME: the fact NAME (machine, class, byte-order, type, linkage, interpreter, needed, relro,
# bind-now, stack, properties, symbols) of the ELF program PROGRAM, as elf_facts reads it.
elf_fact() {
    local facts
    facts=$(elf_facts "$1" 2>&1) || { echo "$facts" >&2 && return 1; }
    fact_value "$2" <<<"$facts"
}

# fact_value NAME: the value of the line "NAME: VALUE" on stdin, elf_facts' output; fails, naming NAME, where
# there is none.
fact_value() {
    awk -v name="$1" 'index($0, name ": ") == 1 { print substr($0, length(name) + 3); found = 1 }
        END { if (!found) { print "elf-facts.cmake names no fact " name > "/dev/stderr"; exit 1 } }'
}

# release_targets SYSTEM COLUMN...: the named columns of cmake/release-targets.txt of each row for SYSTEM
# (linux, windows, or all), as read by
#   while IFS=$'\t' read -r target deb_arch; do ...; done < <(release_targets linux target deb-arch)
release_targets() {
    local system=$1
    shift
    [ "$system" != all ] || system='[^-]*'
    table_rows release-targets.txt "$system-.*" "$@"
}

# release_lock DEB-ARCH COLUMN...: the named columns of cmake/release-lock.txt, the Debian packages that
# each Linux target's sysroot is made of (and, as DEB-ARCH "source", the files of their C library's source),
# of each row of DEB-ARCH (every row for an empty DEB-ARCH), as release_targets gives them.
release_lock() {
    local arch=${1:-.*}
    shift
    table_rows release-lock.txt "$arch" "$@"
}

# build_root_key: the SHA-256 of the lock's rows of the build root (deb-arch "root"), which name its packages,
# versions and files: the build root's name in the cache (tools/build-root) and in the build record.
build_root_key() {
    release_lock root package version sha256 | sha256sum | cut -c1-64
}

# table_columns FILE COLUMN...: the named columns of each row of FILE, a table of tab-separated columns whose
# first line names them, separated by tabs, read as release_targets' rows are. A column that FILE does not
# have stops the caller, naming it.
table_columns() {
    local file=$1 rows
    shift
    rows=$(awk -F'\t' -v wanted="$*" -v file="$file" 'NR == 1 {
            for (i = 1; i <= NF; i++) index_of[$i] = i
            count = split(wanted, names, " ")
            for (j = 1; j <= count; j++) if (!(names[j] in index_of)) { print file " has no column " names[j]; exit 2 }
            next
        }
        { line = ""; for (j = 1; j <= count; j++) line = line (j > 1 ? "\t" : "") $index_of[names[j]]; print line }' \
        "$file") || die "${rows:-cannot read $file}"
    [ -z "$rows" ] || printf '%s\n' "$rows"
}

# sysroot_packages SYSROOT COLUMN...: the packages unpacked into SYSROOT (tools/make-sysroot), by the columns of
# SYSROOT/letter-codes-sysroot.txt: package (NAME:ARCH), version, source, source-version.
sysroot_packages() {
    local sysroot=$1
    shift
    table_columns "$sysroot/letter-codes-sysroot.txt" "$@"
}

# sysroot_release SYSROOT COLUMN...: the Debian release whose C library SYSROOT holds, by the columns of
# SYSROOT/letter-codes-sysroot-release.txt: number, codename, why (why Debian 13's was not taken; empty for it).
sysroot_release() {
    local sysroot=$1
    shift
    table_columns "$sysroot/letter-codes-sysroot-release.txt" "$@"
}

# project_version [FILE]: the VERSION in project() of FILE, by default letter-codes' CMakeLists.txt, as
# cmake/packaging-version.cmake reads it.
project_version() {
    cmake -D LETTER_CODES_CMAKELISTS="${1:-$letter_codes_top/CMakeLists.txt}" \
        -P "$letter_codes_top/cmake/packaging-version.cmake" | sed -n 's/^version=//p'
}

# release_versions [CMAKELISTS NEWS]: sets the caller's version (project()'s), revision (1, or REVISION of a
# package revision), release (VERSION, or VERSION-REVISION, as the release's files are named), newest_date (the
# DATE of NEWS's newest heading) and earlier_date (that of the heading below it, empty where there is none) from
# CMAKELISTS and NEWS, by default letter-codes' CMakeLists.txt and NEWS.md, by cmake/packaging-version.cmake's
# rule, which the configure applies too. A NEWS whose newest heading is not for project()'s version, or whose
# two newest headings are not dated YYYY-MM-DD, stops the caller, naming the heading.
# shellcheck disable=SC2034
release_versions() {
    local facts
    facts=$(cmake -D LETTER_CODES_CMAKELISTS="${1:-$letter_codes_top/CMakeLists.txt}" \
        -D LETTER_CODES_NEWS="${2:-$letter_codes_top/NEWS.md}" -P "$letter_codes_top/cmake/packaging-version.cmake" \
        2>&1) || die "$facts"
    version=$(sed -n 's/^version=//p' <<<"$facts")
    revision=$(sed -n 's/^revision=//p' <<<"$facts")
    release=$(sed -n 's/^release=//p' <<<"$facts")
    newest_date=$(sed -n 's/^newest_date=//p' <<<"$facts")
    earlier_date=$(sed -n 's/^earlier_date=//p' <<<"$facts")
}

# project_homepage [FILE]: the HOMEPAGE_URL in project() of FILE, by default letter-codes' CMakeLists.txt.
project_homepage() {
    tr -d '\r' <"${1:-$letter_codes_top/CMakeLists.txt}" |
        sed -n '/^project(letter-codes/,/)/s/^ *HOMEPAGE_URL \([^ ]*\)$/\1/p'
}

# packaging_vendor: who makes the packages, CPACK_PACKAGE_VENDOR in cmake/packaging.cmake, which the SPDX
# document names too.
packaging_vendor() {
    tr -d '\r' <"$letter_codes_top/cmake/packaging.cmake" | sed -n 's/^set(CPACK_PACKAGE_VENDOR "\(.*\)")$/\1/p'
}

# dsc_files DSC COLUMN...: the files that the Debian source package's DSC names in its Checksums-Sha256 field,
# one a line, by the named columns sha256, size and file, separated by tabs.
dsc_files() {
    local dsc=$1
    shift
    awk -v wanted="$*" 'BEGIN { count = split(wanted, names, " ") }
        /^Checksums-Sha256:/ { on = 1; next } on && !/^ / { on = 0 }
        on { value["sha256"] = $1; value["size"] = $2; value["file"] = $3; line = ""
            for (j = 1; j <= count; j++) line = line (j > 1 ? "\t" : "") value[names[j]]
            print line }' "$dsc"
}

# record_value RECORD FIELD: the value of a one-line field of the build record RECORD
# (letter-codes-VERSION.buildinfo, written by tools/release-record).
record_value() {
    sed -n "s/^$2: //p" "$1"
}

# record_items RECORD FIELD: each line of a field of RECORD whose value is a list (Installed-Build-Depends,
# Sysroot-Packages, Sysroot-Fallbacks...), without its leading space and ending comma.
record_items() {
    awk -v field="$2:" '$1 == field { on = 1; next } on && /^ / { sub(/^ /, ""); sub(/,$/, ""); print; next }
        { on = 0 }' "$1"
}

# work_tree_copy SOURCE DEST: makes DEST a fresh Git repository whose one commit holds SOURCE's work tree
# as it is, ignored files left out, with HEAD's committer time, so that a copy of a clean tree dates its
# release as HEAD does. Nothing in SOURCE is written.
work_tree_copy() {
    local source dest=$2 epoch
    source=$(cd "$1" && pwd)
    epoch=$(git -C "$source" log -1 --format=%ct HEAD)
    mkdir -p "$dest"
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        (cd "$source" && while IFS= read -r -d '' file; do
            # A file deleted but not yet staged is still listed as cached.
            [ -e "$file" ] || [ -L "$file" ] && printf '%s\0' "$file"
        done) |
        tar --create --file=- --directory="$source" --null --no-recursion --files-from=- |
        tar --extract --file=- --directory="$dest"
    (
        cd "$dest" || exit
        git init -q
        git add -A
        GIT_AUTHOR_NAME=letter-codes GIT_AUTHOR_EMAIL=letter-codes@localhost \
            GIT_COMMITTER_NAME=letter-codes GIT_COMMITTER_EMAIL=letter-codes@localhost \
            GIT_AUTHOR_DATE="@$epoch +0000" GIT_COMMITTER_DATE="@$epoch +0000" \
            git -c commit.gpgsign=false commit -q --no-verify -m "work tree of $source"
    )
}

# markdown_command FILE HEADING [START]: the first line of the first code block under the heading (the
# whole heading line, "## Test" say) in FILE, or of the first whose first line starts with START.
markdown_command() {
    awk -v heading="$2" -v start="${3:-}" '{ sub(/\r$/, "") } /^```/ { block = !block; first = block; next }
        !block && /^#/ { section = $0 }
        first { first = 0; if (section == heading && substr($0, 1, length(start)) == start) { print; exit } }' "$1"
}

# markdown_block FILE HEADING [START]: every line of that code block (see markdown_command).
markdown_block() {
    awk -v heading="$2" -v start="${3:-}" '{ sub(/\r$/, "") }
        /^```/ { if (taking) exit; block = !block; first = block; next }
        !block && /^#/ { section = $0 }
        first { first = 0; taking = section == heading && substr($0, 1, length(start)) == start }
        taking' "$1"
}

# remove_wine_server_folder PREFIX: stops the Wine server of PREFIX, which still exists, and removes the
# folder it leaves behind in /tmp (see cmake/wine-run.sh --end).
remove_wine_server_folder() {
    [ -d "$1" ] || return 0
    WINEPREFIX=$1 "$letter_codes_top/cmake/wine-run.sh" --end
}

# usr_twin NAME MERGED: sets the caller's variable twin to NAME's other name where NAME's top folder (bin, or
# usr/bin, say) is one of MERGED, " bin lib ", whose /TOP is a link to /usr/TOP; else to nothing.
usr_twin() {
    local path=${1#/usr} top
    top=${path#/}
    top=${top%%/*}
    twin=
    if [[ $2 == *" $top "* ]]; then
        if [ "$path" = "$1" ]; then twin=/usr$1; else twin=$path; fi
    fi
}

# package_owners FILE...: the Debian packages of this system that hold each FILE (an absolute name), as lines "FILE<TAB>PACKAGE",
# one for each package, PACKAGE as dpkg names it (NAME, or NAME:ARCH where several architectures may hold it),
# or one line "FILE<TAB>", PACKAGE empty, for a FILE of no package; read as
#   while IFS=$'\t' read -r file package; do ...; done < <(package_owners FILE...)
# dpkg knows a file by the name its package gave it: where /bin, /sbin or /lib... is a link to its /usr twin, a
# file under either is asked for by both names. A link that no package holds (an alternative, say) counts by
# the file it leads to. dpkg's lines on a diversion name no owner.
package_owners() {
    [ $# -gt 0 ] || return 0
    local merged=' ' top name twin packages package i line
    local -a asked=("$@") leads_to names=() list
    local -A held=() seen
    for top in bin sbin lib lib32 lib64 libx32; do
        [ "$(realpath -q "/$top")" != "/usr/$top" ] || merged+="$top "
    done
    mapfile -t leads_to < <(realpath -m -- "${asked[@]}")
    for i in "${!asked[@]}"; do
        for name in "${asked[i]}" "${leads_to[i]}"; do
            usr_twin "$name" "$merged"
            names+=("$name" ${twin:+"$twin"})
        done
    done
    # dpkg's line of a file: "PACKAGE[, PACKAGE...]: FILE".
    # dpkg-query -S takes a name that is not absolute as part of a pattern, which other files match.
    while IFS= read -r line; do
        if [[ $line =~ ^([^ ]+(, [^ ]+)*):\ (/.*)$ ]]; then held[${BASH_REMATCH[3]}]+=", ${BASH_REMATCH[1]}"; fi
    done < <(printf '%s\n' "${names[@]}" | grep '^/' | sort -u | { xargs -r -d '\n' dpkg-query -S 2>/dev/null || true; })
    for i in "${!asked[@]}"; do
        packages=
        for name in "${asked[i]}" "${leads_to[i]}"; do
            [ -z "$packages" ] || break
            usr_twin "$name" "$merged"
            packages=${held[$name]:-}${twin:+${held[$twin]:-}}
        done
        [ -n "$packages" ] || { printf '%s\t\n' "${asked[i]}" && continue; }
        # Each package once, where both names are its.
        IFS=, read -ra list <<<"${packages#, }"
        seen=()
        for package in "${list[@]}"; do
            package=${package# }
            [ -z "${seen[$package]:-}" ] || continue
            seen[$package]=1
            printf '%s\t%s\n' "${asked[i]}" "$package"
        done
    done
}

# apt_version WHICH PACKAGE [APT-CACHE...]: a version of PACKAGE (NAME or NAME:ARCH) that apt's index offers,
# as APT-CACHE (apt-cache, or a command that runs it with other settings) lists them in "policy": WHICH is
# "candidate", the one apt-get would take; "older", the newest one older than the candidate; or "=VERSION",
# VERSION where the index offers it. Nothing where there is none. A version that only dpkg's status knows (one
# installed here that the archive no longer offers) is not offered.
apt_version() {
    local which=$1 package=$2
    shift 2
    [ $# -gt 0 ] || set -- apt-cache
    "$@" policy "$package" 2>/dev/null | awk -v which="$which" -f "$letter_codes_top/tools/apt-version.awk"
}

# executable_mark FILE: "x" where FILE may be run, else nothing.
executable_mark() { if [ -x "$1" ]; then echo x; fi; }

# archive_differences ARCHIVE TREE WORK: each path of ARCHIVE, a source archive (.tar.gz) of one top folder,
# that TREE lacks or holds otherwise (other bytes, another link, the executable bit set or not), one a line;
# nothing where TREE holds every file of ARCHIVE as it is. TREE may hold more (build trees, say). WORK is an
# empty folder to unpack ARCHIVE into.
archive_differences() {
    local archive=$1 tree=$2 work=$3 path
    tar -xzf "$archive" -C "$work" --strip-components=1 --touch || { echo "(cannot unpack $archive)"; return; }
    (cd "$work" && find . -mindepth 1 \( -type f -o -type l \) -printf '%P\n') | LC_ALL=C sort |
        while IFS= read -r path; do
            if [ -L "$work/$path" ] || [ -L "$tree/$path" ]; then
                [ "$(readlink "$work/$path")" = "$(readlink "$tree/$path" 2>/dev/null)" ] || echo "$path"
            elif ! cmp -s "$work/$path" "$tree/$path" ||
                [ "$(executable_mark "$work/$path")" != "$(executable_mark "$tree/$path")" ]; then
                echo "$path"
            fi
        done
}

# news_names_lock [NEWS]: the newest entry of NEWS (by default letter-codes' NEWS.md) says which C library each
# processor links, as cmake/release-lock.txt gives it: it names each glibc revision of the lock, each processor
# that takes Debian 12's (or any but Debian 13's) with that Debian release, and no glibc revision that no
# processor links (but where a reason for falling back names it, or a change names it as the one linked before,
# "OLD → NEW"). Else each statement missing or wrong is named on stderr, and the status is 1.
news_names_lock() {
    local entry status=0 target arch processor revision number why
    local -A named=() locked=()
    # (A revision followed by " → ", which a line may end with, is the one linked before.)
    entry=$(tr -d '\r' <"${1:-$letter_codes_top/NEWS.md}" | awk '/^## / { if (seen++) exit } seen' |
        sed -z 's/[^ \n]* →\( \|\n\)/→\1/g')
    # revisions: each revision on stdin as glibc's are written (2.41-12+deb13u6, 2.36-8), not within a longer one.
    revisions() { grep -oP '(?<![0-9A-Za-z.+~-])[0-9]+\.[0-9]+-[0-9]+(\+deb[0-9]+u[0-9]+)?(?![0-9A-Za-z.+~])' || true; }
    while read -r revision; do
        named[$revision]=1
    done < <(revisions <<<"$entry")
    # One that a reason names (a revision the mirror did not serve, say) is no statement of what is linked.
    while read -r revision; do
        locked[$revision]=1
    done < <(release_lock "" why | revisions)
    while IFS=$'\t' read -r target arch; do
        processor=${target#linux-}
        IFS=$'\t' read -r revision number why < <(release_lock "$arch" package source-version debian why |
            awk -F'\t' '$1 ~ /^libc6-dev/ { print $2 "\t" $3 "\t" $4; exit }') ||
            { echo "cmake/release-lock.txt names no libc6-dev of $arch" >&2 && status=1 && continue; }
        locked[$revision]=1
        if [ -z "${named[$revision]:-}" ]; then
            echo "NEWS.md's newest entry does not name glibc $revision, which $processor links" >&2
            status=1
        fi
        if [ "$number" != 13 ] && { ! grep -qw -- "$processor" <<<"$entry" || ! grep -q "Debian $number" <<<"$entry"; }
        then
            echo "NEWS.md's newest entry does not say that $processor links Debian $number's C library: $why" >&2
            status=1
        fi
    done < <(release_targets linux target deb-arch)
    for revision in "${!named[@]}"; do
        [ -n "${locked[$revision]:-}" ] || {
            echo "NEWS.md's newest entry names glibc $revision, which no processor links" >&2 && status=1
        }
    done
    return "$status"
}

# with_commit_id ARCHIVE ID: git archive's tar ARCHIVE with ID, of the same length, in place of the commit id
# that it names (make-release names so the release's commit in an archive of a commit of the same tree made
# for another date). That id is the value of the "comment" record of the pax global header, the first member: a
# 512-byte header whose size field (12 octal digits at byte 124) gives the length of the records after it, each
# "LENGTH KEY=VALUE" and a line end.
with_commit_id() {
    local size records id before at
    [ "$(dd if="$1" bs=1 skip=156 count=1 status=none)" = g ] ||
        { echo "$1 starts with no pax global header" >&2; return 1; }
    size=$((8#$(dd if="$1" bs=1 skip=124 count=12 status=none | tr -d '\0 ')))
    # (An end mark kept, as $(...) would drop the last record's line end.)
    records=$(dd if="$1" bs=1 skip=512 count="$size" status=none && echo .)
    id=$(git get-tar-commit-id <"$1")
    if [[ $records != *" comment=$id"$'\n'* ]] || [ "${#2}" != "${#id}" ]; then
        echo "$1's header holds no commit id of the length of $2" >&2
        return 1
    fi
    before="${records%%" comment=$id"$'\n'*} comment="
    at=$((512 + ${#before}))
    { head -c "$at" "$1" && printf %s "$2" && tail -c +$((at + ${#id} + 1)) "$1"; }
}
