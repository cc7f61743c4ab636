#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "files": the release's top-level files: programs, archives, checksums and
# sources.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"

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

dist=$made/dist
{
    printf '%s\n' "$name.tar.gz" "$name.spdx.json" "$name.buildinfo"
    release_targets all target deb-arch rpm-arch | while IFS=$'\t' read -r target deb_arch rpm_arch; do
        case $target in
        linux-*) printf '%s\n' "$name-$target.tar.gz" "letter-codes_${version}_$deb_arch.deb" \
            "$name-1.$rpm_arch.rpm" ;;
        *) printf '%s\n' "$name-$target.zip" "$name-$target.msi" ;;
        esac
    done
    # The C libraries' complete source.
    source_files "$dist" | cut -d' ' -f2
} | sed 'p; s/$/.sha256/' | { cat; echo SHA256SUMS; } | sort -u >expected-files.txt
find "$dist" -maxdepth 1 -type f -printf '%f\n' | sort |
    diff -u --label expected expected-files.txt --label made - ||
    fault "dist/ holds other files (diff above)"
# The repositories hold the release's packages, byte for byte, and no others.
repositories_hold() {
    local pool=$1/apt/pool/main/l/letter-codes
    diff <(cd "$1" && find . -maxdepth 1 -name '*.deb' | sort) <(cd "$pool" && find . -name '*.deb' | sort) &&
        diff <(cd "$1" && find . -maxdepth 1 -name '*.rpm' | sort) \
            <(cd "$1/rpm" && find . -name '*.rpm' ! -name '*.src.rpm' | sort) &&
        for package in "$1"/*.deb "$1"/*.rpm; do
            cmp "$package" "$pool/${package##*/}" 2>/dev/null ||
                cmp "$package" "$1/rpm/${package##*/}" || return
        done
}
repositories_hold "$dist" || fault "the repositories do not hold the release's packages (above)"
cp -r "$dist" without
rm without/apt/pool/main/l/letter-codes/*_armel.deb
seen_to_fail "an apt repository without its armel package" "armel.deb" repositories_hold without
# The repositories hold the sources: letter-codes' Debian source package, whose .orig.tar.gz is the release's
# source archive byte for byte, and the source rpm that each .rpm names; and the C libraries' sources, in the
# apt pool and beside the rpm repository. (apt-get source is tried in the repositories check.)
repository_sources() {
    local status=0 ours=$1/apt/pool/main/l/letter-codes dsc=letter-codes_$version-1.dsc file named package
    if [ ! -f "$ours/$dsc" ]; then
        echo "the apt pool has no $dsc"
        status=1
    else
        while read -r file; do
            if [ ! -f "$ours/$file" ] || ! dsc_names "$ours" "$dsc" "$file"; then
                echo "$file is not as $dsc names it"
                status=1
            fi
        done < <(dsc_files "$ours/$dsc" file)
        cmp "$1/$name.tar.gz" "$ours/letter-codes_$version.orig.tar.gz" || status=1
    fi
    sources "$1" "$1/apt/pool/main/g/glibc" || status=1
    sources "$1" "$1/rpm/sources" || status=1
    while read -r _ file; do
        cmp "$1/$file" "$1/apt/pool/main/g/glibc/$file" && cmp "$1/$file" "$1/rpm/sources/$file" || status=1
    done < <(source_files "$1")
    for package in "$1"/*.rpm; do
        # From standard input: rpm takes a path holding [ or ] for a pattern, and then says nothing.
        named=$(rpm -qp --qf '%{SOURCERPM}' - <"$package" 2>/dev/null)
        [ -f "$1/rpm/$named" ] || { echo "${package##*/} names $named as its source rpm, which rpm/ lacks"; status=1; }
    done
    return "$status"
}
repository_sources "$dist" || fault "the repositories do not hold the release's sources (above)"
cp -r "$dist" no-srpm
rm no-srpm/rpm/*.src.rpm
seen_to_fail "an rpm repository without its source rpm" "which rpm/ lacks" repository_sources no-srpm
cp -r "$dist" changed-orig
printf '\377' | dd of="changed-orig/apt/pool/main/l/letter-codes/letter-codes_$version.orig.tar.gz" bs=1 seek=100 \
    conv=notrunc status=none
seen_to_fail "a changed .orig.tar.gz" "orig.tar.gz is not as" repository_sources changed-orig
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
# SHA256SUMS names every other file, the repositories' included (but the signatures and apt's Release, which
# each signing dates anew), each .sha256 its own.
sums() {
    (cd "$1" && find . -type f ! -name 'SHA256SUMS*' ! -name InRelease ! -name Release.gpg ! -name repomd.xml.asc \
        ! -path ./apt/dists/stable/Release -printf '%P\n' | sort | diff - <(cut -d' ' -f3- SHA256SUMS) &&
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
finish
