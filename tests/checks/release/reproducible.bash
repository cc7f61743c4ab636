#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "reproducible": two builders on the same commit, in other folders, locales,
# umasks and orders, make the same bytes.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"
work_tree_copy "$top" "$made"
# Its author time is not its committer time, which dates the release: an odd second two days ahead of this
# clock, as a commit made on a machine whose clock is ahead has it.
committed=$((($(date +%s) + 2 * 86400) | 1))
GIT_COMMITTER_DATE="@$committed +0000" git -C "$made" -c user.name=letter-codes \
    -c user.email=letter-codes@localhost -c commit.gpgsign=false commit -q --amend --no-edit --date=@1612345678
# Both sign with one key, and date the repositories' signing alike: the same key and date give the same bytes.
second=$scratch/second home=$scratch/second/home
mkdir -p "$second"
key=$(throwaway_key "$second/gnupg" "letter-codes check")
signing=(LETTER_CODES_SIGNING_KEY="$key" LETTER_CODES_RELEASE_KEYS="$(listed_keys "$key")"
    LETTER_CODES_REPOSITORY_DATE="$committed")
release "$made" GNUPGHOME="$second/gnupg" "${signing[@]}" || { cat "$made.log"; die "the first release failed (above)"; }
GNUPGHOME=$second/gnupg gpgconf --kill all
# one_date LISTING EPOCH: every time in LISTING is EPOCH's, but for the .zip's, which are EPOCH rounded down to
# an even second (a .zip holds times in steps of two seconds).
one_date() {
    local zip others
    zip=$(awk '/^[^ ]/ { file = $0 } file ~ /\.zip$/' "$1" | grep -oE "$iso_time" | sort -u | paste -sd' ')
    others=$(awk '/^[^ ]/ { file = $0 } file !~ /\.zip$/' "$1" | grep -oE "$iso_time" | sort -u | paste -sd' ')
    [ "$others" = "$(date -d "@$2" +%FT%T)" ] || { echo "dated $others"; return 1; }
    [ "$zip" = "$(date -d "@$(($2 / 2 * 2))" +%FT%T)" ] || { echo "the .zip dated $zip"; return 1; }
}
iso_time='[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}'
listing "$made/dist" >first-listing.txt
one_date first-listing.txt "$committed" || fault "the first release is not dated by its committer time (above)"
seen_to_fail "another date" "dated 2027-01-01" one_date "$here/listing.txt" "$committed"
sed "/\.zip\$/,/^[^ ]/s/$(date -d "@$((committed - 1))" +%FT%T)/$(date -d "@$committed" +%FT%T)/" \
    first-listing.txt >odd-zip-listing.txt
seen_to_fail "a .zip dated by the odd second itself" "the .zip dated" one_date odd-zip-listing.txt "$committed"

# The second builder: another user, umask 077, another time zone and
# locale, a path with a space, folders listed in a shuffled order, the
# tools' settings, Git settings in files, in the environment and in
# /etc (in a mount namespace of its own), a CR LF checkout, a signature,
# and gzip reached on PATH through a link that no package holds.
locale=$(other_locale)
chmod 755 "$scratch"
mkdir -p "$second/backing" "$second/shuffled" "$home/.config/git" "$second/tmp" "$second/etc" "$second/links"
ln -s "$(command -v gzip)" "$second/links/gzip"
other_builder
if [ "$(id -u)" = 0 ]; then
    disorderfs --quiet --shuffle-dirents=yes --multi-user=yes "$second/backing" "$second/shuffled" >/dev/null
else
    disorderfs --quiet --shuffle-dirents=yes "$second/backing" "$second/shuffled" >/dev/null
fi || { echo "skipped: disorderfs cannot mount here (FUSE)"; exit 77; }
mounted=$second/shuffled
src="$second/shuffled/second build, elsewhere"
git clone -q -c core.autocrlf=true "$made" "$src"
grep -q $'\r$' "$src/README.md" || die "the core.autocrlf=true checkout has no CR LF line ends"
printf '[core]\n\tattributesFile = %s\n' "$home/.gitattributes" >"$home/.gitconfig"
echo 'PACKAGING.md export-ignore' >"$home/.gitattributes"
echo '*.md export-ignore' | tee "$home/.config/git/attributes" >"$second/etc/gitattributes"
echo '*.md text eol=crlf' >"$home/environment-attributes"
echo 'MAINTAINING.md export-ignore' >"$home/parameter-attributes"
mkdir -m 700 "$scratch/verifier"
GNUPGHOME=$second/gnupg gpg --export "$key" | GNUPGHOME=$scratch/verifier gpg --quiet --import
GNUPGHOME=$second/gnupg gpgconf --kill all
[ "$(id -u)" != 0 ] || chown -R 65534:65534 "$src" "$home" "$second/tmp" "$second/gnupg"
# In its namespace: the tools on PATH, /etc with its Git attributes; then the release.
# shellcheck disable=SC2016 # expanded there
builder="$enter_path"' && mount -t overlay overlay -o "lowerdir=$1:/etc" /etc && shift && exec "$@"'
# shellcheck disable=SC2016
inner='umask 077 && cd "$1" || exit
    echo "second builder: uid $(id -u), umask $(umask), TZ=$TZ, $(locale | grep CTYPE)," \
        "gzip $(command -v gzip), in $PWD"
    [ "$(HOME=/ git check-attr export-ignore README.md)" = "README.md: export-ignore: set" ] ||
        { echo "second builder: /etc/gitattributes is not in play"; exit 1; }
    bash -c "$2"; status=$?; gpgconf --kill all; exit $status'
if ! "${namespace[@]}" sh -c "$builder" "$scratch/enter" "$scratch/unentered" "$second/etc" "${as[@]}" \
    env -u SOURCE_DATE_EPOCH HOME="$home" TMPDIR="$second/tmp" GNUPGHOME="$second/gnupg" \
    "${signing[@]}" TZ=Pacific/Kiritimati LC_ALL="$locale" LANG="$locale" \
    TAR_OPTIONS=--exclude=README.md GZIP=-1 ZIPOPT=-0 POSIXLY_CORRECT=1 \
    CXXFLAGS=-O0 LDFLAGS=-Wl,--no-as-needed CMAKE_BUILD_TYPE=Debug CMAKE_GENERATOR=Ninja \
    GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=core.attributesFile GIT_CONFIG_VALUE_0="$home/environment-attributes" \
    GIT_CONFIG_PARAMETERS="'core.attributesfile'='$home/parameter-attributes'" PATH="$second/links:$PATH" \
    bash -c "$inner" bash "$src" "$release_command" >second.log 2>&1; then
    cat second.log
    die "the second release failed (above)"
fi
grep '^second builder' second.log
same_files "$made/dist" "$src/dist" || fault "the second builder's release differs (above)"
readable_by_all "$src/dist" || fault "the release made under umask 077 is not readable by all (above)"
cp -r "$made/dist" private
chmod 0600 "private/$name.buildinfo"
chmod 0700 private/apt
seen_to_fail "a release with a file of mode 0600" "^600 $name.buildinfo" readable_by_all private
cp -r "$made/dist" changed
echo >>changed/SHA256SUMS
seen_to_fail "a changed SHA256SUMS" "differs: SHA256SUMS" same_files "$made/dist" changed
export GNUPGHOME=$scratch/verifier
gpg --verify "$src/dist/SHA256SUMS.asc" "$src/dist/SHA256SUMS" || fault "SHA256SUMS.asc does not verify (above)"
seen_to_fail "the signature of a changed SHA256SUMS" "BAD signature" \
    gpg --verify "$src/dist/SHA256SUMS.asc" changed/SHA256SUMS

# A date far ahead of the clock, past 2038 too, is taken and carried.
far=4102444800
release "$made" SOURCE_DATE_EPOCH="$far" || { cat "$made.log"; die "the release dated $far failed (above)"; }
listing "$made/dist" >far-listing.txt
one_date far-listing.txt "$far" || fault "the release is not dated SOURCE_DATE_EPOCH=$far (above)"
finish
