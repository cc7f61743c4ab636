#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "holders": the copyright holders that a static program's .deb (each component's
# paragraph of its copyright file) and COMPONENTS name come from each component's own data, its source
# package's row of cmake/component-holders.txt, not from one name for all. In a copy of the work tree whose
# table gives glibc another holder, glibc's paragraph and lines must name that holder and the GCC runtime's
# keep the Free Software Foundation; one whose table has no row for glibc must not build, naming glibc.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"

# static_tree SOURCE TREE: TREE, a static build of SOURCE, and its .deb in TREE/packages; its output in TREE.log,
# shown where it fails.
static_tree() {
    { cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLETTER_CODES_STATIC=ON &&
        cmake --build "$2" && (cd "$2" && cpack -G DEB -B "$2/packages"); } >"$2.log" 2>&1 || { cat "$2.log"; return 1; }
}
# holders_named COPYRIGHT COMPONENTS: for each row "COMPONENT<TAB>HOLDER" on stdin, COPYRIGHT (a .deb's
# copyright file) gives COMPONENT's paragraph "Copyright: HOLDER", and COMPONENTS "Copyright HOLDER" under
# COMPONENT's line; else it names what they give.
holders_named() {
    local status=0 component holder given listed
    while IFS=$'\t' read -r component holder; do
        given=$(awk -v files="Files: $component/*" '$0 == files { getline; print; exit }' "$1")
        [ "$given" = "Copyright: $holder" ] ||
            { echo "$1: the paragraph of $component says \"$given\", not \"Copyright: $holder\""; status=1; }
        listed=$(awk -v component="$component" '$1 == component && /^  [^ ]/ { getline; sub(/^ +/, ""); print; exit }' "$2")
        [ "$listed" = "Copyright $holder" ] ||
            { echo "$2: under $component it says \"$listed\", not \"Copyright $holder\""; status=1; }
    done
    return "$status"
}

copy=$scratch/source
work_tree_copy "$top" "$copy"
holders=$copy/cmake/component-holders.txt
grep -q '^glibc ' "$holders" || die "cmake/component-holders.txt has no row for glibc"
sed -i 's/^glibc .*/glibc  Example Holders of the C library/' "$holders"
static_tree "$copy" "$scratch/other-holder" || die "the static tree failed (above)"
deb=$(echo "$scratch/other-holder/packages"/*.deb)
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/letter-codes/copyright >copyright
components=$scratch/other-holder/letter-codes-bundled/COMPONENTS
jq -r '.components[] | [.component, .source] | @tsv' "$scratch/other-holder/letter-codes-components.json" |
    awk -F'\t' -v OFS='\t' '{ print $1, $2 == "glibc" ? "Example Holders of the C library" : "Free Software Foundation, Inc." }' \
    >expected-holders.tsv
if ! grep -q $'^glibc\t' expected-holders.tsv || ! grep -qv $'^glibc\t' expected-holders.tsv; then
    fault "the static program links no glibc, or nothing besides it: $(paste -sd' ' expected-holders.tsv)"
fi
holders_named copyright "$components" <expected-holders.tsv ||
    fault "the .deb or COMPONENTS do not name each component's holders as its data gives them (above)"
# What one fixed holder for every component would give.
sed 's/Example Holders of the C library/Free Software Foundation, Inc. and others/' copyright >fixed-copyright
seen_to_fail "a copyright file with one holder for all" "paragraph of glibc says" \
    holders_named fixed-copyright "$components" <expected-holders.tsv
# A table with no row for glibc's source package stops the build, naming it.
sed -i '/^glibc /d' "$holders"
seen_to_fail "a table without glibc's row" "no copyright holder of the source package glibc" \
    static_tree "$copy" "$scratch/no-holder"
finish
