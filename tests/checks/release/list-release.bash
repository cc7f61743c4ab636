#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the listing of a release's DIST folder: each file's name, then,
# indented, its members with modes, owners, sizes and times, a .deb's control
# fields, an .rpm's header fields and files, each program's ELF or PE headers;
# a repository's files each by its path, with its indexes' fields, and whether
# each package in it has the bytes of the release's own.
# Checksums are left out, and what a toolchain or C library update changes
# is "*": a program's size, an .rpm's Size, the versions of what is linked
# in, in the names of its source's files too; Installed-Size is recomputed
# from the data member. The version is VERSION.
# Each kind of file is stated once: files whose names differ only in one
# target's value of a column of cmake/release-targets.txt (target, deb-arch,
# rpm-arch) are listed as "NAME for COLUMN in VALUE...", the value written as
# the column's name in capitals (DEB-ARCH) in NAME and in their lines.
# A line that not all have is led by its file's "VALUE:", where it falls, and
# "VALUE lacks: LINE" says that one file lacks a line all the others have, so
# that a change to one file shows as that file's.
# To accept a change to what the release ships:
#   tests/checks/release/list-release.bash DIST >tests/checks/release/listing.txt
set -euo pipefail
me="list-release.bash"
# shellcheck source=tools/common.bash
. "$(dirname "$0")/../../../tools/common.bash"
here=$(cd "$(dirname "$0")" && pwd)
[ "$#" = 1 ] || die "usage: list-release.bash DIST"
dist=$(cd "$1" && pwd)
release_versions "$letter_codes_top/CMakeLists.txt" "$letter_codes_top/NEWS.md"
# The source archive, which the repositories' source packages hold.
archive=letter-codes-$release.tar.gz
export TZ=UTC LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# rpm keeps a database in ~/.rpmdb even to read a package, and takes its
# name for a pattern.
rpm() { HOME=$work command rpm "$@" "$work/package.rpm" 2>/dev/null; }

# The members whose size follows the toolchain's and the C library's: the
# programs, and the notes and copyright files that name the bundled
# libraries' versions.
varying='(bin/letter-codes|letter-codes\.exe|COMPONENTS|copyright)$'
# members [all]: "tar -tv --full-time --numeric-owner" on stdin as
# "MODE OWNER SIZE TIME NAME"; the size of the varying (or every) member is "*".
members() {
    awk -v all="${1:-}" -v varying="$varying" '{ size = (all != "" || $NF ~ varying) ? "*" : $3
        name = $0; for (i = 0; i < 5; i++) sub(/^[^ ]+ +/, "", name); print $1, $2, size, $4 "T" $5, name }'
}

# pe_resources PROGRAM: a Windows program's version resource (its fixed
# versions and its strings) and its manifest's execution level and
# supported versions of Windows (the first group of each Id).
pe_resources() {
    python3 "$here/pe-resources.py" "$1"
}

# msi_tables MSI: a Windows installer's summary and the tables that say what it installs where, how it upgrades
# and what it adds to PATH, each row sorted, tab-separated; the size of a varying file, the product code (derived
# from the version) and the package code (from the contents) are "*", and so is the version of the tool that
# wrote it.
msi_tables() {
    local table
    msiinfo suminfo "$1" | sed -e 's/^\(Revision number (UUID):\).*/\1 */' -e 's/^\(Application:\).*/\1 */' \
        -e 's/^/  summary: /'
    for table in Property Directory Component File Environment Upgrade LaunchCondition InstallExecuteSequence; do
        # An export's first three lines are the columns' names, types and keys.
        msiinfo export "$1" "$table" | tr -d '\r' | tail -n +4 | sort |
            awk -F'\t' -v OFS='\t' -v table="$table" -v varying="$varying" \
                'table == "File" && $3 ~ varying { $4 = "*" } table == "Property" && $1 == "ProductCode" { $2 = "*" }
                { print "  " table ": " $0 }'
    done
}

# elf_program PROGRAM: what the ELF program PROGRAM is, as elf_facts reads it: its class, byte order, type
# and machine; how it is linked, what it needs and whether it keeps its symbols; and its hardening.
elf_program() {
    local facts name stripped=stripped hardening
    facts=$(elf_facts "$1") || return
    local -A fact=()
    for name in class byte-order type machine linkage needed symbols stack relro properties bind-now; do
        fact[$name]=$(fact_value "$name" <<<"$facts") || return
    done
    [ "${fact[symbols]}" = no ] || stripped="not stripped"
    echo "    ${fact[class]}, ${fact[byte-order]} endian, ${fact[type]}, ${fact[machine]}"
    echo "    linking: ${fact[linkage]}, needs ${fact[needed]:-nothing}, $stripped"
    hardening=${fact[stack]:+, GNU_STACK ${fact[stack]}}
    [ "${fact[relro]}" = no ] || hardening+=", GNU_RELRO"
    hardening+=${fact[properties]:+, ${fact[properties]}}
    if [ "${fact[bind-now]}" = yes ]; then hardening+=", BIND_NOW"; else hardening+=", no BIND_NOW"; fi
    echo "    hardening: ${hardening#, }"
}

# programs FOLDER: the ELF or PE headers of each program in FOLDER.
programs() {
    local file
    find "$1" -type f | sort | while read -r file; do
        case $(head -c 4 "$file" | od -An -tx1 | tr -d ' ') in
        7f454c46)
            echo "  program ${file#"$1"/}"
            elf_program "$file"
            ;;
        4d5a*)
            echo "  program ${file#"$1"/}"
            objdump -p "$file" | awk '/file format/ { print "    " $NF } /DLL Name:/ { dlls = dlls " " $NF }
                /^DllCharacteristics/ { flags = 1; next } flags && /^\t\t/ { bits = bits " " $1; next } { flags = 0 }
                END { print "    DllCharacteristics:" bits; print "    imports:" dlls }'
            pe_resources "$file"
            ;;
        esac
    done
}

# unpacked COMMAND...: the programs in what COMMAND unpacks into $work/unpacked.
unpacked() {
    rm -rf "$work/unpacked"
    mkdir "$work/unpacked"
    "$@"
    programs "$work/unpacked"
}

# repository FOLDER: each file of FOLDER (a repository) as FOLDER/PATH, and what the indexes
# say but checksums and sizes.
repository() {
    local path shown
    # In the order of the names as shown: a repodata file's checksum, which leads its name, changes with it.
    # An index under by-hash/ is shown by the index whose checksum names it.
    (cd "$1" && find . -type f -printf '%P\n') | sed -E 'h; s|^repodata/[0-9a-f]{64}-|repodata/*-|; G; s/\n/\t/' |
        while IFS=$'\t' read -r shown path; do
            if [[ $path = */by-hash/SHA256/* ]]; then
                shown=${path%/by-hash/*}/by-hash/SHA256/NOT-AN-INDEX
                for index in Packages Packages.gz Sources Sources.gz; do
                    [ ! -f "$1/${path%/by-hash/*}/$index" ] ||
                        [ "$(sha256sum <"$1/${path%/by-hash/*}/$index" | cut -c1-64)" != "${path##*/}" ] ||
                        shown=${path%/by-hash/*}/by-hash/SHA256/SHA256-OF-$index
                done
            fi
            printf '%s\t%s\n' "$shown" "$path"
        done |
        sort | while IFS=$'\t' read -r shown path; do
        echo "${1##*/}/$shown"
        # A C library's source files are shown by their names alone, as in DIST (the files check compares them).
        case $path in
        *.src.rpm)
            ln -sf "$1/$path" "$work/package.rpm"
            rpm -qip | sed -e '/^Build Date/d' -e 's/^\(Size *:\).*/\1 */' -e 's/^/  /'
            echo "  BuildTime: $(date -d "@$(rpm -qp --qf '%{BUILDTIME}')" +%FT%T)"
            # Each time as date shows it: mawk's strftime stops at 2038.
            rpm -qp --qf '[%{FILEMODES:perms} %{FILEUSERNAME}/%{FILEGROUPNAME} %{FILEMTIMES} %{FILENAMES}\n]' |
                while read -r mode owner time path; do
                    echo "  file: $mode $owner * $(date -u -d "@$time" +%FT%T) $path"
                done
            rm -rf "$work/unpacked" && mkdir "$work/unpacked" && bsdtar -xf "$1/$path" -C "$work/unpacked"
            cmp -s "$work/unpacked/$archive" "$dist/$archive" && echo "  $archive: the same bytes as $archive" ||
                echo "  $archive: NOT the same bytes as $archive"
            ;;
        *.deb | *.rpm)
            cmp -s "$1/$path" "$dist/${path##*/}" && echo "  the same bytes as ${path##*/}" ||
                echo "  NOT the same bytes as ${path##*/}"
            ;;
        */letter-codes_*.orig.tar.gz)
            cmp -s "$1/$path" "$dist/$archive" && echo "  the same bytes as $archive" ||
                echo "  NOT the same bytes as $archive"
            ;;
        */letter-codes_*.debian.tar.xz) tar -tvJf "$1/$path" --full-time --numeric-owner | members | sed 's/^/  /' ;;
        */letter-codes_*.dsc) sed -E -n '/^(Checksums-[A-Za-z0-9]+|Files):/d; /^[A-Za-z-]+:/s/^/  /p' "$1/$path" ;;
        */Sources)
            # Each source package once, a C library's of any revision.
            awk 'BEGIN { RS = "" } { for (i = 1; i < NF; i++) field[$i] = $(i + 1)
                print "  " field["Package:"], (field["Package:"] == "glibc" ? "*" : field["Version:"]), "in", field["Directory:"] }' \
                "$1/$path" | sort -u
            ;;
        */Sources.gz)
            zcat "$1/$path" | cmp -s - "$1/${path%.gz}" && echo "  Sources, gzipped" || echo "  NOT Sources, gzipped"
            ;;
        dists/stable/Release) sed -n '/^\(MD5Sum\|SHA1\|SHA256\|SHA512\):/d; /^[A-Za-z-]*:/s/^/  /p' "$1/$path" ;;
        */Packages)
            sed -E -n '/^(MD5sum|SHA1|SHA256|SHA512|Size|Installed-Size):/d; s/\(= [^)]*\)/(= *)/
                /^[A-Za-z-]+:/s/^/  /p' "$1/$path"
            ;;
        */by-hash/SHA256/*)
            cmp -s "$1/$path" "$1/${path%/by-hash/*}/${shown##*/SHA256-OF-}" && echo "  the same bytes as ${shown##*/SHA256-OF-}" ||
                echo "  NOT the same bytes as its index"
            ;;
        */Packages.gz)
            zcat "$1/$path" | cmp -s - "$1/${path%.gz}" && echo "  Packages, gzipped" || echo "  NOT Packages, gzipped"
            ;;
        repodata/repomd.xml)
            sed -n -e 's/^ *<revision>\(.*\)<\/revision>/  revision \1/p' \
                -e 's/^ *<data type="\(.*\)">/  data \1/p' "$1/$path"
            ;;
        esac
    done
}

# fold_kinds COLUMN...: the listing on stdin, each kind of file stated once (see above) by these
# columns of the targets table.
fold_kinds() {
    # The table with a header line naming its columns, which the program reads them by.
    { (IFS=$'\t' && echo "$*") && release_targets all "$@"; } >"$work/targets"
    cat >"$work/unfolded"
    python3 "$here/fold-kinds.py" "$work/unfolded" "$work/targets" "$@"
}

# describe: each file of DIST, and what it holds, as the header says.
describe() {
    local file name kib document what fields
    for file in "$dist"/*; do
        name=${file##*/}
        if [ -d "$file" ]; then
            repository "$file"
            continue
        fi
        echo "$name"
        case $name in
        *.tar.gz)
            echo "  gzip header: $(od -An -tx1 -j3 -N7 "$file" | sed 's/^ //') (flags, time, level, system)"
            if [ "$name" = "letter-codes-$version.tar.gz" ]; then
                # Every commit changes the sizes, this file's own among them.
                tar -tvzf "$file" --full-time --numeric-owner | members all | sed 's/^/  /'
                echo "  release date: $(tar -xzOf "$file" "letter-codes-$version/cmake/release-date.cmake" |
                    sed -n 's/^set(letter_codes_commit_time "\(.*\)")$/\1/p')"
            else
                tar -tvzf "$file" --full-time --numeric-owner | members | sed 's/^/  /'
                unpacked tar -xzf "$file" -C "$work/unpacked" --touch
            fi
            ;;
        *.zip)
            zipinfo -lT "$file" | awk -v varying="$varying" 'NF >= 9 && $1 ~ /^[-d]/ { exe = $9 ~ varying
                print "  " $1, $2, $3, exe ? "*" : $4, $5, exe ? "*" : $6, $7, substr($8, 1, 4) "-" substr($8, 5, 2) "-" \
                    substr($8, 7, 2) "T" substr($8, 10, 2) ":" substr($8, 12, 2) ":" substr($8, 14, 2), $9 }'
            unpacked unzip -q "$file" -d "$work/unpacked"
            ;;
        *.msi)
            msi_tables "$file"
            unpacked msiextract -C "$work/unpacked" "$file" >/dev/null
            ;;
        *.deb)
            echo "  ar members: $(ar t "$file" | paste -sd' ')"
            dpkg-deb --fsys-tarfile "$file" | tar -tv --full-time --numeric-owner >"$work/data"
            # Each file in KiB, rounded up, and 1 for each folder but the top.
            kib=$(awk '$1 ~ /^d/ && $6 != "./" { kib++ } $1 ~ /^-/ { kib += int(($3 + 1023) / 1024) }
                END { print kib + 0 }' "$work/data")
            dpkg-deb -f "$file" | awk -v kib="$kib" '/^Installed-Size:/ {
                    $0 = "Installed-Size: " ($2 == kib ? "as its data member needs" : $2 ", where its data needs " kib) }
                /^Built-Using:/ { gsub(/\(= [^)]*\)/, "(= *)") } /./ { print "  control " $0 }'
            # The control file's size follows Installed-Size and Built-Using.
            dpkg-deb --ctrl-tarfile "$file" | tar -tv --full-time --numeric-owner | members all |
                sed 's/^/  control.tar: /'
            members <"$work/data" | sed 's/^/  data.tar: /'
            unpacked dpkg-deb -x "$file" "$work/unpacked"
            for document in copyright changelog.gz; do
                echo "  $document: $(zcat -f "$work/unpacked/usr/share/doc/letter-codes/$document" 2>&1 | head -n 1)"
            done
            ;;
        *.rpm)
            ln -sf "$file" "$work/package.rpm"
            rpm -qip | sed -e '/^Build Date/d' -e 's/^\(Size *:\).*/\1 */' -e 's/^/  /'
            echo "  BuildTime: $(date -d "@$(rpm -qp --qf '%{BUILDTIME}')" +%FT%T)"
            for what in provides requires conflicts obsoletes changelog; do
                rpm -qp "--$what" | sed -e '/^$/d' -e 's/bundled(\([^)]*\)) = .*/bundled(\1) = */' \
                    -e "s/^/  $what: /"
            done
            # Each file, then its flags: %doc, %license...
            fields='%{FILEMODES:perms} %{FILEUSERNAME}/%{FILEGROUPNAME} %{FILESIZES} %{FILEMTIMES} %{FILENAMES}'
            # Each time as date shows it: mawk's strftime stops at 2038.
            times=$(rpm -qp --qf '[%{FILEMTIMES}\n]' | sort -u | while read -r time; do
                echo "$time=$(date -u -d "@$time" +%FT%T)"; done)
            rpm -qp --qf "[$fields %{FILEFLAGS:fflags}\n]" |
                awk -v varying="$varying" -v times="$times" 'BEGIN { split(times, pairs, "\n")
                        for (i in pairs) { split(pairs[i], pair, "="); iso[pair[1]] = pair[2] } }
                    { gsub(/c/, " %config", $6); gsub(/l/, " %license", $6); gsub(/d/, " %doc", $6)
                    print "  file:", $1, $2, $5 ~ varying ? "*" : $3, iso[$4], $5 $6 }'
            unpacked bsdtar -xf "$file" -C "$work/unpacked"
            ;;
        *.json)
            python3 "$here/spdx-summary.py" "$file" "$dist"
            ;;
        # Its fields, but for the tools of no Debian package, which only some builders have.
        *.buildinfo) sed -n '/^Unpackaged-Build-Tools:/d; s/^\([A-Za-z0-9-]*\):.*/  field \1/p' "$file" ;;
        esac
    done
}

describe | sed "s/${version//./\\.}/VERSION/g" |
    # A Debian source package's revision, in its files' names, is "*", each such line shown once.
    sed -E 's/\b([a-z0-9][a-z0-9.+-]*)_[0-9][^ _/]*\.(dsc|debian\.tar\.[a-z0-9]+|orig\.tar\.[a-z0-9]+)/\1_*.\2/g' |
    awk '!/_\*\.(dsc|debian|orig)/ || !seen[$0]++' |
    # Those lines, each run of them in the order of their names as shown: which revisions there are, and so
    # which of them comes first, is not the listing's to show.
    awk -v OFS='\t' '/_\*\.(dsc|debian|orig)/ { if (!run) block++; run = 1; print block, $0, $0; next }
        { run = 0; print ++block, "", $0 }' | sort -s -t $'\t' -k1,1n -k2,2 | cut -f3- |
    fold_kinds target deb-arch rpm-arch
