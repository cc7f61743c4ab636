#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "packages": the .deb and .rpm of each target, as dpkg, rpm, lintian and rpmlint
# read them.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"

# notices DEB ARCHIVE: the copyright file of DEB holds, line for line in one block each, the components' own
# copyright files, the GCC exception's text and the note on them, as ARCHIVE, of the same target, carries them.
notices() {
    local folder=$scratch/notices
    rm -rf "$folder" && mkdir -p "$folder/deb" "$folder/archive"
    dpkg-deb -x "$1" "$folder/deb"
    tar -xzf "$2" -C "$folder/archive"
    python3 "$here/notices.py" "$folder/deb/$deb_copyright" "$folder"/archive/*/share/doc/letter-codes
}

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
finish
