# shellcheck shell=bash disable=SC2034 # the variables set here are the checks' own
# SPDX-License-Identifier: MIT
# What the checks of the release share (tests/checks/release.cmake): each
# check is a file of this folder, run in the check's own folder as
#   bash CHECK.bash CMAKE [MADE]
# and sources this first. CMAKE drives the checks (its cmake and cpack run
# here); MADE is the folder of the "make" check, whose release the checks
# listing, files, packages, apt, provenance and rebuild read. A release is
# the first command under "## Making a release" in MAINTAINING.md, run in a
# copy of the work tree. Each check that compares is also shown a bad
# input, which it must reject; a check ends with "finish".
set -euo pipefail
check=$(basename "$0" .bash)
me=release-$check
# shellcheck source=tests/checks/common.bash
. "$(dirname "${BASH_SOURCE[0]}")/../common.bash"
top=$letter_codes_top
here=$top/tests/checks/release
PATH=$(dirname "$1"):$PATH
made="${2:-$PWD}/work tree"
trace="${2:-$PWD}/trace.txt"
folder=$PWD
find . -mindepth 1 -delete
# The build root (tools/build-root) that every check's releases share, made once for the lock, in the checks'
# build tree.
export LETTER_CODES_ROOT_CACHE
LETTER_CODES_ROOT_CACHE=$(dirname "$folder")/build-roots
umask 022
export LC_ALL=C TZ=UTC
# Not in the folder, whose path may hold a space, which rpmbuild cannot take.
scratch=$(mktemp -d /tmp/letter-codes-check.XXXXXX)
mounted=''
cleanup() {
    [ -z "$mounted" ] || fusermount -u "$mounted" || true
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
# prints_table [--crlf] EXPECTED COMMAND...: COMMAND prints EXPECTED (with CR LF line ends), else a diff.
prints_table() {
    local expected crlf=()
    [ "$1" != --crlf ] || { crlf=(--crlf) && shift; }
    expected=$1
    shift
    "$@" >"$scratch/table" || { echo "$*: status $?"; return 1; }
    same_table "${crlf[@]}" "$expected" "$scratch/table"
}
# release_files DIST: the files of DIST and of its repositories, apt/ and rpm/, as paths in DIST.
release_files() {
    (cd "$1" && find . -maxdepth 1 -type f -printf '%P\n' && find apt rpm -type f 2>/dev/null) | sort
}
# same_files A B: folders A and B hold the same files but the signatures and keys (which either may hold),
# byte for byte; diffoscope shows what differs.
same_files() {
    local file status=0
    unsigned_files() { release_files "$1" | grep -vE '(^SHA256SUMS\.asc|/InRelease|/Release\.gpg|/repomd\.xml\.asc|/letter-codes\.asc)$'; }
    diff <(unsigned_files "$1") <(unsigned_files "$2") || return
    for file in $(unsigned_files "$1"); do
        cmp -s "$1/$file" "$2/$file" && continue
        echo "differs: $file"
        status=1
        [[ $file =~ SHA256SUMS|\.sha256$ ]] || diffoscope --no-progress "$1/$file" "$2/$file" 2>&1 | head -n 30
    done
    return "$status"
}
# readable_by_all DIST: every folder of DIST is 0755, every file 0644, whatever the builder's umask.
readable_by_all() {
    local wrong
    wrong=$(find "$1" \( -type d ! -perm 0755 -o -type f ! -perm 0644 -o ! -type d ! -type f \) -printf '%m %P\n')
    [ -z "$wrong" ] || { echo "not 0755 folders and 0644 files:" && echo "$wrong" && return 1; }
}
# other_builder: sets "namespace" and "as", which run COMMAND as another user in a mount namespace of its own:
#   "${namespace[@]}" sh -c "$enter_path"' && exec "$@"' "$scratch/enter" "$scratch/unentered" "${as[@]}" COMMAND...
# As root, that user is 65534 (nobody), and in the namespace each folder on PATH or above it, or above the
# checks' build root, that others may not enter (a home of mode 0700 holding the maintainer's own CMake, or
# this clone, say) is made enterable by an overlay on a tmpfs in "$scratch/enter", so that it runs the same
# tools in the same root; as a normal user, root of a user namespace.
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
    for entry in $PATH:$LETTER_CODES_ROOT_CACHE; do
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
# throwaway_key GNUPGHOME NAME [PASSPHRASE]: the fingerprint of a new signing key in GNUPGHOME (a new folder, or
# one of an earlier throwaway key), named NAME, with PASSPHRASE (without one if none is given).
throwaway_key() {
    { [ -d "$1" ] || mkdir -m 700 "$1"; } &&
        GNUPGHOME=$1 gpg --batch --quiet --pinentry-mode loopback --passphrase "${3:-}" \
            --quick-gen-key "$2 <check@localhost>" ed25519 sign never 2>/dev/null &&
        GNUPGHOME=$1 gpg --list-keys --with-colons "=$2 <check@localhost>" 2>/dev/null |
        awk -F: '$1 == "fpr" { print $10; exit }'
}
# debian_archive: the address of Debian's archive, from this machine's apt sources: the first whose suite has
# no "-".
debian_archive() {
    local archive
    archive=$({
        cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            sed 's/\[[^]]*\] *//' | awk '$1 == "deb" && $3 !~ /-/ { print $2 }'
        cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
            awk '/^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i !~ /-/) print uri }'
    } | head -n 1)
    [ -n "$archive" ] || die "no Debian archive in this machine's apt sources"
    echo "$archive"
}
# debian_root SUITE ROOT [PACKAGES]: ROOT, a new folder in the scratch folder, becomes a fresh root of Debian's SUITE
# (debootstrap's minbase, with PACKAGES, comma-separated, from debian_archive), as root; its log is
# debootstrap-SUITE.log in the check's folder.
# Its packages are fetched into ROOT alone: nothing of this machine's apt or dpkg is used or changed.
debian_root() {
    local archive
    archive=$(debian_archive) || return
    debootstrap --variant=minbase ${3:+--include="$3"} "$1" "$2" "$archive" >"$folder/debootstrap-$1.log" 2>&1
}
# in_root ROOT SCRIPT: SCRIPT as root in ROOT, in namespaces of its own, with /proc.
in_root() {
    unshare --mount --propagation private --pid --fork --kill-child \
        sh -c 'mount -t proc proc "$1/proc" && exec chroot "$1" env DEBIAN_FRONTEND=noninteractive sh -c "$2"' \
        sh "$@" </dev/null
}
listing() { bash "$here/list-release.bash" "$@"; }
# listed_keys FINGERPRINT...: the list of release keys (LETTER_CODES_RELEASE_KEYS) that names these alone, a
# file that every user may read.
listed_keys() {
    { printf 'fingerprint\tholder\n' && printf '%s\tcheck\n' "$@"; } >"$scratch/release-keys.txt"
    chmod 644 "$scratch/release-keys.txt"
    echo "$scratch/release-keys.txt"
}
# The date the "make" check gives its release.
fixture_epoch=1798761600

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
# source_files DIST [FOLDER]: Debian's source package of each C library that a .deb of DIST names as
# Built-Using, as lines "REVISION FILE": its .dsc, then the files that .dsc (in FOLDER, by default DIST) names.
source_files() {
    local deb revision dsc folder=${2:-$1}
    for deb in "$1"/*.deb; do dpkg-deb -f "$deb" Built-Using; done | tr ',' '\n' |
        sed -n 's/^ *glibc (= \(.*\))$/\1/p' | sort -u | while read -r revision; do
            dsc=$(glibc_dsc "$revision")
            echo "$revision $dsc"
            [ ! -f "$folder/$dsc" ] ||
                dsc_files "$folder/$dsc" file | sed "s/^/$revision /"
        done
}
# dsc_names FOLDER DSC FILE: FILE, in FOLDER, is as the .dsc DSC (in FOLDER) names it, by checksum and size.
dsc_names() {
    dsc_files "$1/$2" sha256 size file | grep -qxF "$(sha256sum <"$1/$3" | cut -c1-64)"$'\t'"$(stat -c %s "$1/$3")"$'\t'"$3"
}
# sources DIST [FOLDER]: FOLDER (by default DIST) holds the source package of each C library that DIST's
# programs link, its files as its .dsc names them (checksum and size): the complete source of what it links.
sources() {
    local status=0 revision file dsc folder=${2:-$1}
    [ -n "$(source_files "$1" "$folder")" ] || { echo "no .deb names the glibc it links as Built-Using"; return 1; }
    while read -r revision file; do
        dsc=$(glibc_dsc "$revision")
        if [ ! -f "$folder/$file" ]; then
            echo "$file, of glibc $revision's source, is missing"
            status=1
        elif [ "$file" != "$dsc" ] && ! dsc_names "$folder" "$dsc" "$file"; then
            echo "$file is not as $dsc names it"
            status=1
        fi
    done < <(source_files "$1" "$folder")
    return "$status"
}

# finish: the check's verdict: failed if it found a fault, skipped (77) if it left a case untried, else passed.
finish() {
    [ "$faults" = 0 ] || die "$faults faults (above)"
    if [ "${#untried[@]}" -gt 0 ]; then
        echo "skipped: all else passed, but $(printf '%s; ' "${untried[@]}" | sed 's/; $//')"
        exit 77
    fi
    echo "$me: passed"
}
