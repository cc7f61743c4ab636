#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "provenance": the SPDX document and the build record are those of what was built
# and what ran.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"

# unpack PACKAGE FOLDER: the files of PACKAGE (for a .deb and an .rpm, its payload) in FOLDER, each format
# unpacked with its own tool.
unpack() {
    rm -rf "$2" && mkdir -p "$2"
    case $1 in
    *.deb) dpkg-deb -x "$1" "$2" ;;
    *.rpm) rpm2cpio "$1" | (cd "$2" && cpio --quiet -id) ;;
    *.zip) unzip -q "$1" -d "$2" ;;
    *.msi) msiextract -C "$2" "$1" >/dev/null ;;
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
    builder=$(record_value "$record" Build-Origin | sed -n 's/.*(\(.*\))$/\1/p')
    [ -n "$builder" ] || { echo "the build record's Build-Origin names no Debian release"; return 1; }
    wrong=$(spdx_query "$1" --arg builder "$builder" --arg sysroot "$(record_items "$record" Sysroot-Packages)" \
        '($sysroot | split("\n")) as $held | .packages[]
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
    [ "$(record_value "$record" Commit)" = "$2" ] || { echo "the record's Commit is not $2"; status=1; }
    [ "$(record_value "$record" Source-Date-Epoch)" = "$3" ] ||
        { echo "the record's Source-Date-Epoch is not $3"; status=1; }
    archived=$(gzip -dc "$1/$name.tar.gz" | git get-tar-commit-id) || true
    [ "$archived" = "$2" ] || { echo "the source archive names the commit ${archived:-none}, not $2"; status=1; }
    [ "$(spdx_query "$1" .creationInfo.created)" = "$(date -u -d "@$3" +%FT%TZ)" ] ||
        { echo "the SPDX document was not created at $3"; status=1; }
    return "$status"
}
# fallbacks_recorded RECORD: the record's Sysroot-Fallbacks give, for each processor whose C library the lock
# takes from Debian 12, the lock's reason.
fallbacks_recorded() {
    local status=0 target arch why
    while IFS=$'\t' read -r target arch; do
        why=$(release_lock "$arch" package why | awk -F'\t' '$1 ~ /^libc6-dev/ { print $2; exit }')
        case $why in "" | -) continue ;; esac
        if ! record_items "$1" Sysroot-Fallbacks | grep "^$target: " | grep -qF -- "$why"; then
            echo "the record's Sysroot-Fallbacks do not give $target's reason, as the lock does: $why"
            status=1
        fi
    done < <(release_targets linux target deb-arch)
    return "$status"
}
# ran_files TRACE: the files that the release ran or read in its build root (not of the release's own trees),
# as TRACE, strace's record of every process, shows them, but those of the tests (ctest and what it starts,
# and Wine, whose server the release stops at its end, and which runs for nothing but the tests): "run FILE"
# for a program, "read FILE" for any other, and "header FILE" for a file of an include/ folder that a compile
# of the program (a process that read the unpacked source's main.cpp, $name/main.cpp) read (ran-files.awk).
ran_files() {
    awk -v program="/$name/main.cpp" -f "$here/ran-files.awk" "$1" | sort -u
}
# build_root RECORD: the build root (tools/build-root) that RECORD's Build-Root names, in the checks' cache.
build_root() {
    local key
    key=$(record_value "$1" Build-Root | sed -n 's/.*(sha256 \([0-9a-f]\{64\}\))$/\1/p')
    [ -n "$key" ] || { echo "the build record names no Build-Root" >&2; return 1; }
    echo "$LETTER_CODES_ROOT_CACHE/root-$key"
}
# tools_ran RECORD TRACE: the record names the package of every program that the release ran, but in its
# tests, and of every header that the program's compile read, and no package of which nothing was run or read.
tools_ran() {
    local status=0 package file root
    # Each file's package, as the root's dpkg knows it (root-owners.bash, run in the root).
    if [ ! -s "$scratch/ran" ]; then
        ran_files "$2" >"$scratch/ran-files"
        root=$(build_root "$1") || return
        "$top/tools/build-root" run "$root" "$scratch" "$top" -- \
            bash "$here/root-owners.bash" "$scratch/ran-files" "$scratch/ran" || return
    fi
    record_items "$1" Installed-Build-Depends | sed 's/[: ].*//' | sort -u >"$scratch/recorded"
    while read -r package _ file; do
        echo "ran but not in the record: $package ($file)"
        status=1
    done < <(awk '$2 == "run"' "$scratch/ran" | sort -u -k1,1 | join -v 1 - "$scratch/recorded")
    grep -q '^[^ ]* header ' "$scratch/ran" || { echo "the trace shows no header that the program's compile read"; status=1; }
    while read -r package _ file; do
        echo "a header of the program's compile, but not in the record: $package ($file)"
        status=1
    done < <(awk '$2 == "header"' "$scratch/ran" | sort -u -k1,1 | join -v 1 - "$scratch/recorded")
    while read -r package; do
        echo "in the record but neither run nor read: $package"
        status=1
    done < <(cut -d' ' -f1 "$scratch/ran" | sort -u | join -v 2 - "$scratch/recorded")
    return "$status"
}
# planted FOLDER JQ: FOLDER, a copy of the release whose SPDX document JQ changed.
planted() {
    rm -rf "$1" && cp -r "$made/dist" "$1"
    jq "$2" "$made/dist/$name.spdx.json" >"$1/$name.spdx.json"
}

dist=$made/dist
commit=$(git -C "$made" rev-parse HEAD)
programs_as_packed "$dist" || fault "the SPDX document's programs are not those inside the packages (above)"
unique_ids "$dist" || fault "the SPDX document's SPDXIDs are wrong (above)"
verification_codes "$dist" || fault "the SPDX document's verification codes are wrong (above)"
program_licences "$dist" || fault "the SPDX document's licences are wrong (above)"
component_origins "$dist" || fault "the SPDX document's components are not where they came from (above)"
record_of_release "$dist" "$commit" "$fixture_epoch" || fault "the build record is not that of the release (above)"
fallbacks_recorded "$dist/$name.buildinfo" || fault "the build record does not say why processors fall back (above)"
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
with_commit_id archived.tar "$(git -C "$made" rev-parse 'HEAD^{tree}')" | gzip -9n >"archived/$name.tar.gz"
seen_to_fail "a source archive of another commit id" "the source archive names the commit" \
    record_of_release archived "$commit" "$fixture_epoch"
sed -e '/^ gzip:/d' -e 's/^ zlib1g:.*/ zz-not-run:amd64 (= 1),/' "$dist/$name.buildinfo" >missing.buildinfo
seen_to_fail "a record without gzip" "ran but not in the record: gzip" tools_ran missing.buildinfo "$trace"
seen_to_fail "a record of a package that did not run" "in the record but neither run nor read: zz-not-run" \
    tools_ran missing.buildinfo "$trace"
# A record whose fallbacks lost their reasons (each cut after the processor's Debian release).
if [ "$(release_lock "" why | grep -cvx -- -)" = 0 ]; then
    not_tried "the lock takes no processor's C library from Debian 12: no reason to record"
fi
sed '/^Sysroot-Fallbacks:/,/^[^ ]/s/^\( [^:]*: Debian [0-9]*\).*/\1/' "$dist/$name.buildinfo" >reasonless.buildinfo
seen_to_fail "a record whose Sysroot-Fallbacks give no reasons" "do not give linux-.*'s reason" \
    fallbacks_recorded reasonless.buildinfo
# A record without the package of a header that the program's compile read.
header_package=$(awk '$2 == "header" { print $1; exit }' "$scratch/ran")
sed "/^ $header_package:/d" "$dist/$name.buildinfo" >headerless.buildinfo
seen_to_fail "a record without $header_package, whose header the program's compile read" \
    "a header of the program's compile, but not in the record: $header_package " tools_ran headerless.buildinfo "$trace"
finish
