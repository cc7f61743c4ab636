#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "rebuild": the release made again from its record gives the same files.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"
dist=$made/dist
deb=letter-codes_${version}_$(host deb-arch).deb
# rebuild PUBLISHED [TREE]: the rebuild of PUBLISHED by the tools/rebuild-release of TREE (by default the released
# clone), with rebuild_options, its output in PUBLISHED.log. The fixture is made without a key: --unsigned
# takes it, but in the cases of the signatures.
rebuild_options=(--unsigned)
rebuild() { (cd "${2:-$made}" && tools/rebuild-release "${rebuild_options[@]}" "$1") >"$1.log" 2>&1; }
# rebuild_says PUBLISHED [TREE]: rebuild, and its output.
rebuild_says() {
    local status=0
    rebuild "$@" || status=$?
    cat "$1.log"
    return "$status"
}
# The published source archive, unpacked as a third party without a clone has it.
unpacked=$scratch/unpacked-source
mkdir "$unpacked" && tar -xzf "$dist/$name.tar.gz" -C "$unpacked" --strip-components=1
[ ! -e "$unpacked/.git" ] || die "the source archive holds .git"
# shellcheck source=tools/signing.bash
. "$top/tools/signing.bash"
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
# Then the signatures, against the keys listed (LETTER_CODES_RELEASE_KEYS): copies of the release signed as a
# published one is, by the listed key "signer", each with one fault planted, "CASE WHAT-THE-LOG-SAYS".
mkdir -m 700 "$scratch/rebuilder"
signer=$(throwaway_key "$scratch/signer" "letter-codes check")
other=$(throwaway_key "$scratch/rebuilder/other" "someone else")
LETTER_CODES_RELEASE_KEYS=$(listed_keys "$signer")
export LETTER_CODES_RELEASE_KEYS
# sums_signed COPY GNUPGHOME: COPY's SHA256SUMS written again and signed by the key of GNUPGHOME.
sums_signed() {
    summed_files "$1" | (cd "$1" && xargs -d '\n' sha256sum --) >"$scratch/sums" && mv "$scratch/sums" "$1/SHA256SUMS"
    GNUPGHOME=$2 gpg --batch --quiet --yes --armor --detach-sign "$1/SHA256SUMS"
}
# signed_copy COPY [FROM]: FROM (by default the release) in COPY, signed by signer: its repositories, key files
# and SHA256SUMS.
signed_copy() {
    [ "${2:-}" = "$1" ] || { rm -rf "$1" && cp -r "${2:-$dist}" "$1"; }
    (GNUPGHOME=$scratch/signer LETTER_CODES_SIGNING_KEY=$signer sign_repositories "$1" "$HOME")
    sums_signed "$1" "$scratch/signer"
}
signed_copy "$scratch/changed-sums"
sed -i '1d' "$scratch/changed-sums/SHA256SUMS"
rm "$scratch/changed-sums/$(sed -n '1s/^[0-9a-f]*  //p' "$dist/SHA256SUMS")"
signed_copy "$scratch/foreign-inrelease"
GNUPGHOME=$scratch/rebuilder/other gpg --batch --quiet --yes --clearsign \
    --output "$scratch/foreign-inrelease/apt/dists/stable/InRelease" "$scratch/foreign-inrelease/apt/dists/stable/Release"
signed_copy "$scratch/foreign-key"
GNUPGHOME=$scratch/rebuilder/other gpg --armor --export "$other" >>"$scratch/foreign-key/apt/letter-codes.asc"
sums_signed "$scratch/foreign-key" "$scratch/rebuilder/other"
# The fixture's .rpms carry no signature.
signed_copy "$scratch/unsigned-rpm"
rm -rf "$scratch/unsigned-sums" && cp -r "$dist" "$scratch/unsigned-sums"
GNUPGHOME=$scratch/signer gpgconf --kill all
export GNUPGHOME=$scratch/rebuilder
rebuild_options=()
while read -r case says; do
    if rebuild "$scratch/$case" || ! grep -q -e "$says" "$scratch/$case.log" ||
        grep -q 'making the release' "$scratch/$case.log"; then
        fault "the $case copy was not refused before the build, saying $says: $(cat "$scratch/$case.log")"
    else
        echo "refused the $case copy: $(grep -m 1 -e "$says" "$scratch/$case.log")"
    fi
done <<CASES
changed-sums BAD signature
foreign-inrelease InRelease is no good signature by a listed key
foreign-key holds the key $other, which is not listed
unsigned-rpm carries no good signature by the release key
unsigned-sums holds no SHA256SUMS.asc
CASES
rebuild_options=(--unsigned)
# summed FOLDER: FOLDER's .sha256 files and SHA256SUMS written again, as an attacker who changed its files would.
summed() {
    (cd "$1" && rm ./*.sha256 SHA256SUMS &&
        for file in *; do [ ! -f "$file" ] || sha256sum "$file" >"$file.sha256"; done &&
        summed_files . | xargs -d '\n' sha256sum -- >"$scratch/sums" && mv "$scratch/sums" SHA256SUMS)
}
# From the unpacked source archive: a tree whose files are not the published archive's, and a record that names
# another commit than the archive, stop it before any build, naming them.
cp -r "$unpacked" "$scratch/changed-source"
echo changed >>"$scratch/changed-source/README.md"
rm -rf "$scratch/clean" && cp -r "$dist" "$scratch/clean"
seen_to_fail "an unpacked tree whose README.md is not the published archive's" '^README\.md$' \
    rebuild_says "$scratch/clean" "$scratch/changed-source"
if ! grep -q "does not hold the files of the published $name.tar.gz" "$scratch/clean.log" ||
    grep -q 'making the release' "$scratch/clean.log"; then
    fault "the changed tree was not refused as not the published archive's before the build"
fi
rm -rf "$scratch/other-commit" && cp -r "$dist" "$scratch/other-commit"
sed -i 's/^Commit: .*/Commit: 0123456789abcdef0123456789abcdef01234567/' "$scratch/other-commit/$name.buildinfo"
summed "$scratch/other-commit"
seen_to_fail "a record of another commit than the source archive's" "not the record's 0123456789abcdef" \
    rebuild_says "$scratch/other-commit" "$unpacked"
# The rebuild itself, from the unpacked source archive, of a copy whose SHA256SUMS an attacker wrote again, by a
# builder whose PATH finds a gzip of no package first: it names the changed .deb and the added file, finds
# every other file the same, and keeps its work. Made in the build root, its record is the published one's:
# the builder's gzip plays no part.
published=$scratch/published
tampered "$published"
summed "$published"
mkdir "$scratch/tools" && cp "$(command -v gzip)" "$scratch/tools/gzip"
if PATH=$scratch/tools:$PATH rebuild "$published" "$unpacked"; then fault "the rebuild of a changed copy passed"; fi
cat "$published.log"
log=$published.log
grep -q "^rebuild-release: differs: $deb\$" "$log" || fault "the rebuild did not name $deb as differing"
grep -q '^rebuild-release: only in the published release: added.txt$' "$log" ||
    fault "the rebuild did not name added.txt"
! grep 'record has' "$log" || fault "the rebuild's record is not the published one's (above)"
for file in $(cd "$dist" && ls ./*.deb ./*.rpm ./*.tar.gz ./*.zip); do
    file=${file#./}
    [ "$file" = "$deb" ] || grep -q "^rebuild-release: same: $file\$" "$log" ||
        fault "the rebuild did not find $file the same"
done
kept=$(sed -n 's/.*the rebuild is kept in \(.*\), its log in \(.*\)$/\1 \2/p' "$log")
if [ -z "$kept" ] || [ ! -d "${kept% *}" ] || [ ! -s "${kept#* }" ]; then
    fault "the rebuild did not keep its work and log"
fi
# The record names the lock the release took its sysroots from; a record that names another lock than its
# commit's is refused before any build.
lock_line="Sysroot-Lock: cmake/release-lock.txt (sha256 $(sha256sum <"$made/cmake/release-lock.txt" | cut -c1-64))"
grep -qxF "$lock_line" "$dist/$name.buildinfo" || fault "the build record does not say: $lock_line"
relocked=$scratch/relocked
rm -rf "$relocked" && cp -r "$dist" "$relocked"
sed -i 's/^\(Sysroot-Lock: .*sha256 \)[0-9a-f]*/\1'"$(printf '0%.0s' $(seq 64))"'/' "$relocked/$name.buildinfo"
summed "$relocked"
if rebuild "$relocked" || ! grep -q "lock is cmake/release-lock.txt (sha256 .*), not the record's" "$relocked.log" ||
    grep -q 'making the release' "$relocked.log"; then
    fault "a record naming another lock than its commit's was not refused before the build: $(cat "$relocked.log")"
fi
# A record whose sysroot packages are not the lock's (one version changed) is refused before the build,
# naming the package at both versions, in a copy signed throughout as a published release is, its .rpms too:
# its signatures are taken.
garbled=$scratch/garbled
rm -rf "$garbled" && cp -r "$dist" "$garbled"
IFS=$'\t' read -r package package_version < <(record_items "$dist/$name.buildinfo" Sysroot-Packages |
    sed -n '1s/^\(.*\) (= \(.*\))$/\1\t\2/p')
sed -i "/^Sysroot-Packages:/,/^[^ ]/s/^ $package (= $package_version)/ $package (= $package_version~garbled)/" \
    "$garbled/$name.buildinfo"
GNUPGHOME=$scratch/signer SOURCE_DATE_EPOCH=$fixture_epoch rpm_sign "$HOME" "$signer" "$garbled"/*.rpm \
    "$garbled"/rpm/*.rpm || fault "the garbled copy's .rpms were not signed"
signed_copy "$garbled" "$garbled"
GNUPGHOME=$scratch/signer gpgconf --kill all
rebuild_options=()
if rebuild "$garbled" || ! grep -q 'the repositories and the .rpms are signed by the listed key' "$garbled.log" ||
    ! grep -qxF "only in the record: $package=$package_version~garbled" "$garbled.log" ||
    ! grep -qxF "only in the lock: $package=$package_version" "$garbled.log" || grep -q 'making the release' "$garbled.log"; then
    fault "a signed copy whose record's Sysroot-Packages name $package $package_version~garbled, not the lock's" \
        "$package_version, was not taken as signed and refused before the build, naming both: $(cat "$garbled.log")"
else
    echo "refused a record of $package $package_version~garbled: $(grep -m 1 'only in the record' "$garbled.log")"
fi
rebuild_options=(--unsigned)
# A sysroot is made of the revisions the lock names, though the archive offers a newer one: for a processor
# that the release took Debian 12's C library for, its libc6-dev at the next older revision that this machine's
# apt (of Debian 12) lists, with that .deb's SHA-256, in a copy of the tools and their tables.
older=''
while IFS=$'\t' read -r target deb_arch; do
    record_items "$dist/$name.buildinfo" Sysroot-Fallbacks | grep -q "^$target: Debian 12 " || continue
    older=$(apt_version older "libc6-dev:$deb_arch")
    [ -n "$older" ] || continue
    mkdir -p "$scratch/older/debs" && cp -r "$made/tools" "$made/cmake" "$scratch/older/"
    (cd "$scratch/older/debs" && apt-get -qq download "libc6-dev:$deb_arch=$older") >sysroot.log 2>&1 ||
        { fault "apt-get download libc6-dev:$deb_arch=$older failed: $(cat sysroot.log)" && break; }
    awk -v arch="$deb_arch" -v version="$older" -v sum="$(sha256sum "$scratch"/older/debs/*.deb | cut -c1-64)" '
        $1 == arch && $2 ~ /^libc6-dev:/ { $3 = version; $6 = sum } { print }' "$made/cmake/release-lock.txt" \
        >"$scratch/older/cmake/release-lock.txt"
    if ! "$scratch/older/tools/make-sysroot" "$deb_arch" "$scratch/sysroot" >sysroot.log 2>&1 ||
        ! sysroot_packages "$scratch/sysroot" package version source source-version |
        grep -qxF "libc6-dev:$deb_arch	$older	glibc	$older"; then
        fault "make-sysroot did not take libc6-dev:$deb_arch $older: $(cat sysroot.log "$scratch/sysroot"/*.txt)"
    else
        echo "make-sysroot took libc6-dev:$deb_arch $older, as the lock named it, beside a newer revision"
    fi
    break
done < <(release_targets linux target deb-arch)
[ -n "$older" ] || not_tried "apt offers no older revision of any libc6-dev: a sysroot at an older one is not tried"
finish
