#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checks of the release (tests/checks/release.cmake), in the check's own
# folder:  release.bash CHECK CMAKE [MADE]
# CMAKE drives the checks (its cmake and cpack run here); MADE is the folder
# of the "make" check, whose release the checks listing, files, packages and
# apt read. A release is the first command under "## Making a release" in
# MAINTAINING.md, run in a copy of the work tree. Each check that compares
# is also shown a bad input, which it must reject.
set -euo pipefail
check=$1
me=release-$check
# shellcheck source=tests/checks/common.bash
. "$(dirname "$0")/../common.bash"
top=$letter_codes_top
here=$top/tests/checks/release
PATH=$(dirname "$2"):$PATH
made="${3:-$PWD}/work tree"
trace="${3:-$PWD}/trace.txt"
folder=$PWD
find . -mindepth 1 -delete
umask 022
export LC_ALL=C TZ=UTC
# Not in the folder, whose path may hold a space, which rpmbuild cannot take.
scratch=$(mktemp -d /tmp/letter-codes-check.XXXXXX)
mounted='' installed=''
cleanup() {
    [ -z "$mounted" ] || fusermount -u "$mounted" || true
    [ -z "$installed" ] || dpkg -P letter-codes >/dev/null || true
    for home in "$scratch/second/gnupg" "$scratch/verifier" "$scratch/gnupg" "$scratch/other-gnupg" "$scratch/keys" \
        "$scratch/signer" "$scratch/rebuilder"; do
        GNUPGHOME=$home gpgconf --kill all 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' INT TERM
export TMPDIR=$scratch HOME=$scratch/home
mkdir "$HOME"
version=$(project_version "$top/CMakeLists.txt")
name=letter-codes-$version
table=$top/tests/expected-table.txt
release_command=$(markdown_command "$top/MAINTAINING.md" "## Making a release")
[ -n "$release_command" ] || die "MAINTAINING.md has no command under \"## Making a release\""
faults=0 untried=()
fault() { echo "$me: $*" >&2 && faults=$((faults + 1)); }
# not_tried REASON: a case that cannot be tried here, saying why. A check that finds no fault but leaves a case
# untried is skipped (exit 77), giving each reason, as it never passes without testing.
not_tried() { echo "$1" && untried+=("$1"); }
# seen_to_fail WHAT PATTERN COMMAND...: COMMAND, given a bad input, fails,
# saying PATTERN.
seen_to_fail() {
    local what=$1 pattern=$2
    shift 2
    if "$@" >"$scratch/seen" 2>&1 || ! grep -q -e "$pattern" "$scratch/seen"; then
        fault "not seen to fail on $what, saying $pattern:"
    else
        echo "seen to fail on $what:"
    fi
    head -n 8 "$scratch/seen"
}
# release COPY [VARIABLE=VALUE]...: the release command in COPY, a copy of
# the work tree, its output in COPY.log.
release() {
    (cd "$1" && shift && env -u SOURCE_DATE_EPOCH -u LETTER_CODES_SIGNING_KEY "$@" bash -c "$release_command") \
        >"$1.log" 2>&1
}
# host COLUMN: that column (as the table names it) of the table's row for this machine.
host() {
    release_targets linux processor "$1" | awk -F'\t' -v machine="$(uname -m)" '$1 == machine { print $2 }'
}
# other_locale: an installed locale other than C, as `locale` sees it.
other_locale() {
    local locale
    for locale in tr_TR.UTF-8 $(locale -a | grep -vix -e C -e POSIX -e 'C\.utf-\?8'); do
        [ -n "$(LC_ALL=$locale locale 2>&1 >/dev/null)" ] || [ "$(LC_ALL=$locale locale charmap)" != UTF-8 ] ||
            { echo "$locale" && return; }
    done
    echo "skipped: no locale but C is installed (add tr_TR.UTF-8 to /etc/locale.gen, run locale-gen)" >&2
    exit 77
}
# prints_table EXPECTED COMMAND...: COMMAND prints EXPECTED, else a diff.
prints_table() {
    local expected=$1
    shift
    "$@" >"$scratch/table" || { echo "$*: status $?"; return 1; }
    same_table "$expected" "$scratch/table"
}
# of_machine PROGRAM MACHINE: PROGRAM is for MACHINE, as readelf -h names it.
of_machine() {
    local found
    found=$(elf_fact "$1" machine) || return
    [ "$found" = "$2" ] || { echo "$1 is not for $2: its machine is $found"; false; }
}
# in_empty_root PROGRAM: runs PROGRAM in a root folder that holds nothing else. unshare's own --root, as
# chroot is in /usr/sbin, which a user's PATH may lack.
in_empty_root() {
    rm -rf "$scratch/root" && mkdir "$scratch/root" && cp "$1" "$scratch/root/letter-codes"
    unshare --user --map-root-user --root="$scratch/root" /letter-codes
}
# release_files DIST: the files of DIST and of its repositories, apt/ and rpm/, as paths in DIST.
release_files() {
    (cd "$1" && find . -maxdepth 1 -type f -printf '%P\n' && find apt rpm -type f 2>/dev/null) | sort
}
# same_files A B: folders A and B hold the same files (B may hold the
# signatures besides), byte for byte; diffoscope shows what differs.
same_files() {
    local file status=0
    diff <(release_files "$1") <(release_files "$2" |
        grep -vE '(^SHA256SUMS\.asc|/InRelease|/Release\.gpg|/repomd\.xml\.asc|/letter-codes\.asc)$') || return
    for file in $(release_files "$1"); do
        cmp -s "$1/$file" "$2/$file" && continue
        echo "differs: $file"
        status=1
        [[ $file =~ SHA256SUMS|\.sha256$ ]] || diffoscope --no-progress "$1/$file" "$2/$file" 2>&1 | head -n 30
    done
    return "$status"
}
# other_builder: sets "namespace" and "as", which run COMMAND as another user in a mount namespace of its own:
#   "${namespace[@]}" sh -c "$enter_path"' && exec "$@"' "$scratch/enter" "$scratch/unentered" "${as[@]}" COMMAND...
# As root, that user is 65534 (nobody), and in the namespace each folder on PATH, or above it, that others
# may not enter (a home of mode 0700 holding the maintainer's own CMake, say) is made enterable by an overlay
# on a tmpfs in "$scratch/enter", so that it runs the same tools; as a normal user, root of a user namespace.
other_builder() {
    local entry part dir IFS=:
    as=() namespace=(unshare --mount --propagation private)
    : >"$scratch/unentered"
    mkdir -p "$scratch/enter"
    if [ "$(id -u)" != 0 ]; then
        namespace+=(--user --map-root-user)
        return
    fi
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    for entry in $PATH; do
        dir=
        for part in ${entry//\//:}; do
            dir=$dir/$part
            [ ! -d "$dir" ] || [ -n "$(find "$dir" -maxdepth 0 \( -perm -o=x -o -user 65534 \))" ] || echo "$dir"
        done
    done | awk '!seen[$0]++' >"$scratch/unentered"
}
# Each folder gets an overlay of its own, but for one inside another's, which the copy-up of that one changes.
# shellcheck disable=SC2016 # expanded in the namespace
enter_path='mount -t tmpfs tmpfs "$0" && i=0 && tops= && while IFS= read -r folder; do
        inside=
        for top in $tops; do case $folder in "$top"/*) inside=yes ;; esac; done
        if [ -z "$inside" ]; then
            i=$((i + 1)) tops="$tops $folder" && mkdir "$0/$i" "$0/$i/upper" "$0/$i/work" &&
                mount -t overlay overlay -o "lowerdir=$folder,upperdir=$0/$i/upper,workdir=$0/$i/work" "$folder" ||
                exit
        fi
        chmod o+x "$folder" || exit
    done <"$1" && shift'
# throwaway_key GNUPGHOME NAME [PASSPHRASE]: the fingerprint of a new signing key in GNUPGHOME, a new folder,
# with PASSPHRASE (without one if none is given).
throwaway_key() {
    mkdir -m 700 "$1" &&
        GNUPGHOME=$1 gpg --batch --quiet --pinentry-mode loopback --passphrase "${3:-}" \
            --quick-gen-key "$2 <check@localhost>" ed25519 sign never 2>/dev/null &&
        GNUPGHOME=$1 gpg --list-keys --with-colons 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'
}
listing() { bash "$here/listing.bash" "$@"; }
# same_listing LABEL-A A LABEL-B B: else diff -u, each hunk headed by its file.
same_listing() {
    diff -u -F '^[^ ]' --label "$1" --label "$3" <(tr -d '\r' <"$2") "$4" >"$scratch/diff" ||
        { head -n 40 "$scratch/diff"; false; }
}
# The date the "make" check gives its release.
fixture_epoch=1700000000
# unpack PACKAGE FOLDER: the files of PACKAGE (for a .deb and an .rpm, its payload) in FOLDER, each format
# unpacked with its own tool.
unpack() {
    rm -rf "$2" && mkdir -p "$2"
    case $1 in
    *.deb) dpkg-deb -x "$1" "$2" ;;
    *.rpm) rpm2cpio "$1" | (cd "$2" && cpio --quiet -id) ;;
    *.zip) unzip -q "$1" -d "$2" ;;
    *.tar.gz) tar -xzf "$1" -C "$2" ;;
    esac
}
# spdx_query DIST JQ...: jq on the SPDX document of DIST.
spdx_query() {
    local dist=$1
    shift
    jq -r "$@" "$dist/$name.spdx.json"
}
# spdx_programs DIST: of each package that holds a program, as the SPDX document says, a line of its file
# name, the program's path, SHA-256, SHA-1 and licence, the package's licence and its verification code.
spdx_programs() {
    spdx_query "$1" '.files as $files | .relationships as $relations | .packages[] | select(.packageFileName)
        | .SPDXID as $id | [$relations[] | select(.spdxElementId == $id and .relationshipType == "CONTAINS")
            | .relatedSpdxElement] as $contained | [$files[] | select(.SPDXID | IN($contained[]))][0] as $program
        | select($program)
        | [.packageFileName, $program.fileName, ($program.checksums[] | select(.algorithm == "SHA256").checksumValue),
           ($program.checksums[] | select(.algorithm == "SHA1").checksumValue), $program.licenseConcluded,
           .licenseDeclared, (.packageVerificationCode.packageVerificationCodeValue // "none"), $program.SPDXID] | @tsv'
}
# programs_as_packed DIST: the SPDX checksums of each program are those of the program inside its package.
programs_as_packed() {
    local package path sha256 sha1 found=0 status=0
    while IFS=$'\t' read -r package path sha256 sha1 _; do
        unpack "$1/$package" "$scratch/unpacked"
        found=$((found + 1))
        if [ "$(sha256sum <"$scratch/unpacked/$path" | cut -c1-64)" != "$sha256" ] ||
            [ "$(sha1sum <"$scratch/unpacked/$path" | cut -c1-40)" != "$sha1" ]; then
            echo "$package: the SPDX document's checksums of $path are not those of the program inside"
            status=1
        fi
    done < <(spdx_programs "$1")
    [ "$found" -gt 0 ] || { echo "the SPDX document names no program inside a package"; status=1; }
    return "$status"
}
# unique_ids DIST: every SPDXID of the SPDX document is one element's, and every relationship names them.
unique_ids() {
    local wrong
    wrong=$(spdx_query "$1" '[.SPDXID, .packages[].SPDXID, .files[].SPDXID] as $ids
        | ($ids | group_by(.)[] | select(length > 1) | "SPDXID \(.[0]) is \(length) elements"),
          (.relationships[] | .spdxElementId, .relatedSpdxElement | select(IN($ids[]) | not)
            | "a relationship names \(.), which no element is")') || return
    [ -z "$wrong" ] || { echo "$wrong"; false; }
}
# verification_codes DIST: each package's verification code is SPDX's: the SHA-1 of its files' SHA-1s, sorted
# and joined, whatever order its folders list them in.
verification_codes() {
    local package code status=0 found
    while IFS=$'\t' read -r package _ _ _ _ _ code _; do
        unpack "$1/$package" "$scratch/unpacked"
        found=$(cd "$scratch/unpacked" && find . -type f -exec sha1sum {} + | cut -c1-40 | sort | tr -d '\n' | sha1sum)
        [ "${found:0:40}" = "$code" ] ||
            { echo "$package: the SPDX document's verification code is $code, its files give ${found:0:40}"; status=1; }
    done < <(spdx_programs "$1")
    return "$status"
}
# terms LICENCE: the licences that LICENCE joins with AND, one a line, sorted.
terms() { echo "${1// AND /$'\n'}" | sort -u; }
# program_licences DIST: each program's licence, and its package's, is MIT and that of every component linked
# into it; an .rpm's License says the same.
program_licences() {
    local package program licence declared status=0 expected rpm_licence
    while IFS=$'\t' read -r package _ _ _ licence declared _ program; do
        expected=$(spdx_query "$1" --arg program "$program" '.packages as $packages | "MIT", (.relationships[]
            | select(.spdxElementId == $program and .relationshipType == "STATIC_LINK") | .relatedSpdxElement as $id
            | $packages[] | select(.SPDXID == $id) | .licenseDeclared)' | sed 's/ AND /\n/g' | sort -u)
        if [ "$(terms "$licence")" != "$expected" ] || [ "$(terms "$declared")" != "$expected" ]; then
            echo "$package: its program's licence is $licence, the package's $declared, not ${expected//$'\n'/ AND }"
            status=1
        fi
        # rpm reads the package with a database of its own, as it may open none of this machine's, and from a
        # path of its own, as it takes the path for a pattern.
        if [[ $package = *.rpm ]]; then
            mkdir -p "$scratch/rpmdb"
            cp "$1/$package" "$scratch/package.rpm"
            rpm_licence=$(rpm --dbpath "$scratch/rpmdb" -qp --qf '%{LICENSE}' "$scratch/package.rpm" 2>&1) || true
            if [ "$(terms "$rpm_licence")" != "$expected" ]; then
                echo "$package: its License, as rpm reads it, is \"$rpm_licence\", not that of the SPDX document, $licence"
                status=1
            fi
        fi
    done < <(spdx_programs "$1")
    return "$status"
}
# component_origins DIST: each component of the SPDX document gives the version of the Debian package it
# came from, and a component that no sysroot holds (the build record's Sysroot-Packages), such as the
# compiler's runtime, names the Debian release of the machine that made the release (its Build-Origin).
component_origins() {
    local record=$1/$name.buildinfo builder wrong
    builder=$(sed -n 's/^Build-Origin: .*(\(.*\))$/\1/p' "$record")
    [ -n "$builder" ] || { echo "the build record's Build-Origin names no Debian release"; return 1; }
    wrong=$(spdx_query "$1" --arg builder "$builder" --arg sysroot "$(sed -n '/^Sysroot-Packages:/,/^[^ ]/s/^ //p' \
        "$record" | sed 's/,$//')" '($sysroot | split("\n")) as $held | .packages[]
        | select(.primaryPackagePurpose == "LIBRARY")
        | (.externalRefs[0].referenceLocator | capture("^pkg:deb/debian/(?<name>[^@]+)@(?<version>[^?]+)[?]arch=(?<arch>[^&]+)&distro=(?<distro>.+)$")) as $purl
        | ($purl.version | gsub("%2B"; "+")) as $version
        | if .versionInfo != $version then "\(.SPDXID): version \(.versionInfo), its package'"'"'s \($version)"
          elif ("\($purl.name):\($purl.arch) (= \($version))" | IN($held[]) | not) and $purl.distro != $builder
          then "\(.SPDXID): of \($purl.name), which no sysroot holds, from Debian \($purl.distro), not \($builder)"
          else empty end') || return
    [ -z "$wrong" ] || { echo "$wrong"; false; }
}
# record_of_release DIST COMMIT EPOCH: the build record and the source archive name COMMIT, the record and the
# SPDX document the date EPOCH.
record_of_release() {
    local record=$1/$name.buildinfo status=0 archived
    [ "$(sed -n 's/^Commit: //p' "$record")" = "$2" ] || { echo "the record's Commit is not $2"; status=1; }
    [ "$(sed -n 's/^Source-Date-Epoch: //p' "$record")" = "$3" ] ||
        { echo "the record's Source-Date-Epoch is not $3"; status=1; }
    archived=$(gzip -dc "$1/$name.tar.gz" | git get-tar-commit-id) || true
    [ "$archived" = "$2" ] || { echo "the source archive names the commit ${archived:-none}, not $2"; status=1; }
    [ "$(spdx_query "$1" .creationInfo.created)" = "$(date -u -d "@$3" +%FT%TZ)" ] ||
        { echo "the SPDX document was not created at $3"; status=1; }
    return "$status"
}
# ran_files TRACE: the files of this machine (not of the release's own trees) that the release ran or read,
# as TRACE, strace's record of every process, shows them, but those of the tests (ctest and what it starts,
# and Wine, whose server the release stops at its end, and which runs for nothing but the tests):
# "run FILE" for a program, "read FILE" for any other, each by its name and by the file it leads to. A
# process is known by its id and by how many processes of that id had ended before it; a call that another
# process's line interrupts ("<unfinished ...>") ends on a line of its own ("<... NAME resumed>").
ran_files() {
    awk '{ pid = $1; self = pid "." ended[pid]; done = / = [0-9]+( .*)?$/ }
        / \+\+\+ (exited|killed) / { ended[pid]++; next }
        / (clone3?|v?fork)\(|<\.\.\. (clone3?|v?fork) resumed>/ { if (done) parent[$NF "." ended[$NF]] = self; next }
        /<\.\.\. (execve|openat) resumed>/ { if (done && pid in pending) event = pending[pid]; delete pending[pid] }
        match($0, / (execve|openat)\((AT_FDCWD, )?"[^"]*"/) {
            call = substr($0, RSTART, RLENGTH); kind = call ~ /^ execve/ ? "run" : "read"
            sub(/^[^"]*"/, "", call); sub(/"$/, "", call)
            if (/<unfinished \.\.\.>$/) pending[pid] = kind " " call; else if (done) event = kind " " call }
        event != "" { split(event, e, " "); event = ""
            if (e[2] ~ /^\/(usr|bin|sbin|lib)/) files[++n] = self " " e[1] " " e[2]
            if (e[1] == "run" && e[2] ~ /\/(ctest|wine(server)?(64)?(-preloader)?)$/) test[self] = 1 }
        # The line of a process may come before the line of its parent that names it: the tree is known at the end.
        END { for (i = 1; i <= n; i++) { split(files[i], f, " ")
                for (p = f[1]; p != "" && !(p in test); p = parent[p]) {}
                if (p == "") print f[2], f[3] } }' "$1" | sort -u | while read -r kind file; do
        if [ -f "$file" ]; then printf '%s %s\n' "$kind" "$file" "$kind" "$(realpath "$file")"; fi
    done | sort -u
}
# owners KIND-FILE-LINES: each such line as "PACKAGE KIND FILE", for each package that holds the file
# (package_owners), by its name without the architecture.
owners() {
    local files
    mapfile -t files < <(cut -d' ' -f2- "$1" | sort -u)
    package_owners "${files[@]}" |
        awk -F'\t' 'NR == FNR { i = index($0, " "); kinds[substr($0, i + 1)] = kinds[substr($0, i + 1)] " " substr($0, 1, i - 1); next }
            $2 != "" { sub(/:.*/, "", $2); k = split(kinds[$1], kind, " "); for (m = 1; m <= k; m++) print $2, kind[m], $1 }' \
            "$1" -
}
# tools_ran RECORD TRACE: the record names the package of every program that the release ran, but in its
# tests, and no package of which nothing was run or read.
tools_ran() {
    local status=0 package file
    [ -s "$scratch/ran" ] || { ran_files "$2" >"$scratch/ran-files" && owners "$scratch/ran-files" | sort -u >"$scratch/ran"; }
    sed -n '/^Installed-Build-Depends:/,/^[^ I]/s/^ \([^: ]*\).*/\1/p' "$1" | sort -u >"$scratch/recorded"
    while read -r package _ file; do
        echo "ran but not in the record: $package ($file)"
        status=1
    done < <(awk '$2 == "run"' "$scratch/ran" | sort -u -k1,1 | join -v 1 - "$scratch/recorded")
    while read -r package; do
        echo "in the record but neither run nor read: $package"
        status=1
    done < <(cut -d' ' -f1 "$scratch/ran" | sort -u | join -v 2 - "$scratch/recorded")
    return "$status"
}
# files_as_held: package_owners, which the record and owners read, on a table of this machine's files, each
# with the packages it must give: the C library's libc.so.6 by the name its package gives it and by its /usr
# twin, a link of no package (one made here, and /usr/bin/awk, an alternative) by the file it leads to, a
# diverted file by packages that dpkg has, and a file of no package, or a link to one, by none.
files_as_held() {
    local status=0 arch known top twin diverted diverter file want got names lookup=$scratch/lookup
    arch=$(dpkg --print-architecture)
    rm -rf "$lookup" && mkdir "$lookup"
    ln -s /usr/bin/dpkg "$lookup/dpkg" && echo own >"$lookup/own" && ln -s own "$lookup/to-own"
    known=$(dpkg-query -L "libc6:$arch" | grep -m 1 '/libc\.so\.6$')
    case $known in /usr/*) twin=${known#/usr} ;; *) twin=/usr$known ;; esac
    top=${known#/usr}
    top=${top#/}
    top=/${top%%/*}
    printf '%s\t%s\n' "$known" "libc6:$arch" "$lookup/dpkg" dpkg "$lookup/own" '' "$lookup/to-own" '' \
        /usr/bin/awk "$(dpkg-query -S "$(realpath /usr/bin/awk)" | sed 's/: .*//')" >"$lookup/table"
    if [ "$(realpath "$top")" = "/usr$top" ]; then
        printf '%s\t%s\n' "$twin" "libc6:$arch" >>"$lookup/table"
    else
        not_tried "no row of $twin: $top is not a link to /usr$top here"
    fi
    while IFS=$'\t' read -r file want; do
        got=$(package_owners "$file")
        [ "$got" = "$file"$'\t'"$want" ] || { echo "$file: package_owners gives \"$got\", not \"$want\""; status=1; }
    done <"$lookup/table"
    # A diverted file: the package that diverts it among those given, and nothing that is no package.
    read -r _ _ diverted _ _ _ diverter < <(dpkg-divert --list | grep -m 1 '^diversion of .* by ') || true
    if [ -z "$diverted" ]; then
        not_tried "no row of a diverted file: dpkg-divert lists none here"
    else
        mapfile -t names < <(package_owners "$diverted" | cut -f2)
        printf '%s\n' "${names[@]}" | grep -qx "$diverter" ||
            { echo "$diverted: package_owners does not give $diverter"; status=1; }
        dpkg-query -W "${names[@]}" >/dev/null 2>&1 ||
            { echo "$diverted: package_owners gives what is no package: ${names[*]}"; status=1; }
    fi
    return "$status"
}
# versions_as_offered: apt_version on a table of apt-cache policy's answers (a candidate newer than the one
# installed, one that only dpkg's status has, one pinned below the newest, none), each with the version it must
# give.
versions_as_offered() {
    local status=0 which package want got
    # canned_policy policy PACKAGE: apt-cache policy's answer for PACKAGE, from the table below.
    # shellcheck disable=SC2317 # run by apt_version
    canned_policy() {
        case $2 in
        newer) printf '%s\n' 'newer:' '  Installed: 1.0-1' '  Candidate: 2.0-1' '  Version table:' \
            '     2.0-1 500' '        500 file:/srv/archive bookworm-security/main amd64 Packages' \
            ' *** 1.0-1 500' '        500 file:/srv/archive bookworm/main amd64 Packages' \
            '        100 /var/lib/dpkg/status' '     0.9-1 -10' '        -10 file:/srv/archive old/main amd64 Packages' ;;
        gone) printf '%s\n' 'gone:' '  Installed: 1.0-1' '  Candidate: 1.0-1' '  Version table:' \
            ' *** 1.0-1 100' '        100 /var/lib/dpkg/status' \
            '     0.9-1 500' '        500 file:/srv/archive bookworm/main amd64 Packages' ;;
        pinned) printf '%s\n' 'pinned:' '  Installed: (none)' '  Candidate: 1.0-1' '  Version table:' \
            '     2.0-1 100' '        100 file:/srv/archive bookworm-backports/main amd64 Packages' \
            '     1.0-1 500' '        500 file:/srv/archive bookworm/main amd64 Packages' \
            '     0.9-1 500' '        500 file:/srv/archive bookworm/main amd64 Packages' ;;
        none) printf '%s\n' 'none:' '  Installed: (none)' '  Candidate: (none)' '  Version table:' ;;
        esac
    }
    while read -r which package want; do
        got=$(apt_version "$which" "$package" canned_policy)
        [ "$got" = "$want" ] || { echo "apt_version $which $package gives \"$got\", not \"$want\""; status=1; }
    done <<'TABLE'
candidate newer 2.0-1
older newer 1.0-1
=0.9-1 newer 0.9-1
=1.5-1 newer
candidate gone
older gone 0.9-1
candidate pinned 1.0-1
older pinned 0.9-1
=1.0-1 gone
candidate none
older none
candidate unknown
TABLE
    return "$status"
}
# files_as_held_by_name_alone: files_as_held with a lookup that asks dpkg by the given name alone.
files_as_held_by_name_alone() {
    (
        usr_twin() { twin=; }
        files_as_held
    )
}
# planted FOLDER JQ: FOLDER, a copy of the release whose SPDX document JQ changed.
planted() {
    rm -rf "$1" && cp -r "$made/dist" "$1"
    jq "$2" "$made/dist/$name.spdx.json" >"$1/$name.spdx.json"
}

# The copyright file of a .deb, as a path in the package.
deb_copyright=usr/share/doc/letter-codes/copyright
# repacked DEB OUT FILE SED-SCRIPT: DEB with FILE, a path in the package as dpkg-deb -R unpacks it (its control
# file is DEBIAN/control), edited by SED-SCRIPT.
repacked() {
    rm -rf "$scratch/deb" && dpkg-deb -R "$1" "$scratch/deb" && sed -i "$4" "$scratch/deb/$3"
    dpkg-deb --root-owner-group -b "$scratch/deb" "$2" >/dev/null
}

# glibc_dsc REVISION: the name of the .dsc of glibc's source package at REVISION, without the epoch, as Debian
# names its files.
glibc_dsc() { echo "glibc_${1#*:}.dsc"; }
# source_files DIST: Debian's source package of each C library that a .deb of DIST names as Built-Using, as
# lines "REVISION FILE": its .dsc, then the files that .dsc names.
source_files() {
    local deb revision dsc
    for deb in "$1"/*.deb; do dpkg-deb -f "$deb" Built-Using; done | tr ',' '\n' |
        sed -n 's/^ *glibc (= \(.*\))$/\1/p' | sort -u | while read -r revision; do
            dsc=$(glibc_dsc "$revision")
            echo "$revision $dsc"
            [ ! -f "$1/$dsc" ] ||
                sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ [0-9a-f]\{64\} [0-9]* //p' "$1/$dsc" | sed "s/^/$revision /"
        done
}
# not_served DIST: the files of a source package that DIST's build record names as not served by the mirror.
not_served() { sed -n '/^Sources-Not-Served:/,/^[^ ]/s/^ \([^:]*\): .*/\1/p' "$1/$name.buildinfo"; }
# sources DIST: DIST holds the source package of each C library linked, its files as its .dsc names them
# (checksum and size), but those that the build record names as not served.
sources() {
    local status=0 revision file dsc
    [ -n "$(source_files "$1")" ] || { echo "no .deb names the glibc it links as Built-Using"; return 1; }
    while read -r revision file; do
        dsc=$(glibc_dsc "$revision")
        if [ ! -f "$1/$file" ]; then
            not_served "$1" | grep -qxF "$file" || { echo "$file, of glibc $revision's source, is missing"; status=1; }
        elif [ "$file" != "$dsc" ] && ! awk -v file="$file" -v sum="$(sha256sum <"$1/$file" | cut -c1-64)" \
            -v size="$(stat -c %s "$1/$file")" '/^Checksums-Sha256:/ { on = 1; next } on && !/^ / { on = 0 }
                on && $1 == sum && $2 == size && $3 == file { found = 1 } END { exit !found }' "$1/$dsc"; then
            echo "$file is not as $dsc names it"
            status=1
        fi
    done < <(source_files "$1")
    return "$status"
}
# notices DEB ARCHIVE: the copyright file of DEB holds, line for line in one block each, the components' own
# copyright files, the GCC exception's text and the note on them, as ARCHIVE, of the same target, carries them.
notices() {
    local folder=$scratch/notices
    rm -rf "$folder" && mkdir -p "$folder/deb" "$folder/archive"
    dpkg-deb -x "$1" "$folder/deb"
    tar -xzf "$2" -C "$folder/archive"
    python3 - "$folder/deb/$deb_copyright" "$folder"/archive/*/share/doc/letter-codes <<'EOF'
import pathlib, sys
def lines(text):
    return [line.strip() for line in text.splitlines() if line.strip() not in ("", ".")]
copyright = lines(pathlib.Path(sys.argv[1]).read_text())
docs = pathlib.Path(sys.argv[2])
faults = 0
for text in sorted(docs.glob("*.copyright")) + [docs / "GCC-exception-3.1", docs / "COMPONENTS"]:
    want = lines(text.read_text()) if text.exists() else []
    if not want or not any(copyright[i:i + len(want)] == want for i in range(len(copyright))):
        print(f"the copyright file lacks the text of {text.name}, as the archive has it")
        faults += 1
sys.exit(faults > 0)
EOF
}

case $check in
make)
    work_tree_copy "$top" "$made"
    # strace records every file that each process runs or opens, for the provenance check.
    release "$made" SOURCE_DATE_EPOCH="$fixture_epoch" strace -f --seccomp-bpf -q -o "$trace" \
        -e trace=execve,openat,clone,clone3,fork,vfork ||
        { cat "$made.log"; die "the release failed (above)"; }
    quiet() { ! grep -E -A3 'CMake (Warning|Deprecation)' "$1"; }
    quiet "$made.log" || fault "the release warns (above)"
    echo "CMake Warning (dev) at CMakeLists.txt:1 (project):" >warning.log
    seen_to_fail "a CMake warning" "CMake Warning" quiet warning.log
    ;;
listing)
    listing "$made/dist" >listing.txt
    # sound LISTING: nothing that the listing shows as wrong, whatever listing.txt says.
    sound() { ! grep -E 'where its data needs|NOT (that of the file|the same bytes as|Packages, gzipped)|not valid JSON' "$1"; }
    sound listing.txt || fault "the release is wrong (above)"
    same_listing tests/checks/release/listing.txt "$here/listing.txt" "this release" listing.txt ||
        fault "the release is not as tests/checks/release/listing.txt says (diff above). If that is as intended:" \
            "cp '$folder/listing.txt' '$here/listing.txt'"
    # Three .debs, stated once as a kind; in bad, the first has a wrong Installed-Size, which shows as its own.
    mkdir good bad
    find "$made/dist" -maxdepth 1 -name '*.deb' -print0 | sort -z | head -z -n 3 | xargs -0 cp -t good
    cp good/*.deb bad/
    deb=$(find good -name '*.deb' | sort | head -n 1)
    repacked "$deb" "bad/${deb##*/}" DEBIAN/control 's/^Installed-Size: .*/Installed-Size: 1/'
    listing good >good.txt
    listing bad >bad.txt
    seen_to_fail "a .deb with a wrong Installed-Size" \
        "^+  $(dpkg-deb -f "$deb" Architecture): *control Installed-Size: 1, where its data needs" \
        same_listing good good.txt bad bad.txt
    seen_to_fail "the listing of a wrong Installed-Size" 'Installed-Size: 1, where' sound bad.txt
    ;;
files)
    dist=$made/dist
    {
        printf '%s\n' "$name.tar.gz" "$name.spdx.json" "$name.buildinfo"
        release_targets all target deb-arch rpm-arch | while IFS=$'\t' read -r target deb_arch rpm_arch; do
            case $target in
            linux-*) printf '%s\n' "$name-$target.tar.gz" "letter-codes_${version}_$deb_arch.deb" \
                "$name-1.$rpm_arch.rpm" ;;
            *) echo "$name-$target.zip" ;;
            esac
        done
        # The C libraries' source, but what the mirror did not serve.
        source_files "$dist" | cut -d' ' -f2 | grep -vxF -f <(not_served "$dist")
    } | sed 'p; s/$/.sha256/' | { cat; echo SHA256SUMS; } | sort -u >expected-files.txt
    find "$dist" -maxdepth 1 -type f -printf '%f\n' | sort |
        diff -u --label expected expected-files.txt --label made - ||
        fault "dist/ holds other files (diff above)"
    # The repositories hold the release's packages, byte for byte, and no others.
    repositories_hold() {
        local pool=$1/apt/pool/main/l/letter-codes
        diff <(cd "$1" && find . -maxdepth 1 -name '*.deb' | sort) <(cd "$pool" && find . -type f | sort) &&
            diff <(cd "$1" && find . -maxdepth 1 -name '*.rpm' | sort) <(cd "$1/rpm" && find . -name '*.rpm' | sort) &&
            for package in "$1"/*.deb "$1"/*.rpm; do
                cmp "$package" "$pool/${package##*/}" 2>/dev/null ||
                    cmp "$package" "$1/rpm/${package##*/}" || return
            done
    }
    repositories_hold "$dist" || fault "the repositories do not hold the release's packages (above)"
    cp -r "$dist" without
    rm without/apt/pool/main/l/letter-codes/*_armel.deb
    seen_to_fail "an apt repository without its armel package" "armel.deb" repositories_hold without
    # README.md names every file that the .zip holds, as a newcomer unpacks it.
    names_zip_files() {
        local zip file status=0
        zip=$(find "$dist" -maxdepth 1 -name '*-windows-*.zip' | head -n 1)
        while read -r file; do
            grep -qF "\`${file##*/}\`" "$1" || { echo "README.md does not name ${file##*/}, which the .zip holds"; status=1; }
        done < <(zipinfo -1 "$zip" | grep -v '/$')
        return "$status"
    }
    names_zip_files "$top/README.md" || fault "README.md does not name every file of the .zip (above)"
    sed 's/`libssp.copyright`/the notice of libssp/' "$top/README.md" >readme-without.md
    seen_to_fail "a README.md that leaves a file of the .zip out" "libssp.copyright" names_zip_files readme-without.md
    # SHA256SUMS names every other file (but its signature), each .sha256 its own.
    sums() {
        (cd "$1" && find . -maxdepth 1 -type f ! -name 'SHA256SUMS*' -printf '%f\n' | sort | diff - <(cut -d' ' -f3- SHA256SUMS) &&
            sha256sum --quiet -c SHA256SUMS && for file in *.sha256; do
                if [ "$(cut -d' ' -f3- "$file")" != "${file%.sha256}" ] || ! sha256sum --quiet -c "$file"; then
                    echo "$file is wrong"
                    return 1
                fi
            done)
    }
    sums "$dist" || fault "the checksums are wrong (above)"
    cp -r "$dist" changed
    echo >>"changed/$name.tar.gz"
    seen_to_fail "a changed $name.tar.gz" "$name.tar.gz: FAILED" sums changed
    sources "$dist" || fault "the C libraries' source is not in dist/ as the .dsc files name it (above)"
    # The first source package with its Debian tarball here, as "REVISION FILE".
    mapfile -t tarballs < <(source_files "$dist" | grep '\.debian\.tar\.')
    revision=''
    for line in "${tarballs[@]}"; do
        [ ! -f "$dist/${line#* }" ] || { revision=$line && break; }
    done
    [ -n "$revision" ] || die "dist/ holds no Debian tarball of glibc's source to change"
    tarball=${revision#* }
    # Its size kept, one byte changed; a .dsc gone.
    cp -r "$dist" changed-source
    printf '\377' | dd of="changed-source/$tarball" bs=1 seek=100 conv=notrunc status=none
    seen_to_fail "a changed $tarball" "$tarball is not as" sources changed-source
    cp -r "$dist" no-dsc
    dsc=$(glibc_dsc "${revision%% *}")
    rm "no-dsc/$dsc"
    seen_to_fail "a release without $dsc" "$dsc, of glibc .* is missing" sources no-dsc
    while IFS=$'\t' read -r target processor emulator machine; do
        [ -f "$dist/$name-$target.tar.gz" ] || continue
        tar -xzf "$dist/$name-$target.tar.gz"
        program=$folder/$name-$target/bin/letter-codes
        of_machine "$program" "$machine" || fault "$target: the program is not for $machine"
        # A static program needs nothing of this machine, nor of its own.
        run=(env -u QEMU_LD_PREFIX "$emulator" "$program") how=$emulator
        [ "$processor" != "$(uname -m)" ] || run=(in_empty_root "$program") how="in an empty root"
        [ "$processor" = "$(uname -m)" ] || other=$machine
        prints_table "$table" "${run[@]}" || fault "$target: the program does not print tests/expected-table.txt ($how)"
    done < <(release_targets linux target processor emulator elf-machine)
    # The armel program prints the table on the ARM1176 of the Raspberry Pi Zero and 1; the armv7 one, whose
    # instructions it lacks, stops there with SIGILL, which shows that the emulator is that processor.
    arm1176=(env -u QEMU_LD_PREFIX qemu-arm -cpu arm1176)
    prints_table "$table" "${arm1176[@]}" "$folder/$name-linux-armv5/bin/letter-codes" ||
        fault "linux-armv5: the program does not print the table on an ARM1176 (above)"
    seen_to_fail "the armv7 program on an ARM1176" "status 132" \
        prints_table "$table" "${arm1176[@]}" "$folder/$name-linux-armv7/bin/letter-codes"
    seen_to_fail "a program of another machine" "not for" of_machine "$folder/$name-$(host target)/bin/letter-codes" "$other"
    sed 1d "$table" >changed-table.txt
    seen_to_fail "another table" '^+97 ' prints_table changed-table.txt \
        in_empty_root "$folder/$name-$(host target)/bin/letter-codes"
    ;;
packages)
    dist=$made/dist
    lints() { lintian --fail-on error,warning "$@"; }
    lints "$dist"/*.deb || fault "lintian warns (above)"
    deb=$(find "$dist" -name '*.deb' | sort | head -n 1)
    repacked "$deb" planted.deb DEBIAN/control "/^Description:/a\\ $(printf '%0136d' 0)"
    seen_to_fail "a .deb with a description line of 136 columns" extended-description-line-too-long lints planted.deb
    while IFS=$'\t' read -r target deb_arch; do
        notices "$dist/letter-codes_${version}_$deb_arch.deb" "$dist/$name-$target.tar.gz" ||
            fault "letter-codes_${version}_$deb_arch.deb: its copyright file lacks the notices above"
    done < <(release_targets linux target deb-arch)
    # This machine's .deb, with a line of the exception gone, two of glibc's notices, a line of the note.
    own=("$dist/letter-codes_${version}_$(host deb-arch).deb" "$dist/$name-$(host target).tar.gz")
    notices "${own[@]}" >/dev/null || die "no .deb of this machine's target to plant faults in"
    repacked "${own[0]}" no-exception.deb "$deb_copyright" '/Eligible Compilation Process/d'
    seen_to_fail "a .deb whose copyright lacks a line of the GCC exception" "lacks the text of GCC-exception-3.1" \
        notices no-exception.deb "${own[1]}"
    repacked "${own[0]}" no-glibc-notice.deb "$deb_copyright" '/Files-Excluded:/,/manual/d'
    seen_to_fail "a .deb whose copyright lacks lines of glibc's notices" "lacks the text of glibc.copyright" \
        notices no-glibc-notice.deb "${own[1]}"
    repacked "${own[0]}" no-relinking.deb "$deb_copyright" '/To link the program again/d'
    seen_to_fail "a .deb whose copyright does not say how to link the program again" "lacks the text of COMPONENTS" \
        notices no-relinking.deb "${own[1]}"
    rpmlints() { rpmlint --strict --config "$@" 2>&1; }
    rpmlints "$here/rpmlint.toml" "$dist"/*.rpm || fault "rpmlint warns (above)"
    rpm=$dist/$name-1.$(host rpm-arch).rpm
    sed 's/^CompressExtension = .*/CompressExtension = "bz2"/' "$here/rpmlint.toml" >planted.toml
    seen_to_fail "a manual page compressed otherwise" manpage-not-compressed rpmlints planted.toml "$rpm"
    # rpm takes the package's name for a pattern.
    mkdir "$scratch/root"
    cp "$rpm" "$scratch/package.rpm"
    if ! unshare --user --map-root-user rpm --root "$scratch/root" --dbpath /rpmdb -i --nodeps "$scratch/package.rpm" ||
        ! prints_table "$table" "$scratch/root/usr/bin/letter-codes"; then
        fault "rpm -i ${rpm##*/} into an empty root (above)"
    fi
    ;;
apt)
    [ "$(id -u)" = 0 ] || { echo "skipped: apt install and dpkg -P need root"; exit 77; }
    ! dpkg -s letter-codes >/dev/null 2>&1 || { echo "skipped: letter-codes is installed here already"; exit 77; }
    deb=$made/dist/letter-codes_${version}_$(host deb-arch).deb
    dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\.||; s|/$||; /^$/d' >paths.txt
    # present: those of the package's paths that are on this system.
    present() { while read -r path; do [ ! -e "$path" ] || echo "$path"; done <paths.txt; }
    present >before.txt
    installed=yes
    apt-get install -y -o DPkg::Lock::Timeout=300 "$deb" >apt.log 2>&1 ||
        { cat apt.log; die "apt-get install ${deb##*/} failed (above)"; }
    prints_table "$table" /usr/bin/letter-codes || fault "the installed program does not print the table (above)"
    present >installed.txt
    seen_to_fail "the installed package's paths" '^> /usr/bin/letter-codes$' diff before.txt installed.txt
    dpkg -P letter-codes >>apt.log 2>&1 || fault "dpkg -P letter-codes failed: $(cat apt.log)"
    installed=''
    present | diff before.txt - || fault "dpkg -P left the paths above behind"
    ;;
repositories)
    # Debian's roots are made by debootstrap, and entered by chroot, as root.
    [ "$(id -u)" = 0 ] || { echo "skipped: debootstrap and chroot need root"; exit 77; }
    homepage=$(project_homepage "$top/CMakeLists.txt")
    heading="### Installing from the repositories"
    # The address of Debian's archive, from this machine's apt sources: the first whose suite has no "-".
    archive=$({
        cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            sed 's/\[[^]]*\] *//' | awk '$1 == "deb" && $3 !~ /-/ { print $2 }'
        cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
            awk '/^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i !~ /-/) print uri }'
    } | head -n 1)
    [ -n "$archive" ] || die "no Debian archive in this machine's apt sources"
    # One fresh root of Debian 12 and one of Debian 13, made while the releases are made, shared by the cases.
    suites=(bookworm trixie)
    # Each says how it ended in a file: by the time it is waited for, its process id may be another's, as
    # the machine's ids run out and start again while the releases are made.
    for suite in "${suites[@]}"; do
        (
            status=0
            debootstrap --variant=minbase "$suite" "$scratch/$suite" "$archive" >"debootstrap-$suite.log" 2>&1 ||
                status=$?
            echo "$status" >"debootstrap-$suite.status"
        ) &
    done
    key=$(throwaway_key "$scratch/gnupg" "letter-codes check")
    other_key=$(throwaway_key "$scratch/other-gnupg" "someone else")
    signing=(GNUPGHOME="$scratch/gnupg" LETTER_CODES_SIGNING_KEY="$key")
    # The release, then its next package revision, made by MAINTAINING.md's command. Their dates are this
    # check's own, not the "make" check's (fixture_epoch): the revision's is a day after the release's, on
    # 2023-11-15, the date its NEWS.md entry must give.
    released_at=1700000000 revised_at=1700086400
    work_tree_copy "$top" "$made"
    release "$made" SOURCE_DATE_EPOCH="$released_at" "${signing[@]}" ||
        { cat "$made.log"; die "the release failed (above)"; }
    mv "$made/dist" first
    revision_command=$(markdown_command "$top/MAINTAINING.md" "## Package revisions")
    [ -n "$revision_command" ] || die "MAINTAINING.md has no command under \"## Package revisions\""
    (cd "$made" && env GIT_AUTHOR_NAME=letter-codes GIT_AUTHOR_EMAIL=letter-codes@localhost \
        GIT_COMMITTER_NAME=letter-codes GIT_COMMITTER_EMAIL=letter-codes@localhost SOURCE_DATE_EPOCH="$revised_at" \
        "${signing[@]}" bash -c "$revision_command") >revision.log 2>&1 ||
        { cat revision.log; die "$revision_command failed (above)"; }
    mv "$made/dist" second
    revised=$version-2 arch=$(host deb-arch)
    for file in "letter-codes_${revised}_$arch.deb" "letter-codes-$revised.$(host rpm-arch).rpm" \
        "letter-codes-$revised-$(host target).tar.gz" "letter-codes-$revised.buildinfo" "letter-codes-$revised.spdx.json"; do
        [ -f "second/$file" ] || fault "the package revision has no $file"
    done
    grep -q "^## $revised (2023-11-15)\$" "$made/NEWS.md" || fault "NEWS.md has no entry for $revised"
    # What the revision's archive says of its C library's source names the revision's own files.
    components=$(tar -xzOf "second/letter-codes-$revised-$(host target).tar.gz" \
        "letter-codes-$revised-$(host target)/share/doc/letter-codes/COMPONENTS")
    if ! grep -q "release this program came from, letter-codes-$revised:" <<<"$components" ||
        grep -q "letter-codes-${version}[/.]" <<<"$components"; then
        fault "the revision's COMPONENTS names another release than letter-codes-$revised: $components"
    fi
    # The same revision, tampered with after signing: an index changed as an attacker would (both forms), and
    # signed anew by another key.
    cp -a second tampered
    for index in tampered/apt/dists/stable/main/binary-*/Packages; do
        sed -i 's/^Installed-Size: .*/Installed-Size: 1/' "$index" && gzip -9n <"$index" >"$index.gz"
    done
    echo '<!-- changed -->' >>tampered/rpm/repodata/repomd.xml
    cp -a second foreign
    for how in --clearsign:InRelease --detach-sign:Release.gpg; do
        GNUPGHOME=$scratch/other-gnupg gpg --batch --quiet --yes --armor --local-user "$other_key" "${how%%:*}" \
            --output "foreign/apt/dists/stable/${how#*:}" foreign/apt/dists/stable/Release
    done

    # The README's lines, the address of each repository made a file: address of the copy served.
    sources=$(markdown_block "$top/README.md" "$heading" "Types: deb")
    repo_file=$(markdown_block "$top/README.md" "$heading" "[letter-codes]")
    key_command=$(markdown_block "$top/README.md" "$heading" "sudo curl")
    install_command=$(markdown_block "$top/README.md" "$heading" "sudo apt-get update")
    keyring=$(sed -n 's/^Signed-By: //p' <<<"$sources")
    grep -qF "URIs: $homepage/apt" <<<"$sources" || fault "README's .sources lines do not name $homepage/apt"
    grep -qF "baseurl=$homepage/rpm" <<<"$repo_file" || fault "README's .repo file does not name $homepage/rpm"
    # The key README fetches is the one the release has, to where Signed-By reads it.
    key_path=$(grep -o "$homepage/[^ ]*" <<<"$key_command" | head -n 1)
    if [ ! -f "first/${key_path#"$homepage/"}" ] || [[ $keyring != /usr/share/keyrings/* ]] ||
        ! grep -qF -- "-o $keyring " <<<"$key_command"; then
        fault "README's key command does not put the release's key where Signed-By reads it: $key_command"
    fi
    # in_root ROOT SCRIPT: SCRIPT as root in ROOT, in namespaces of its own, with /proc.
    in_root() {
        unshare --mount --propagation private --pid --fork --kill-child \
            sh -c 'mount -t proc proc "$1/proc" && exec chroot "$1" env DEBIAN_FRONTEND=noninteractive sh -c "$2"' \
            sh "$@" </dev/null
    }
    # installed ROOT: the version of letter-codes installed in ROOT.
    installed() { in_root "$1" "dpkg-query -W -f '\${Version}' letter-codes" 2>/dev/null; }
    # serve ROOT DIST: the apt repository of DIST is the one ROOT's apt reads.
    serve() { rm -rf "$1/srv/letter-codes" && mkdir -p "$1/srv/letter-codes" && cp -a "$2/apt" "$1/srv/letter-codes/"; }
    # refused ROOT DIST PATTERN: apt-get update says PATTERN of DIST's repository (failing, or keeping the
    # indexes it had), and the upgrade that follows leaves the first release installed.
    refused() {
        local log=$suite-$2.log
        serve "$1" "$2"
        in_root "$1" "apt-get update" >"$log" 2>&1 || true
        grep -q -e "$3" "$log" || { cat "$log"; fault "$suite: apt-get update did not say $3 of the $2 repository"; }
        in_root "$1" "apt-get upgrade -y" >>"$log" 2>&1 || true
        if [ "$(installed "$1")" = "$version" ]; then
            echo "$suite: apt refused the $2 repository: $(grep -m 1 -e "$3" "$log" | sed 's/^ *//')"
        else
            cat "$log"
            fault "$suite: apt installed letter-codes $(installed "$1") from the $2 repository (above)"
        fi
    }
    # The shell's background jobs here are the roots' alone.
    wait
    for suite in "${suites[@]}"; do
        root=$scratch/$suite
        if [ "$(cat "debootstrap-$suite.status" 2>/dev/null)" != 0 ]; then
            cat "debootstrap-$suite.log"
            fault "debootstrap $suite failed (above)"
            continue
        fi
        [ -x "$root/usr/bin/apt-get" ] || { fault "debootstrap made no $suite root"; continue; }
        # Only the release's repository: the root's own archive plays no part.
        rm -f "$root/etc/apt/sources.list"
        echo "${sources//"$homepage"/file:/srv/letter-codes}" >"$root/etc/apt/sources.list.d/letter-codes.sources"
        cp first/apt/letter-codes.asc "$root$keyring"
        serve "$root" first
        if ! in_root "$root" "${install_command//sudo /}" >"$suite-install.log" 2>&1 ||
            ! prints_table "$table" in_root "$root" letter-codes || [ "$(installed "$root")" != "$version" ]; then
            cat "$suite-install.log"
            fault "$suite: README's apt-get install did not install letter-codes $version (above)"
            continue
        fi
        echo "$suite: README's lines installed letter-codes $(installed "$root")"
        refused "$root" tampered 'Hash Sum mismatch\|unexpected size'
        refused "$root" foreign 'NO_PUBKEY\|not signed\|Missing key'
        serve "$root" second
        if ! in_root "$root" "apt-get update && apt-get upgrade -y" >"$suite-upgrade.log" 2>&1 ||
            [ "$(installed "$root")" != "$revised" ] || ! prints_table "$table" in_root "$root" letter-codes; then
            cat "$suite-upgrade.log"
            fault "$suite: apt-get upgrade did not give letter-codes $revised (above)"
        fi
        echo "$suite: apt-get upgrade gave letter-codes $(installed "$root")"
    done

    # dnf, into an empty root, from README's .repo file.
    dnf_root=$scratch/dnf-root
    mkdir -p "$dnf_root/etc/yum.repos.d"
    echo "${repo_file//"$homepage"/file://$scratch/served}" >"$dnf_root/etc/yum.repos.d/letter-codes.repo"
    dnf_in_root() {
        dnf -y --installroot="$dnf_root" --releasever=1 --setopt=reposdir="$dnf_root/etc/yum.repos.d" \
            --setopt=install_weak_deps=False --refresh "$@" </dev/null
    }
    rpm_version() { rpm --root "$dnf_root" -q --qf '%{VERSION}-%{RELEASE}' letter-codes 2>/dev/null; }
    rpm_serve() { rm -rf "$scratch/served" && mkdir "$scratch/served" && cp -a "$1/rpm" "$scratch/served/"; }
    rpm_serve first
    if ! dnf_in_root install letter-codes >dnf-install.log 2>&1 || [ "$(rpm_version)" != "$version-1" ] ||
        ! prints_table "$table" "$dnf_root/usr/bin/letter-codes"; then
        cat dnf-install.log
        fault "dnf install letter-codes did not install $version-1 (above)"
    fi
    echo "dnf: README's .repo file installed letter-codes $(rpm_version)"
    # dnf skips a repository it cannot trust, and says so.
    rpm_serve tampered
    dnf_in_root upgrade >dnf-tampered.log 2>&1 || true
    if ! grep -q 'GPG signature verification error' dnf-tampered.log || [ "$(rpm_version)" != "$version-1" ]; then
        cat dnf-tampered.log
        fault "dnf upgrade took a repomd.xml changed after signing (above)"
    else
        echo "dnf refused a repomd.xml changed after signing: $(grep -m 1 'GPG signature' dnf-tampered.log)"
    fi
    rpm_serve second
    if ! dnf_in_root upgrade >dnf-upgrade.log 2>&1 || [ "$(rpm_version)" != "$revised" ]; then
        cat dnf-upgrade.log
        fault "dnf upgrade did not give letter-codes $revised (above)"
    fi
    echo "dnf: dnf upgrade gave letter-codes $(rpm_version)"
    ;;
provenance)
    dist=$made/dist
    commit=$(git -C "$made" rev-parse HEAD)
    programs_as_packed "$dist" || fault "the SPDX document's programs are not those inside the packages (above)"
    unique_ids "$dist" || fault "the SPDX document's SPDXIDs are wrong (above)"
    verification_codes "$dist" || fault "the SPDX document's verification codes are wrong (above)"
    program_licences "$dist" || fault "the SPDX document's licences are wrong (above)"
    component_origins "$dist" || fault "the SPDX document's components are not where they came from (above)"
    record_of_release "$dist" "$commit" "$fixture_epoch" || fault "the build record is not that of the release (above)"
    tools_ran "$dist/$name.buildinfo" "$trace" || fault "the build record does not name what ran (above)"
    # Each shown a bad input: a program given the checksum of its package; one SPDXID twice; a verification
    # code of the files' SHA-1s unsorted; a program of "MIT" alone; the commit's time in the record.
    deb=letter-codes_${version}_$(host deb-arch).deb
    inside=".files[] | select(.comment // \"\" | endswith(\"inside $deb.\"))"
    planted checksum "(.packages[] | select(.packageFileName == \"$deb\") | .checksums) as \$sums
        | ($inside | .checksums) = \$sums"
    seen_to_fail "a program with its package's checksum" "$deb: the SPDX document's checksums" \
        programs_as_packed checksum
    planted twice '.files[1].SPDXID = .files[0].SPDXID'
    seen_to_fail "an SPDXID twice" "is 2 elements" unique_ids twice
    planted no-files 'del(.files)'
    seen_to_fail "an SPDX document without files" "Cannot iterate" unique_ids no-files
    unpack "$dist/$deb" "$scratch/unpacked"
    unsorted=$(cd "$scratch/unpacked" && find . -type f -exec sha1sum {} + | cut -c1-40 | sort -r | tr -d '\n' | sha1sum)
    planted unsorted "(.packages[] | select(.packageFileName == \"$deb\")
        | .packageVerificationCode.packageVerificationCodeValue) = \"${unsorted:0:40}\""
    seen_to_fail "a verification code of unsorted SHA-1s" "$deb: the SPDX document's verification code" \
        verification_codes unsorted
    planted mit "($inside | .licenseConcluded) = \"MIT\""
    seen_to_fail "a program of MIT alone" "$deb: its program's licence is MIT," program_licences mit
    rm -rf dated && cp -r "$dist" dated
    sed -i "s/^Source-Date-Epoch: .*/Source-Date-Epoch: $(git -C "$made" log -1 --format=%ct)/" "dated/$name.buildinfo"
    seen_to_fail "a record of the commit's time" "Source-Date-Epoch is not" \
        record_of_release dated "$commit" "$fixture_epoch"
    # A source archive that names another commit, as one of a commit made only to date the files would.
    rm -rf archived && cp -r "$dist" archived
    gzip -dc "$dist/$name.tar.gz" >archived.tar
    { head -c 523 archived.tar && printf %s "$(git -C "$made" rev-parse 'HEAD^{tree}')" && tail -c +564 archived.tar; } |
        gzip -9n >"archived/$name.tar.gz"
    seen_to_fail "a source archive of another commit id" "the source archive names the commit" \
        record_of_release archived "$commit" "$fixture_epoch"
    sed -e '/^ gzip:/d' -e 's/^ zlib1g:.*/ zz-not-run:amd64 (= 1),/' "$dist/$name.buildinfo" >missing.buildinfo
    seen_to_fail "a record without gzip" "ran but not in the record: gzip" tools_ran missing.buildinfo "$trace"
    seen_to_fail "a record of a package that did not run" "in the record but neither run nor read: zz-not-run" \
        tools_ran missing.buildinfo "$trace"
    # The lookups that the record and make-sysroot share, on tables of cases, and a lookup of a file by the given
    # name alone, which misses the C library by its other name.
    files_as_held || fault "package_owners does not give the packages of these files (above)"
    versions_as_offered || fault "apt_version does not give the versions apt offers (above)"
    seen_to_fail "a lookup by the given name alone" "libc\.so\.6: package_owners gives" files_as_held_by_name_alone
    ;;
rebuild)
    dist=$made/dist
    deb=letter-codes_${version}_$(host deb-arch).deb
    # rebuild PUBLISHED: the rebuild of PUBLISHED by the released tree's tools/rebuild-release, its output in
    # PUBLISHED.log.
    rebuild() { (cd "$made" && tools/rebuild-release "$1") >"$1.log" 2>&1; }
    # tampered FOLDER: a copy of the release with one byte of the .deb changed, its size kept, and a file added.
    tampered() {
        rm -rf "$1" && cp -r "$dist" "$1"
        byte=$(od -An -tu1 -j 2000 -N1 "$1/$deb" | tr -d ' ')
        printf '%b' "\\0$(printf %o $(((byte + 1) % 256)))" | dd of="$1/$deb" bs=1 seek=2000 conv=notrunc status=none
        echo "not of the release" >"$1/added.txt"
    }
    # First the checksums: a changed file and one that SHA256SUMS does not list stop it before any build.
    tampered "$scratch/unlisted"
    if rebuild "$scratch/unlisted" || ! grep -q "$deb: FAILED" "$scratch/unlisted.log" ||
        ! grep -q 'not in SHA256SUMS: added.txt' "$scratch/unlisted.log" || grep -q 'making the release' "$scratch/unlisted.log"; then
        fault "a copy whose SHA256SUMS does not match was not refused before the build, naming $deb and added.txt:" \
            "$(cat "$scratch/unlisted.log")"
    fi
    # Then the signature: a SHA256SUMS changed after it was signed.
    mkdir -m 700 "$scratch/rebuilder"
    throwaway_key "$scratch/signer" "letter-codes check" >/dev/null
    rm -rf "$scratch/signed" && cp -r "$dist" "$scratch/signed"
    GNUPGHOME=$scratch/signer gpg --batch --quiet --armor --detach-sign "$scratch/signed/SHA256SUMS"
    GNUPGHOME=$scratch/signer gpg --export | GNUPGHOME=$scratch/rebuilder gpg --quiet --import
    GNUPGHOME=$scratch/signer gpgconf --kill all
    sed -i '1d' "$scratch/signed/SHA256SUMS"
    rm "$scratch/signed/$(sed -n '1s/^[0-9a-f]*  //p' "$dist/SHA256SUMS")"
    export GNUPGHOME=$scratch/rebuilder
    if rebuild "$scratch/signed" || ! grep -q 'BAD signature' "$scratch/signed.log" ||
        grep -q 'making the release' "$scratch/signed.log"; then
        fault "a SHA256SUMS changed after its signature was not refused before the build: $(cat "$scratch/signed.log")"
    fi
    # The rebuild itself, of a copy whose SHA256SUMS an attacker wrote again, by a builder whose gzip is a copy
    # of no package: it names the record's gzip, the changed .deb and the added file, and keeps its work.
    published=$scratch/published
    tampered "$published"
    (cd "$published" && rm ./*.sha256 SHA256SUMS &&
        for file in *; do [ ! -f "$file" ] || sha256sum "$file" >"$file.sha256"; done &&
        find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\0' | sort -z | xargs -0 sha256sum -- >SHA256SUMS)
    mkdir "$scratch/tools" && cp "$(command -v gzip)" "$scratch/tools/gzip"
    if PATH=$scratch/tools:$PATH rebuild "$published"; then fault "the rebuild of a changed copy passed"; fi
    cat "$published.log"
    log=$published.log
    grep -q "^rebuild-release: differs: $deb\$" "$log" || fault "the rebuild did not name $deb as differing"
    grep -q '^rebuild-release: only in the published release: added.txt$' "$log" ||
        fault "the rebuild did not name added.txt"
    if ! grep -q "^rebuild-release: only the published record has Installed-Build-Depends: gzip:" "$log" ||
        ! grep -q "^rebuild-release: only the rebuild's record has Unpackaged-Build-Tools: gzip (sha256 " "$log"; then
        fault "the rebuild did not name the gzip that differs from the record's"
    fi
    [ "$(grep -n 'record has' "$log" | head -n 1 | cut -d: -f1)" -lt "$(grep -n ': differs: ' "$log" | head -n 1 |
        cut -d: -f1)" ] || fault "the rebuild named a file before the packages"
    for file in $(cd "$dist" && ls ./*.deb ./*.rpm ./*.tar.gz ./*.zip); do
        file=${file#./}
        [ "$file" = "$deb" ] || grep -q "^rebuild-release: same: $file\$" "$log" ||
            fault "the rebuild did not find $file the same"
    done
    kept=$(sed -n 's/.*the rebuild is kept in \(.*\), its log in \(.*\)$/\1 \2/p' "$log")
    if [ -z "$kept" ] || [ ! -d "${kept% *}" ] || [ ! -s "${kept#* }" ]; then
        fault "the rebuild did not keep its work and log"
    fi
    # A sysroot taken at a revision that the archive still offers, though it is not the newest: for a processor
    # that the release took Debian 12's C library for, as this machine's apt (of Debian 12) lists its revisions.
    older=''
    while IFS=$'\t' read -r target deb_arch; do
        grep -q "^ $target: Debian 12 " "$dist/$name.buildinfo" || continue
        older=$(apt_version older "libc6-dev:$deb_arch")
        [ -n "$older" ] || continue
        if ! LETTER_CODES_SYSROOT_VERSIONS="libc6-dev:$deb_arch=$older" "$made/tools/make-sysroot" "$deb_arch" \
            "$scratch/sysroot" >sysroot.log 2>&1 ||
            ! grep -qxF "libc6-dev:$deb_arch	$older	glibc	$older" "$scratch/sysroot/letter-codes-sysroot.txt"; then
            fault "make-sysroot did not take libc6-dev:$deb_arch $older: $(cat sysroot.log "$scratch/sysroot"/*.txt)"
        else
            echo "make-sysroot took libc6-dev:$deb_arch $older, which apt offers beside a newer revision"
        fi
        break
    done < <(release_targets linux target deb-arch)
    [ -n "$older" ] || not_tried "apt offers no older revision of any libc6-dev: a sysroot at an older one is not tried"
    ;;
refusals)
    work_tree_copy "$top" "$made"
    # refused VALUE LOG: LOG names the refused SOURCE_DATE_EPOCH.
    refused() {
        tr -s ' \n' ' ' <"$2" | grep -qF -e "SOURCE_DATE_EPOCH is \"$1\"" -e "SOURCE_DATE_EPOCH is $1," ||
            { echo "$2 does not name $1"; false; }
    }
    # Not a number, 0, the last second before 1990 and the first of 2106-02-07 (the .rpm changelog holds
    # neither), 2^64.
    for value in abc 0 631151999 4294944000 18446744073709551616; do
        mkdir -p "$made/dist"
        touch "$made/dist/earlier"
        if release "$made" SOURCE_DATE_EPOCH="$value" || ! refused "$value" "$made.log" ||
            [ -n "$(ls -A "$made/dist" 2>/dev/null)" ]; then
            fault "SOURCE_DATE_EPOCH=$value was not refused, naming it, leaving nothing in dist/: $(cat "$made.log")"
        fi
        cp "$made.log" "refused-$value.log"
    done
    seen_to_fail "the refusal of another value" "does not name" refused 0 refused-abc.log
    # The first and the last second that every format holds are taken.
    for value in 631152000 4294943999; do
        taken=$(cd "$made" && SOURCE_DATE_EPOCH=$value cmake -D LETTER_CODES_COMMIT_TIME=1 -P cmake/packaging-date.cmake) ||
            fault "SOURCE_DATE_EPOCH=$value was refused"
        [ "$taken" = "$value" ] || fault "SOURCE_DATE_EPOCH=$value gave the date $taken"
    done
    # A signing key that is missing, or that needs a passphrase no one can give, stops the release before
    # any build, naming the key.
    locked=$(throwaway_key "$scratch/keys" "letter-codes check" secret)
    # Its agent can ask no one for the passphrase.
    GNUPGHOME=$scratch/keys gpgconf --kill all
    echo 'pinentry-program /bin/false' >"$scratch/keys/gpg-agent.conf"
    for key in 0123456789ABCDEF0123456789ABCDEF01234567 "$locked"; do
        if release "$made" GNUPGHOME="$scratch/keys" LETTER_CODES_SIGNING_KEY="$key" ||
            ! grep -q "LETTER_CODES_SIGNING_KEY, $key" "$made.log" ||
            grep -q 'built, tested' "$made.log"; then
            fault "the signing key $key was not refused before the build: $(cat "$made.log")"
        fi
        cp "$made.log" "signing-${key:0:8}.log"
    done
    GNUPGHOME=$scratch/keys gpgconf --kill all
    echo changed >>"$made/README.md"
    echo new >"$made/new-file.txt"
    if release "$made" || ! grep -q README.md "$made.log" || ! grep -q new-file.txt "$made.log"; then
        fault "a work tree with changes was not refused, naming README.md and new-file.txt: $(cat "$made.log")"
    fi
    git -C "$made" checkout -q README.md && rm "$made/new-file.txt"
    # A tree unpacked from a source archive is no clone, and is refused so.
    mkdir unpacked && git -C "$made" archive HEAD | tar -x -C unpacked
    if (cd unpacked && bash -c "$release_command") >unpacked.log 2>&1 || ! grep -q 'made from a clone' unpacked.log; then
        fault "a tree unpacked from a source archive was not refused as no clone: $(cat unpacked.log)"
    fi
    mkdir -p "$made/dist" "$scratch/interrupted"
    touch "$made/dist/earlier"
    (cd "$made" && TMPDIR=$scratch/interrupted exec bash -c "$release_command") >interrupted.log 2>&1 &
    runner=$!
    for _ in $(seq 600); do
        [ -z "$(find "$scratch/interrupted" -name CMakeCache.txt)" ] || break
        sleep 0.1
    done
    kill -TERM "$runner"
    if wait "$runner"; then fault "the interrupted release exited with status 0"; fi
    left=$(git -C "$made" status --porcelain --ignored --untracked-files=all && ls -A "$scratch/interrupted")
    [ -z "$left" ] || fault "an interrupted release left files behind: $left"
    ;;
reproducible)
    work_tree_copy "$top" "$made"
    # Its author time is not its committer time, which dates the release.
    committed=1712345678
    GIT_COMMITTER_DATE="@$committed +0000" git -C "$made" -c user.name=letter-codes \
        -c user.email=letter-codes@localhost -c commit.gpgsign=false commit -q --amend --no-edit --date=@1612345678
    release "$made" || { cat "$made.log"; die "the first release failed (above)"; }
    # one_date LISTING: every time in LISTING is the committer's.
    one_date() {
        dates=$(grep -oE '[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}' "$1" | sort -u | paste -sd' ')
        [ "$dates" = "$(date -d "@$committed" +%FT%T)" ] || { echo "dated $dates"; false; }
    }
    listing "$made/dist" >first-listing.txt
    one_date first-listing.txt || fault "the first release is not dated by its committer time (above)"
    seen_to_fail "another date" "dated 2023" one_date "$here/listing.txt"

    # The second builder: another user, umask 077, another time zone and
    # locale, a path with a space, folders listed in a shuffled order, the
    # tools' settings, Git settings in files, in the environment and in
    # /etc (in a mount namespace of its own), a CR LF checkout, a signature,
    # and gzip reached on PATH through a link that no package holds.
    locale=$(other_locale)
    second=$scratch/second home=$scratch/second/home
    chmod 755 "$scratch"
    mkdir -p "$second/backing" "$second/shuffled" "$home/.config/git" "$second/tmp" "$second/etc" "$second/links"
    ln -s "$(command -v gzip)" "$second/links/gzip"
    other_builder
    if [ "$(id -u)" = 0 ]; then
        disorderfs --quiet --shuffle-dirents=yes --multi-user=yes "$second/backing" "$second/shuffled" >/dev/null
    else
        disorderfs --quiet --shuffle-dirents=yes "$second/backing" "$second/shuffled" >/dev/null
    fi || { echo "skipped: disorderfs cannot mount here (FUSE)"; exit 77; }
    mounted=$second/shuffled
    src="$second/shuffled/second build, elsewhere"
    git clone -q -c core.autocrlf=true "$made" "$src"
    grep -q $'\r$' "$src/README.md" || die "the core.autocrlf=true checkout has no CR LF line ends"
    printf '[core]\n\tattributesFile = %s\n' "$home/.gitattributes" >"$home/.gitconfig"
    echo 'PACKAGING.md export-ignore' >"$home/.gitattributes"
    echo '*.md export-ignore' | tee "$home/.config/git/attributes" >"$second/etc/gitattributes"
    echo '*.md text eol=crlf' >"$home/environment-attributes"
    echo 'MAINTAINING.md export-ignore' >"$home/parameter-attributes"
    mkdir -m 700 "$scratch/verifier"
    key=$(throwaway_key "$second/gnupg" "letter-codes check")
    GNUPGHOME=$second/gnupg gpg --export "$key" | GNUPGHOME=$scratch/verifier gpg --quiet --import
    GNUPGHOME=$second/gnupg gpgconf --kill all
    [ "$(id -u)" != 0 ] || chown -R 65534:65534 "$src" "$home" "$second/tmp" "$second/gnupg"
    # In its namespace: the tools on PATH, /etc with its Git attributes; then the release.
    # shellcheck disable=SC2016 # expanded there
    builder="$enter_path"' && mount -t overlay overlay -o "lowerdir=$1:/etc" /etc && shift && exec "$@"'
    # shellcheck disable=SC2016
    inner='umask 077 && cd "$1" || exit
        echo "second builder: uid $(id -u), umask $(umask), TZ=$TZ, $(locale | grep CTYPE)," \
            "gzip $(command -v gzip), in $PWD"
        [ "$(HOME=/ git check-attr export-ignore README.md)" = "README.md: export-ignore: set" ] ||
            { echo "second builder: /etc/gitattributes is not in play"; exit 1; }
        bash -c "$2"; status=$?; gpgconf --kill all; exit $status'
    if ! "${namespace[@]}" sh -c "$builder" "$scratch/enter" "$scratch/unentered" "$second/etc" "${as[@]}" \
        env -u SOURCE_DATE_EPOCH HOME="$home" TMPDIR="$second/tmp" GNUPGHOME="$second/gnupg" \
        LETTER_CODES_SIGNING_KEY="$key" TZ=Pacific/Kiritimati LC_ALL="$locale" LANG="$locale" \
        TAR_OPTIONS=--exclude=README.md GZIP=-1 ZIPOPT=-0 POSIXLY_CORRECT=1 \
        CXXFLAGS=-O0 LDFLAGS=-Wl,--no-as-needed CMAKE_BUILD_TYPE=Debug CMAKE_GENERATOR=Ninja \
        GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=core.attributesFile GIT_CONFIG_VALUE_0="$home/environment-attributes" \
        GIT_CONFIG_PARAMETERS="'core.attributesfile'='$home/parameter-attributes'" PATH="$second/links:$PATH" \
        bash -c "$inner" bash "$src" "$release_command" >second.log 2>&1; then
        cat second.log
        die "the second release failed (above)"
    fi
    grep '^second builder' second.log
    same_files "$made/dist" "$src/dist" || fault "the second builder's release differs (above)"
    cp -r "$made/dist" changed
    echo >>changed/SHA256SUMS
    seen_to_fail "a changed SHA256SUMS" "differs: SHA256SUMS" same_files "$made/dist" changed
    export GNUPGHOME=$scratch/verifier
    gpg --verify "$src/dist/SHA256SUMS.asc" "$src/dist/SHA256SUMS" || fault "SHA256SUMS.asc does not verify (above)"
    seen_to_fail "the signature of a changed SHA256SUMS" "BAD signature" \
        gpg --verify "$src/dist/SHA256SUMS.asc" changed/SHA256SUMS
    ;;
cpack)
    locale=$(other_locale)
    # build TREE CMAKE-OPTION...: a build tree of the work tree.
    build() {
        local tree=$scratch/$1
        shift
        { cmake -S "$top" -B "$tree" "$@" && cmake --build "$tree"; } >"$tree.log" 2>&1 ||
            { cat "$tree.log"; die "building $tree failed (above)"; }
    }
    # packs TREE OUT GENERATORS [VARIABLE=VALUE]...: cpack in TREE, into OUT,
    # with the umask $mask.
    packs() {
        local tree=$scratch/$1 out=$scratch/$2 generators=$3
        shift 3
        # shellcheck disable=SC2016
        (cd "$tree" && env "$@" bash -c 'umask "$0" && exec "$@"' "${mask:-022}" cpack -G "$generators" -B "$out") \
            >"$out.log" 2>&1 || { cat "$out.log"; fault "cpack -G $generators in $tree failed (above)"; }
    }
    mkdir "$scratch/bsdtar"
    ln -s "$(command -v bsdtar)" "$scratch/bsdtar/tar"
    windows=(-DCMAKE_TOOLCHAIN_FILE="$top/$(release_targets windows toolchain | head -n 1)")
    build native
    build windows "${windows[@]}"
    # Another builder (see other_builder) builds its own trees of the work tree elsewhere, in folders
    # listed in a shuffled order where FUSE lets disorderfs mount, and packs them with umask 077, in another
    # time zone and locale. Git is told that the work tree, another user's, is safe.
    other_builder
    other=$scratch/other
    mkdir -p "$other/backing" "$other/shuffled"
    shuffle=(disorderfs --quiet --shuffle-dirents=yes)
    if [ "$(id -u)" = 0 ]; then
        chmod 755 "$scratch"
        chown 65534:65534 "$other/backing"
        shuffle+=(--multi-user=yes)
    fi
    elsewhere=$other/shuffled
    if "${shuffle[@]}" "$other/backing" "$other/shuffled" >/dev/null 2>&1; then
        mounted=$other/shuffled
    else
        elsewhere=$other/backing
        not_tried "disorderfs cannot mount here (FUSE) to shuffle the other builder's folders"
    fi
    # other_packs TREE GENERATORS CMAKE-OPTION...: the other builder's packages of TREE, in
    # $elsewhere/TREE-packages.
    other_packs() {
        # shellcheck disable=SC2016
        "${namespace[@]}" sh -c "$enter_path"' && exec "$@"' "$scratch/enter" "$scratch/unentered" "${as[@]}" \
            env HOME="$elsewhere" TMPDIR="$elsewhere" TZ=Pacific/Kiritimati LC_ALL="$locale" LANG="$locale" \
            GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0="$top" \
            bash -c 'umask 077 && echo "uid $(id -u)" && cmake -S "$0" -B "$1" "${@:3}" && cmake --build "$1" &&
                cd "$1" && cpack -G "$2" -B "$1-packages"' \
            "$top" "$elsewhere/$1" "${@:2}" >"other-$1.log" 2>&1 ||
            { cat "other-$1.log"; fault "the other builder's cpack -G $2 in its $1 tree failed (above)"; }
    }
    for tree in native windows; do
        generators="TGZ;DEB;RPM" plain=$name-$(host target).tar.gz
        [ "$tree" = native ] || generators=ZIP plain=$name-$(release_targets windows target | head -n 1).zip
        packs "$tree" "$tree-1" "$generators"
        [ -f "$scratch/$tree-1/$plain" ] || fault "cpack in the $tree tree named its archive otherwise than $plain"
        mask=077 packs "$tree" "$tree-2" "$generators" TZ=Pacific/Kiritimati LC_ALL="$locale" LANG="$locale"
        same_files "$scratch/$tree-1" "$scratch/$tree-2" ||
            fault "cpack -G $generators in the $tree tree: other bytes under another TZ, locale and umask (above)"
        options=()
        [ "$tree" = native ] || options=("${windows[@]}")
        other_packs "$tree" "$generators" "${options[@]}"
        same_files "$scratch/$tree-1" "$elsewhere/$tree-packages" ||
            fault "cpack -G $generators: other bytes from another builder, $(head -n 1 "other-$tree.log") (above)"
        # A plain cpack, with bsdtar as tar, as on macOS and Windows.
        echo "the user's record" >"$scratch/$tree/install_manifest.txt"
        if ! (cd "$scratch/$tree" && PATH=$scratch/bsdtar:$PATH cpack) >"$tree-plain.log" 2>&1 ||
            ! cmp "$scratch/$tree-1/$plain" "$scratch/$tree/$plain"; then
            fault "a plain cpack in the $tree tree, with bsdtar as tar, made no $plain as cpack -G does:" \
                "$(cat "$tree-plain.log")"
        fi
        [ "$(cat "$scratch/$tree/install_manifest.txt")" = "the user's record" ] ||
            fault "cpack in the $tree tree changed the user's install_manifest.txt"
    done
    # A tree whose path holds a glob's [ and ]: the .deb's data holds none of the archives that make the
    # .deb itself. (CPack's own generator takes such a path for a pattern too: that .deb lacks its md5sums.)
    build "native [1]"
    packs "native [1]" "native [1]-packages" DEB
    for deb in "$scratch/native [1]-packages"/*.deb; do
        contents=$(dpkg-deb -c "$deb") || { fault "dpkg-deb -c cannot list $deb (above)"; continue; }
        ! grep -E ' \./(control|data)\.tar' <<<"$contents" ||
            fault "cpack -G DEB in a tree whose path holds [ and ] put the .deb's own parts into its data (above)"
    done
    packs windows windows-later ZIP SOURCE_DATE_EPOCH=1600000000
    seen_to_fail "a zip of another date" "differs: $name" same_files "$scratch/windows-1" "$scratch/windows-later"
    if (cd "$scratch/native" && cpack --config CPackSourceConfig.cmake) >source.log 2>&1 ||
        ! grep -q tools/make-release source.log; then
        fault "cpack --config CPackSourceConfig.cmake did not refuse, pointing at tools/make-release: $(cat source.log)"
    fi
    ;;
*) die "no check $check" ;;
esac
[ "$faults" = 0 ] || die "$faults faults (above)"
if [ "${#untried[@]}" -gt 0 ]; then
    echo "skipped: all else passed, but $(printf '%s; ' "${untried[@]}" | sed 's/; $//')"
    exit 77
fi
echo "$me: passed"
