#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "revisions": what a package revision reads and writes, on tables of cases: the NEWS.md
# dates that a release and a revision are dated after (release_versions, by cmake/packaging-version.cmake's
# rule), and the NEWS entry that tools/revision-news writes from the last lock and the refreshed one, or its
# refusal where no bundled package changed.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"

# news_dates: release_versions on a table of NEWS.md headings (a revision on its release, a first release, a
# heading dated otherwise, a CR LF file), each with the dates it must give, or what its refusal must say.
news_dates() {
    local status=0 headings want got
    while IFS='|' read -r headings want; do
        printf '%b\n' "$headings" >"$scratch/NEWS.md"
        got=$( (release_versions "$top/CMakeLists.txt" "$scratch/NEWS.md" && echo "$newest_date $earlier_date") 2>&1 |
            tr -s ' \n' ' ')
        [[ $got == *"$want"* ]] || { echo "NEWS.md of \"$headings\": \"$got\", not \"$want\""; status=1; }
    done <<TABLE
## $version-2 (2027-01-02)\n## $version (2026-12-24)\n## 1.0.0 (2026-12-22)|2027-01-02 2026-12-24
## $version (2026-12-24)|2026-12-24 
## $version (2026-12-24)\r\n## 1.0.0 (2026-12-22)\r|2026-12-24 2026-12-22
## $version (24 December 2026)\n## 1.0.0 (2026-12-22)|heading "## $version (24 December 2026)" is not
## $version (2026-12-24)\n## 1.0.0|heading "## 1.0.0" is not
TABLE
    return "$status"
}
news_dates || fault "release_versions does not give NEWS.md's dates as its rule reads them (above)"

lock=$top/cmake/release-lock.txt
host_arch=$(host deb-arch) host_target=$(host target)
glibc=$(release_lock "$host_arch" package source-version | awk -F'\t' '$1 ~ /^libc6-dev/ { print $2; exit }')
# entry OLD NEW: revision-news's entry (or its refusal) for the next revision, of the fixture locks OLD and
# NEW, with its status.
entry() {
    local status=0
    "$top/tools/revision-news" "$scratch/$1" "$scratch/$2" "$version-2" 2027-01-02 >"$scratch/entry" 2>&1 ||
        status=$?
    cat "$scratch/entry"
    return "$status"
}
cp "$lock" "$scratch/lock"
# The last release's lock, its glibc one revision older for this machine's processor, and for all.
awk -v arch="$host_arch" '$1 == arch && $2 ~ /^libc6/ { $3 = $3 "~older"; $8 = $8 "~older" }
    { print }' "$lock" >"$scratch/older-host"
awk '$1 != "source" && $1 != "deb-arch" && $2 ~ /^libc6/ && !/^#/ { $3 = $3 "~older"; $8 = $8 "~older" } { print }' \
    "$lock" >"$scratch/older-all"
# The processors that link glibc $glibc, "x86_64, aarch64 and i686".
sharing=$(release_targets linux target deb-arch | while IFS=$'\t' read -r target arch; do
    release_lock "$arch" package source-version | awk -F'\t' -v glibc="$glibc" -v processor="${target#linux-}" \
        '$1 ~ /^libc6-dev/ { if ($2 == glibc) print processor; exit }'
done | sed '$!s/$/,/' | paste -sd' ' | sed 's/,\([^,]*\)$/ and\1/')
# The Linux headers one revision older for this machine's processor.
awk -v arch="$host_arch" '$1 == arch && $2 ~ /^linux-libc-dev/ { $3 = $3 "~older"; $8 = $8 "~older" } { print }' \
    "$lock" >"$scratch/older-headers"
headers=$(release_lock "$host_arch" package source-version | awk -F'\t' '$1 ~ /^linux-libc-dev/ { print $2; exit }')
# The same packages at the same versions, other files (their SHA-256s all zeros).
awk '$1 != "deb-arch" && !/^#/ { $6 = "0000000000000000000000000000000000000000000000000000000000000000" } { print }' \
    "$lock" >"$scratch/other-files"
# "OLD NEW STATUS WHAT-THE-ENTRY-SAYS", each case a pair of locks.
while read -r old new want says; do
    got=0
    entry "$old" "$new" >"$scratch/said" || got=$?
    if [ "$got" != "$want" ] || ! tr -s ' \n' ' ' <"$scratch/said" | grep -qF -- "$says"; then
        cat "$scratch/said"
        fault "revision-news of $old and $new: status $got, not $want, or it does not say \"$says\" (above)"
    else
        echo "revision-news of $old and $new: $(tr -s ' \n' ' ' <"$scratch/said" | grep -oF -- "$says")"
    fi
done <<CASES
lock lock 3 no bundled package changed
other-files lock 3 no bundled package changed
older-host lock 0 Changed since the last release: glibc $glibc~older → $glibc for ${host_target#linux-}.
older-all lock 0 glibc $glibc~older → $glibc for $sharing;
older-headers lock 0 Changed since the last release: the Linux headers $headers~older → $headers for ${host_target#linux-}.
CASES
# The entry of every processor's change says why each that falls back does so, and nothing of the lock's tool texts: the
# reasons for falling back are in users' words.
entry older-all lock >"$scratch/older-all.entry"
# fallbacks: each Linux target and its reason in the lock ("-" for none), tab-separated.
fallbacks() {
    release_targets linux target deb-arch | while IFS=$'\t' read -r target arch; do
        printf '%s\t%s\n' "$target" "$(release_lock "$arch" why | head -n 1)"
    done
}
while IFS=$'\t' read -r target why; do
    [ "$why" = - ] && continue
    grep -qF "${target#linux-} links Debian" "$scratch/older-all.entry" ||
        fault "the entry does not say why ${target#linux-} falls back: $(cat "$scratch/older-all.entry")"
done < <(fallbacks)
# reasons_given ENTRY: for each processor that falls back, ENTRY gives a reason after its "links Debian N's C
# library:", whatever the words; else names the processor.
reasons_given() {
    local target why text status=0
    text=$(tr -s ' \n' ' ' <"$1")
    while IFS=$'\t' read -r target why; do
        [ "$why" = - ] && continue
        grep -qE -- "(^| )${target#linux-} links Debian [0-9]+'s C library: [^ .]" <<<"$text" ||
            { echo "the entry gives no reason why ${target#linux-} falls back"; status=1; }
    done < <(fallbacks)
    return "$status"
}
reasons_given "$scratch/older-all.entry" || fault "the entry lacks reasons (above): $(cat "$scratch/older-all.entry")"
tr -s ' \n' ' ' <"$scratch/older-all.entry" | sed -E "s/(links Debian [0-9]+'s C library):[^.]*\./\1./g" \
    >"$scratch/reasonless.entry"
seen_to_fail "an entry whose fallbacks give no reason" "the entry gives no reason why" reasons_given "$scratch/reasonless.entry"
# in_users_words ENTRY: ENTRY carries none of a tool's words that a reason of the lock gives (an error of the
# linker, an answer of the mirror); else shows them and fails.
in_users_words() { ! grep -E 'collect2|ld terminated|Segmentation|404 Not Found|builder|g\+\+' "$1"; }
in_users_words "$scratch/older-all.entry" || fault "the entry carries a tool's text (above)"
# (The lock's reasons now name no linker's error: an entry is given one, as a fallback for a link would read.)
{ cat "$scratch/older-all.entry"
    echo "- riscv64 links Debian 12's C library: collect2: fatal error: ld terminated with signal 11."; } \
    >"$scratch/planted.entry"
seen_to_fail "an entry that carries the linker's error" "collect2" in_users_words "$scratch/planted.entry"
# NEWS.md with the entry on top says what the lock gives, as the release wants it.
{ cat "$scratch/older-all.entry" && cat "$top/NEWS.md"; } >"$scratch/NEWS.md"
news_names_lock "$scratch/NEWS.md" || fault "NEWS.md with the revision's entry does not say what the lock gives (above)"
finish
