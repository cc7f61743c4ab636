#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "lookups": the lookups that the record and make-sysroot share
# (tools/common.bash), on tables of cases.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"

# files_as_held: package_owners, which the record and owners read, and cmake/package-of.cmake, which the
# build reads, on a table of this machine's files, each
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
        # The build's own lookup (cmake/components.cmake's), by the same rule: the package, its architecture aside.
        got=$(cmake -DFILE="$file" -P "$letter_codes_top/cmake/package-of.cmake" 2>/dev/null) || got=
        got=${got%%$'\t'*}
        [ "${got%:*}" = "${want%:*}" ] || { echo "$file: package-of.cmake gives \"$got\", not \"$want\""; status=1; }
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

# A lookup of a file by the given name alone misses the C library by its other name.
files_as_held || fault "package_owners does not give the packages of these files (above)"
versions_as_offered || fault "apt_version does not give the versions apt offers (above)"
seen_to_fail "a lookup by the given name alone" "libc\.so\.6: package_owners gives" files_as_held_by_name_alone
finish
