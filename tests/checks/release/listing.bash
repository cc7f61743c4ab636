#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "listing": the release's files, as the listing shows them, are those of
# listing.txt.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"

# same_listing LABEL-A A LABEL-B B: else diff -u, each hunk headed by its file.
same_listing() {
    diff -u -F '^[^ ]' --label "$1" --label "$3" <(tr -d '\r' <"$2") "$4" >"$scratch/diff" ||
        { head -n 40 "$scratch/diff"; false; }
}

listing "$made/dist" >listing.txt
# sound LISTING: nothing that the listing shows as wrong, whatever listing.txt says.
sound() { ! grep -E 'where its data needs|NOT (that of the file|the same bytes as|Packages, gzipped|Sources, gzipped)|not valid JSON' "$1"; }
sound listing.txt || fault "the release is wrong (above)"
same_listing tests/checks/release/listing.txt "$here/listing.txt" "this release" listing.txt ||
    fault "the release is not as tests/checks/release/listing.txt says (diff above). If that is as intended:" \
        "cp '$folder/listing.txt' '$here/listing.txt'"
# Three .debs, stated once as a kind; in bad, the first has a wrong Installed-Size, which shows as its own.
mkdir good bad
find "$made/dist" -maxdepth 1 -name '*.deb' -print0 | sort -z | head -z -n 3 | xargs -0 cp -t good
cp good/*.deb bad/
deb=$(find good -name '*.deb' | sort | head -n 1)
repacked "$deb" "bad/${deb##*/}" DEBIAN/control 's/^Installed-Size: .*/Installed-Size: 1/'
listing good >good.txt
listing bad >bad.txt
seen_to_fail "a .deb with a wrong Installed-Size" \
    "^+  $(dpkg-deb -f "$deb" Architecture): *control Installed-Size: 1, where its data needs" \
    same_listing good good.txt bad bad.txt
seen_to_fail "the listing of a wrong Installed-Size" 'Installed-Size: 1, where' sound bad.txt
finish
