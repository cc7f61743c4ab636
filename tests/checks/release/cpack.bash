#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "cpack": cpack in a build tree makes the same packages as the release, in any
# folder, with the user's files left alone.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"
locale=$(other_locale)
# build TREE CMAKE-OPTION...: a build tree of the work tree.
build() {
    local tree=$scratch/$1
    shift
    { cmake -S "$top" -B "$tree" "$@" && cmake --build "$tree"; } >"$tree.log" 2>&1 ||
        { cat "$tree.log"; die "building $tree failed (above)"; }
}
# packs TREE OUT GENERATORS [VARIABLE=VALUE]...: cpack in TREE, into OUT,
# with the umask $mask.
packs() {
    local tree=$scratch/$1 out=$scratch/$2 generators=$3
    shift 3
    # shellcheck disable=SC2016
    (cd "$tree" && env "$@" bash -c 'umask "$0" && exec "$@"' "${mask:-022}" cpack -G "$generators" -B "$out") \
        >"$out.log" 2>&1 || { cat "$out.log"; fault "cpack -G $generators in $tree failed (above)"; }
}
# packs_plainly TREE OUT: cpack -G ZIP in TREE, into OUT, its output on stdout.
packs_plainly() { (cd "$scratch/$1" && cpack -G ZIP -B "$2"); }
mkdir "$scratch/bsdtar"
ln -s "$(command -v bsdtar)" "$scratch/bsdtar/tar"
windows_toolchain=$(release_targets windows toolchain | head -n 1)
windows=(-DCMAKE_TOOLCHAIN_FILE="$top/$windows_toolchain")
build native
build windows "${windows[@]}"
# Another builder (see other_builder) builds its own trees of the work tree elsewhere, in folders
# listed in a shuffled order where FUSE lets disorderfs mount, and packs them with umask 077, in another
# time zone and locale. It builds a copy of the work tree, in a folder it can enter (the work tree may be
# in one that only its owner may enter, such as root's home); Git is told that the copy, another user's,
# is safe.
other_builder
other=$scratch/other
source_copy=$scratch/source
work_tree_copy "$top" "$source_copy"
mkdir -p "$other/backing" "$other/shuffled"
shuffle=(disorderfs --quiet --shuffle-dirents=yes)
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$scratch"
    chown 65534:65534 "$other/backing"
    shuffle+=(--multi-user=yes)
fi
elsewhere=$other/shuffled
if "${shuffle[@]}" "$other/backing" "$other/shuffled" >/dev/null 2>&1; then
    mounted=$other/shuffled
else
    elsewhere=$other/backing
    not_tried "disorderfs cannot mount here (FUSE) to shuffle the other builder's folders"
fi
# other_packs TREE GENERATORS CMAKE-OPTION...: the other builder's packages of TREE, in
# $elsewhere/TREE-packages.
other_packs() {
    # shellcheck disable=SC2016
    "${namespace[@]}" sh -c "$enter_path"' && exec "$@"' "$scratch/enter" "$scratch/unentered" "${as[@]}" \
        env HOME="$elsewhere" TMPDIR="$elsewhere" TZ=Pacific/Kiritimati LC_ALL="$locale" LANG="$locale" \
        GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0="$source_copy" \
        bash -c 'umask 077 && echo "uid $(id -u)" && cmake -S "$0" -B "$1" "${@:3}" && cmake --build "$1" &&
            cd "$1" && cpack -G "$2" -B "$1-packages"' \
        "$source_copy" "$elsewhere/$1" "${@:2}" >"other-$1.log" 2>&1 ||
        { cat "other-$1.log"; fault "the other builder's cpack -G $2 in its $1 tree failed (above)"; }
}
for tree in native windows; do
    generators="TGZ;DEB;RPM" plain=$name-$(host target).tar.gz
    [ "$tree" = native ] || generators=ZIP plain=$name-$(release_targets windows target | head -n 1).zip
    packs "$tree" "$tree-1" "$generators"
    [ -f "$scratch/$tree-1/$plain" ] || fault "cpack in the $tree tree named its archive otherwise than $plain"
    mask=077 packs "$tree" "$tree-2" "$generators" TZ=Pacific/Kiritimati LC_ALL="$locale" LANG="$locale"
    same_files "$scratch/$tree-1" "$scratch/$tree-2" ||
        fault "cpack -G $generators in the $tree tree: other bytes under another TZ, locale and umask (above)"
    options=()
    [ "$tree" = native ] || options=(-DCMAKE_TOOLCHAIN_FILE="$source_copy/$windows_toolchain")
    other_packs "$tree" "$generators" "${options[@]}"
    same_files "$scratch/$tree-1" "$elsewhere/$tree-packages" ||
        fault "cpack -G $generators: other bytes from another builder, $(head -n 1 "other-$tree.log") (above)"
    # A plain cpack, with bsdtar as tar, as on macOS and Windows.
    echo "the user's record" >"$scratch/$tree/install_manifest.txt"
    if ! (cd "$scratch/$tree" && PATH=$scratch/bsdtar:$PATH cpack) >"$tree-plain.log" 2>&1 ||
        ! cmp "$scratch/$tree-1/$plain" "$scratch/$tree/$plain"; then
        fault "a plain cpack in the $tree tree, with bsdtar as tar, made no $plain as cpack -G does:" \
            "$(cat "$tree-plain.log")"
    fi
    [ "$(cat "$scratch/$tree/install_manifest.txt")" = "the user's record" ] ||
        fault "cpack in the $tree tree changed the user's install_manifest.txt"
done
# A tree whose path holds a glob's [ and ]: the .deb's data holds none of the archives that make the
# .deb itself. (CPack's own generator takes such a path for a pattern too: that .deb lacks its md5sums.)
build "native [1]"
packs "native [1]" "native [1]-packages" DEB
for deb in "$scratch/native [1]-packages"/*.deb; do
    contents=$(dpkg-deb -c "$deb") || { fault "dpkg-deb -c cannot list $deb (above)"; continue; }
    ! grep -E ' \./(control|data)\.tar' <<<"$contents" ||
        fault "cpack -G DEB in a tree whose path holds [ and ] put the .deb's own parts into its data (above)"
done
packs windows windows-later ZIP SOURCE_DATE_EPOCH=1600000000
seen_to_fail "a zip of another date" "differs: $name" same_files "$scratch/windows-1" "$scratch/windows-later"
# A tree whose link map is no longer the one its components were written from (as after a link whose
# components step did not run) is refused, and no package is left.
map=$(jq -r .map "$scratch/windows/letter-codes-components.json")
echo "linked again" >>"$map"
seen_to_fail "a tree whose link map changed since its components were written" "that of the program's last link" \
    packs_plainly windows "$scratch/relinked"
[ -z "$(find "$scratch/relinked" -maxdepth 1 -type f 2>/dev/null)" ] || fault "cpack left packages of the relinked tree"
if (cd "$scratch/native" && cpack --config CPackSourceConfig.cmake) >source.log 2>&1 ||
    ! grep -q tools/make-release source.log; then
    fault "cpack --config CPackSourceConfig.cmake did not refuse, pointing at tools/make-release: $(cat source.log)"
fi
finish
