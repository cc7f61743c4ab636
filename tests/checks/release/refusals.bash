#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "refusals": the release refuses what it must (a changed work tree, a bad key, a
# failed target, a lock whose packages cannot be had as it names them), leaving no dist/.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"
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
# Keys and settings that Debian 13's apt would refuse, and a key that is not listed, are refused before the
# build, saying why: "HOME CASE KEY WHAT-THE-LOG-SAYS", each case its own gpg home.
weak=$(throwaway_key "$scratch/weak" "letter-codes check")
GNUPGHOME=$scratch/weak gpg --batch --quiet --passphrase '' --quick-gen-key "weak <weak@localhost>" rsa1024 sign never 2>/dev/null
rsa1024=$(GNUPGHOME=$scratch/weak gpg --with-colons --list-keys weak@localhost | awk -F: '$1 == "fpr" { print $10; exit }')
mkdir -m 700 "$scratch/sha1" && cp -r "$scratch/weak"/. "$scratch/sha1/" && echo 'digest-algo SHA1' >"$scratch/sha1/gpg.conf"
unlisted=$(throwaway_key "$scratch/unlisted" "someone else")
keys=$(listed_keys "$weak" "$rsa1024")
while read -r home case key says; do
    if release "$made" GNUPGHOME="$scratch/$home" LETTER_CODES_SIGNING_KEY="$key" LETTER_CODES_RELEASE_KEYS="$keys" ||
        ! grep -q -e "$says" "$made.log" || grep -q 'built, tested' "$made.log"; then
        fault "$case was not refused before the build, saying $says: $(cat "$made.log")"
    else
        echo "refused $case: $(grep -m 1 -e "$says" "$made.log")"
    fi
    GNUPGHOME=$scratch/$home gpgconf --kill all
done <<CASES
weak an-RSA-1024-key $rsa1024 1024 bits), not RSA of 3072
sha1 a-SHA-1-digest $weak digest algorithm 2, not SHA-256
unlisted a-key-not-listed $unlisted is not listed in
CASES
# A release dated the day of the NEWS entry below its own is refused.
earlier=$(sed -n 's/^## [^ ]* (\([0-9-]*\))$/\1/p' "$made/NEWS.md" | sed -n 2p)
if release "$made" SOURCE_DATE_EPOCH="$(date -u -d "$earlier 12:00" +%s)" ||
    ! grep -q "is not later than the earlier NEWS.md entry's, $earlier" "$made.log"; then
    fault "a release dated $earlier, the earlier NEWS entry's day, was not refused: $(cat "$made.log")"
fi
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
# A step of a target's build that ends by a signal and says nothing (a ctest stopped by SIGTERM) is named, with
# the signal, in that target's log, and the release fails, leaving no dist/. The builder's PATH does not reach
# the build, made in the build root: the tree itself holds a test that stops its ctest.
# shellcheck disable=SC2016 # for the test's shell
printf '\nadd_test(NAME stops-its-ctest COMMAND sh -c "kill -TERM $PPID")\n' >>"$made/tests/CMakeLists.txt"
GIT_AUTHOR_NAME=letter-codes GIT_AUTHOR_EMAIL=letter-codes@localhost GIT_COMMITTER_NAME=letter-codes \
    GIT_COMMITTER_EMAIL=letter-codes@localhost git -C "$made" commit -q -am "a test that stops its ctest"
if release "$made" ||
    ! grep -q "make-release: line [0-9]*: ctest --test-dir .*: signal SIGTERM" "$made.log" ||
    ! grep -q "make-release: linux-.* failed, its build ended with" "$made.log" || [ -e "$made/dist" ]; then
    fault "a target whose ctest was stopped by SIGTERM was not named with its step and signal: $(tail -n 30 "$made.log")"
fi
cp "$made.log" stopped-ctest.log
git -C "$made" reset -q --hard HEAD~1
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
# The C libraries are the lock's alone: a revision asked for otherwise is refused, before anything is made.
if release "$made" LETTER_CODES_SYSROOT_VERSIONS=libc6-dev:amd64=2.41-1 || ! grep -q 'is retired' "$made.log" ||
    grep -q 'built, tested' "$made.log"; then
    fault "LETTER_CODES_SYSROOT_VERSIONS was not refused as retired: $(cat "$made.log")"
fi
# The C library's source is fetched once per release, into a folder that the targets share: one there whose
# bytes changed since (one byte of its .debian.tar.xz, its size kept) is fetched again or refused, never taken.
sysroot_tool=$made/tools/make-sysroot sources=$scratch/sources
if ! "$sysroot_tool" --apt "$scratch/apt" >sources.log 2>&1 ||
    ! "$sysroot_tool" --apt "$scratch/apt" "$(host deb-arch)" "$scratch/sysroot" >>sources.log 2>&1 ||
    ! "$sysroot_tool" --apt "$scratch/apt" --source "$scratch/sysroot" "$sources" >>sources.log 2>&1; then
    cat sources.log
    die "the source of this machine's C library was not fetched (above)"
fi
changed=$(cd "$sources" && ls ./*.debian.tar.xz)
changed=${changed#./}
locked_sum=$(release_lock source package sha256 | awk -F'\t' -v file="$changed" '$1 == file { print $2; exit }')
byte=$(od -An -tu1 -j 100 -N1 "$sources/$changed" | tr -d ' ')
printf '%b' "\\0$(printf %o $(((byte + 1) % 256)))" | dd of="$sources/$changed" bs=1 seek=100 conv=notrunc status=none
[ "$(sha256sum <"$sources/$changed" | cut -c1-64)" != "$locked_sum" ] || die "$changed was not changed"
if ! "$sysroot_tool" --apt "$scratch/apt" --source "$scratch/sysroot" "$sources" >>sources.log 2>&1; then
    echo "make-sysroot --source refused the cached $changed, whose bytes changed: $(tail -n 1 sources.log)"
elif [ "$(sha256sum <"$sources/$changed" | cut -c1-64)" != "$locked_sum" ]; then
    fault "make-sysroot --source took the cached $changed, whose bytes changed, without its checksum:" \
        "its SHA-256 is not the lock's $locked_sum"
else
    echo "make-sysroot --source fetched the cached $changed, whose bytes changed, again"
fi
# A lock naming a revision that the archive lacks (one processor's libc6, its version given a suffix), and a
# package that the archive gives as another file than the lock names (another processor's libc6-dev, its
# SHA-256 all zeros), stops the release, naming each, and leaves no dist/. Neither changes what NEWS.md is
# to say.
# relock DEB-ARCH PACKAGE OLD NEW: in the lock of the copy, OLD, a column of DEB-ARCH's row of PACKAGE, is NEW.
relock() {
    awk -v arch="$1" -v package="$2" -v old="$3" -v new="$4" '$1 == arch && $2 == package {
        i = index($0, " " old " "); $0 = substr($0, 1, i) new substr($0, i + 1 + length(old)) } { print }' \
        "$made/cmake/release-lock.txt" >"$scratch/lock" && mv "$scratch/lock" "$made/cmake/release-lock.txt"
}
IFS=$'\t' read -r lacking_arch lacking lacking_version < <(release_lock "" deb-arch package version |
    awk -F'\t' '$2 ~ /^libc6:/ { print; exit }')
IFS=$'\t' read -r other_arch other other_version other_sum < <(release_lock "" deb-arch package version sha256 |
    awk -F'\t' -v arch="$lacking_arch" '$1 != arch && $2 ~ /^libc6-dev:/ { print; exit }')
relock "$lacking_arch" "$lacking" "$lacking_version" "$lacking_version~lacking"
relock "$other_arch" "$other" "$other_sum" "$(printf '0%.0s' $(seq 64))"
git -C "$made" diff --stat
GIT_AUTHOR_NAME=letter-codes GIT_AUTHOR_EMAIL=letter-codes@localhost GIT_COMMITTER_NAME=letter-codes \
    GIT_COMMITTER_EMAIL=letter-codes@localhost git -C "$made" commit -q -am "a lock the archive does not give"
mkdir -p "$made/dist"
touch "$made/dist/earlier"
if release "$made" || [ -n "$(ls -A "$made/dist" 2>/dev/null)" ] ||
    ! grep -qF "does not offer $lacking $lacking_version~lacking, which cmake/release-lock.txt names" "$made.log" ||
    ! grep -qF "$other $other_version is not the file cmake/release-lock.txt names" "$made.log"; then
    fault "a lock naming $lacking $lacking_version~lacking, which the archive lacks, and $other $other_version" \
        "with another SHA-256 did not stop the release, naming both, leaving no dist/: $(cat "$made.log")"
fi
cp "$made.log" lock.log
git -C "$made" reset -q --hard HEAD~1
# A lock whose build root row names another SHA-256, or a version the archive does not offer, stops the
# root, naming the package, and makes none; a release of such a lock stops before any build, leaving no dist/.
# locked_root_refused CASE PATTERN SED-SCRIPT: tools/build-root make, with the lock's rows edited by
# SED-SCRIPT, fails, saying PATTERN.
locked_root_refused() {
    rm -rf "$scratch/refused" && work_tree_copy "$top" "$scratch/refused"
    sed -i "$3" "$scratch/refused/cmake/release-lock.txt"
    if "$scratch/refused/tools/build-root" make >"$1.log" 2>&1 || ! grep -q -e "$2" "$1.log"; then
        fault "the build root of a lock with $1 was not refused, saying $2: $(tail -n 5 "$1.log")"
    else
        echo "refused $1: $(grep -m 1 -e "$2" "$1.log")"
    fi
}
gzip_version=$(release_lock root package version | awk -F'\t' '$1 == "gzip:amd64" { print $2 }')
sum=$(release_lock root package sha256 | awk -F'\t' '$1 == "gzip:amd64" { print $2 }')
locked_root_refused another-sha256 "the archive's gzip:amd64 $gzip_version is not the file" \
    "/^root  *gzip:amd64 /s/$sum/$(printf '%064d' 0)/"
locked_root_refused an-unoffered-version "does not offer jq 0.0-0" \
    '/^root  *jq:amd64 /s/^\(root  *jq:amd64  *\)[^ ]*/\10.0-0/'
mkdir -p "$scratch/refused/dist"
touch "$scratch/refused/dist/earlier"
git -C "$scratch/refused" add -A
GIT_AUTHOR_NAME=letter-codes GIT_AUTHOR_EMAIL=letter-codes@localhost GIT_COMMITTER_NAME=letter-codes \
    GIT_COMMITTER_EMAIL=letter-codes@localhost git -C "$scratch/refused" commit -q -m "a root the archive does not give"
if release "$scratch/refused" || [ -n "$(ls -A "$scratch/refused/dist" 2>/dev/null)" ] ||
    ! grep -q "does not offer jq 0.0-0" "$scratch/refused.log" || grep -q 'built, tested' "$scratch/refused.log"; then
    fault "a release of a lock whose build root names jq 0.0-0 did not stop before any build, naming it," \
        "leaving no dist/: $(tail -n 5 "$scratch/refused.log")"
fi
cp "$scratch/refused.log" root-lock.log
finish
