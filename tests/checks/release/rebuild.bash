#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "rebuild": the release made again from its record gives the same files.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"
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
finish
