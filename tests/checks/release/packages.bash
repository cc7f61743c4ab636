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
# The stand-alone licence paragraph without the exception's text (all after its pointer to GPL-3), which
# libgcc's own notices still hold.
repacked "${own[0]}" no-exception-paragraph.deb "$deb_copyright" '\|common-licenses/GPL-3\.$|,/^$/{\|common-licenses/GPL-3\.$|!d}'
seen_to_fail "a .deb whose stand-alone GCC-exception-3.1 paragraph lacks the exception's text" \
    "no stand-alone License paragraph of GCC-exception-3.1 that holds its text" notices no-exception-paragraph.deb "${own[1]}"
repacked "${own[0]}" no-glibc-notice.deb "$deb_copyright" '/Files-Excluded:/,/manual/d'
seen_to_fail "a .deb whose copyright lacks lines of glibc's notices" "lacks the text of glibc.copyright" \
    notices no-glibc-notice.deb "${own[1]}"
repacked "${own[0]}" no-relinking.deb "$deb_copyright" '/To link the program again/d'
seen_to_fail "a .deb whose copyright does not say how to link the program again" "lacks the text of COMPONENTS" \
    notices no-relinking.deb "${own[1]}"
# bundled_glibc PROVIDES BUILT-USING: PROVIDES, an .rpm's, one a line, names the glibc inside as its upstream
# version, that of BUILT-USING (the .deb's of the same target, Debian's version of glibc's source) without its
# epoch and Debian revision: "bundled(glibc) = 2.41" for "glibc (= 2.41-12+deb13u6)".
bundled_glibc() {
    local upstream given
    upstream=$(sed -n 's/^.*glibc (= \([0-9]*:\)\{0,1\}\([^)]*\)-[^-)]*).*$/\2/p' <<<"$2")
    given=$(grep '^bundled(glibc)' <<<"$1" | paste -sd' ')
    if [ -z "$upstream" ] || [ "$given" != "bundled(glibc) = $upstream" ]; then
        echo "its Provides give ${given:-no bundled(glibc)}, not bundled(glibc) = ${upstream:-?} (of $2)"
        return 1
    fi
}
# rpm_provides RPM: the Provides of RPM, one a line (rpm takes a path for a pattern: a copy of its own).
rpm_provides() {
    mkdir -p "$scratch/rpmdb" && cp "$1" "$scratch/provides.rpm"
    rpm --dbpath "$scratch/rpmdb" -qp --provides "$scratch/provides.rpm"
}
while IFS=$'\t' read -r deb_arch rpm_arch; do
    built_using=$(dpkg-deb -f "$dist/letter-codes_${version}_$deb_arch.deb" Built-Using)
    bundled_glibc "$(rpm_provides "$dist/$name-1.$rpm_arch.rpm")" "$built_using" ||
        fault "$name-1.$rpm_arch.rpm: its bundled(glibc) is not the upstream version of the glibc inside (above)"
done < <(release_targets linux deb-arch rpm-arch)
# This machine's .rpm, its bundled(glibc) given the Debian revision that its .deb's Built-Using names.
own_built_using=$(dpkg-deb -f "${own[0]}" Built-Using)
own_revision=$(sed -n 's/^.*glibc (= \([^)]*\)).*$/\1/p' <<<"$own_built_using")
rpm_provides "$dist/$name-1.$(host rpm-arch).rpm" | sed "s/^bundled(glibc) = .*/bundled(glibc) = $own_revision/" \
    >revision-provides.txt
seen_to_fail "an .rpm whose bundled(glibc) is Debian's revision, $own_revision" \
    "its Provides give bundled(glibc) = $own_revision," bundled_glibc "$(cat revision-provides.txt)" "$own_built_using"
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
