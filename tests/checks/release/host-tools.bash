#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "host-tools": this machine's tools make no byte of the release, which the build root's
# make (tools/build-root). The "make" check's commit, released again with this machine's /usr/bin/gzip
# replaced by another that compresses otherwise (in a mount namespace of its own), gives the same files, the
# same SHA256SUMS, build record and SPDX document among them.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"
[ "$(id -u)" = 0 ] || { echo "skipped: replacing /usr/bin/gzip in a mount namespace takes root"; exit 77; }
# The other gzip: this machine's, given -1 after every other option, so that what it compresses differs.
cp /usr/bin/gzip "$scratch/real-gzip"
printf '#!/bin/sh\nexec "%s" "$@" -1\n' "$scratch/real-gzip" >"$scratch/other-gzip"
chmod 755 "$scratch/real-gzip" "$scratch/other-gzip"
# "${with_other_gzip[@]}" COMMAND...: COMMAND with /usr/bin/gzip the other one, in a mount namespace of its own.
# shellcheck disable=SC2016 # expanded by that sh
with_other_gzip=(unshare --mount --propagation private sh -c 'mount --bind "$0" /usr/bin/gzip && exec "$@"'
    "$scratch/other-gzip")
# The other gzip is in play there: it compresses this text otherwise than this machine's.
seq 1000 >numbers.txt
[ "$(gzip -9n <numbers.txt | sha256sum)" != "$("${with_other_gzip[@]}" sh -c 'gzip -9n <numbers.txt' | sha256sum)" ] ||
    die "the replaced /usr/bin/gzip compresses as this machine's: it is no other gzip"
copy=$scratch/again
git clone -q "$made" "$copy"
release "$copy" SOURCE_DATE_EPOCH="$fixture_epoch" "${with_other_gzip[@]}" ||
    { cat "$copy.log"; die "the release with another /usr/bin/gzip failed (above)"; }
same_files "$made/dist" "$copy/dist" || fault "the release made with another /usr/bin/gzip differs (above)"
# Shown a release whose source archive this machine's replaced gzip made (a tool of this machine that leaked
# in), which the comparison finds.
rm -rf leaked && cp -r "$made/dist" leaked
gzip -dc "$made/dist/$name.tar.gz" | "$scratch/other-gzip" -9n >"leaked/$name.tar.gz"
(cd leaked && sed -i "s/^[0-9a-f]*  $name.tar.gz\$/$(sha256sum "$name.tar.gz" | cut -c1-64)  $name.tar.gz/" SHA256SUMS)
seen_to_fail "a source archive made by the replaced gzip" "differs: SHA256SUMS" same_files "$made/dist" leaked
finish
