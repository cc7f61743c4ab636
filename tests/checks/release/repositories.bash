#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "repositories": the signed apt and rpm repositories of the release, as apt and
# dnf read them.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"
# shellcheck source=tools/signing.bash
. "$top/tools/signing.bash"
# Debian's roots are made by debootstrap, and entered by chroot, as root.
[ "$(id -u)" = 0 ] || { echo "skipped: debootstrap and chroot need root"; exit 77; }
homepage=$(project_homepage "$top/CMakeLists.txt")
heading="### Installing from the repositories"
# One fresh root of Debian 12 and one of Debian 13, made while the releases are made, shared by the cases.
suites=(bookworm trixie)
# Each says how it ended in a file: by the time it is waited for, its process id may be another's, as
# the machine's ids run out and start again while the releases are made.
for suite in "${suites[@]}"; do
    (
        status=0
        # README's key steps need curl and gpg, which a minimal root lacks.
        debian_root "$suite" "$scratch/$suite" curl,gpg || status=$?
        echo "$status" >"debootstrap-$suite.status"
    ) &
done
# The key named is not gpg's default one: the keyring holds another secret key, made first, with which gpg
# signs where no key is named.
decoy=$(throwaway_key "$scratch/gnupg" "gpg's default key")
key=$(throwaway_key "$scratch/gnupg" "letter-codes check")
other_key=$(throwaway_key "$scratch/other-gnupg" "someone else")
signing=(GNUPGHOME="$scratch/gnupg" LETTER_CODES_SIGNING_KEY="$key" LETTER_CODES_RELEASE_KEYS="$(listed_keys "$key")")
# The release, then its next package revision, made by MAINTAINING.md's command. Their dates are this
# check's own, not the "make" check's (fixture_epoch): the revision's is a day after the release's, on
# 2027-01-02, the date its NEWS.md entry must give.
released_at=1798761600 revised_at=1798848000
work_tree_copy "$top" "$made"
release "$made" SOURCE_DATE_EPOCH="$released_at" "${signing[@]}" ||
    { cat "$made.log"; die "the release failed (above)"; }
mv "$made/dist" first
revision_command=$(markdown_command "$top/MAINTAINING.md" "## Package revisions")
[ -n "$revision_command" ] || die "MAINTAINING.md has no command under \"## Package revisions\""
committer=(GIT_AUTHOR_NAME=letter-codes GIT_AUTHOR_EMAIL=letter-codes@localhost GIT_COMMITTER_NAME=letter-codes
    GIT_COMMITTER_EMAIL=letter-codes@localhost)
# revise LOG EPOCH: the revision command in the copy, dated EPOCH, its output in LOG.
revise() {
    (cd "$made" && env "${committer[@]}" SOURCE_DATE_EPOCH="$2" "${signing[@]}" bash -c "$revision_command") >"$1" 2>&1
}
# A revision is made where a package that a processor links changed. The lock that the archive gives today
# may be the one the release linked: the copy's lock is set one glibc revision back for this machine's
# processor ("~older", which Debian's versions sort first), as the lock of a release made before that glibc
# would be, so that the refreshed lock changes it.
arch=$(host deb-arch)
glibc=$(release_lock "$arch" package source-version | awk -F'\t' '$1 ~ /^libc6-dev/ { print $2; exit }')
awk -v arch="$arch" '$1 == arch && $2 ~ /^libc6/ { $3 = $3 "~older"; $8 = $8 "~older" } { print }' \
    "$made/cmake/release-lock.txt" >"$scratch/lock" && mv "$scratch/lock" "$made/cmake/release-lock.txt"
env "${committer[@]}" git -C "$made" commit -q -am "the lock of a release made before glibc $glibc"
revise revision.log "$revised_at" || { cat revision.log; die "$revision_command failed (above)"; }
mv "$made/dist" second
revised=$version-2
# Its entry says what changed, in the project's words.
# (Read to its end: the lock, with the build root's rows, is more than a pipe holds, and git would be ended by
# SIGPIPE.)
changed=$(git -C "$made" show HEAD:cmake/release-lock.txt |
    awk -v arch="$arch" '$1 == arch && $2 ~ /^libc6-dev/ && !found { print $8; found = 1 }')
if ! awk '/^## / { if (seen++) exit } seen' "$made/NEWS.md" | tr -s ' \n' ' ' |
    grep -qF "Changed since the last release: glibc $glibc~older → $changed for $(host target | sed 's/^linux-//')."; then
    fault "the revision's NEWS entry does not say that glibc $glibc~older became $changed: $(sed -n '/^## /,/^## /p' "$made/NEWS.md")"
fi
# The next revision, a day later, when no package changed since: refused, naming that, the lock put back, no
# commit, nothing left in the work tree. (The lock is refreshed again a few minutes after the last: should
# Debian publish a new glibc between the two, a revision is made, and this fails, showing its log.)
head=$(git -C "$made" rev-parse HEAD)
if revise unchanged.log $((revised_at + 86400)) || ! grep -q "no bundled package changed" unchanged.log ||
    [ "$(git -C "$made" rev-parse HEAD)" != "$head" ] || [ -n "$(git -C "$made" status --porcelain --untracked-files=all)" ]
then
    cat unchanged.log
    git -C "$made" status --short
    fault "a revision where no bundled package changed was not refused, leaving the work tree as it was (above)"
else
    echo "refused a revision where no bundled package changed: $(grep -m 1 'no revision was made' unchanged.log)"
fi
for file in "letter-codes_${revised}_$arch.deb" "letter-codes-$revised.$(host rpm-arch).rpm" \
    "letter-codes-$revised-$(host target).tar.gz" "letter-codes-$revised.buildinfo" "letter-codes-$revised.spdx.json"; do
    [ -f "second/$file" ] || fault "the package revision has no $file"
done
grep -q "^## $revised (2027-01-02)\$" "$made/NEWS.md" || fault "NEWS.md has no entry for $revised"
# What the revision's archive says of its C library's source names the revision's own files.
components=$(tar -xzOf "second/letter-codes-$revised-$(host target).tar.gz" \
    "letter-codes-$revised-$(host target)/share/doc/letter-codes/COMPONENTS")
if ! grep -q "letter-codes release $revised (letter-codes-$revised)" <<<"$components" ||
    grep -q "letter-codes-${version}[/.]" <<<"$components"; then
    fault "the revision's COMPONENTS names another release than letter-codes-$revised: $components"
fi
# The same revision, tampered with after signing: an index changed as an attacker would (both forms), and
# signed anew by another key.
cp -a second tampered
for index in tampered/apt/dists/stable/main/binary-*/Packages; do
    sed -i 's/^Installed-Size: .*/Installed-Size: 1/' "$index" && gzip -9n <"$index" >"$index.gz"
    # The copies apt fetches by checksum are changed too, under their old names.
    for file in "$index" "$index.gz"; do
        cp "$file" "${index%/*}/by-hash/SHA256/$(sha256sum <"second/${file#tampered/}" | cut -c1-64)"
    done
done
echo '<!-- changed -->' >>tampered/rpm/repodata/repomd.xml
# The attacker serves a key file that holds the listed key and its own.
cp -a second foreign
GNUPGHOME=$scratch/other-gnupg gpg --armor --export "$other_key" >>foreign/apt/letter-codes.asc
for how in --clearsign:InRelease --detach-sign:Release.gpg; do
    GNUPGHOME=$scratch/other-gnupg gpg --batch --quiet --yes --armor --local-user "$other_key" "${how%%:*}" \
        --output "foreign/apt/dists/stable/${how#*:}" foreign/apt/dists/stable/Release
done

# Every .rpm of the rpm repositories, the source rpm among them, carries the release key's signature; one whose
# signature is taken off does not pass.
rpm_key_file=first/rpm/letter-codes.asc
for dist in first second; do
    rpm_signed "$rpm_key_file" "$dist"/rpm/*.rpm || fault "an .rpm of $dist/rpm carries no signature by the release key (above)"
done
cp "second/rpm/letter-codes-$revised.src.rpm" "$scratch/unsigned.src.rpm"
rpmsign --delsign "$scratch/unsigned.src.rpm" >/dev/null 2>&1
seen_to_fail "a source rpm without its signature" "carries no good signature" rpm_signed "$rpm_key_file" \
    "$scratch/unsigned.src.rpm"
# The revision's source rpm rebuilds, as a distribution would (rpmbuild --rebuild: its archive unpacked, the
# program built and tested, packed), with Fedora's CMake macros; one whose build file unpacks the folder of
# VERSION alone (a plain %autosetup) does not.
# rebuilt SRPM LOG: rpmbuild --rebuild of SRPM, in a folder of its own, its output in LOG.
rebuilt() {
    local build=$scratch/rpm-rebuild
    rm -rf "$build" && mkdir "$build"
    fedora_rpm_macros "$(command -v cmake)" "$(command -v ctest)" OFF
    HOME=$build rpmbuild --rebuild "${fedora_macros[@]}" --define "_topdir $build" --define "_tmppath $build" "$1" \
        >"$2" 2>&1 || { tail -n 20 "$2"; return 1; }
    ls "$build"/RPMS/*/"letter-codes-$revised".*.rpm
}
rebuilt "second/rpm/letter-codes-$revised.src.rpm" rpm-rebuild.log ||
    fault "rpmbuild --rebuild of letter-codes-$revised.src.rpm failed (above)"
mkdir -p "$scratch/plain/SOURCES"
(cd "$scratch/plain/SOURCES" && rpm2cpio "$folder/second/rpm/letter-codes-$revised.src.rpm" | cpio -id --quiet)
sed -i 's/^%autosetup .*/%autosetup/' "$scratch/plain/SOURCES/letter-codes.rpmbuild"
HOME=$scratch/plain rpmbuild -bs --nodeps --define "_topdir $scratch/plain" \
    "$scratch/plain/SOURCES/letter-codes.rpmbuild" >/dev/null
seen_to_fail "a revision's source rpm whose build file unpacks letter-codes-$version/" \
    "cd to letter-codes-$version\$\|letter-codes-$version: No such file" \
    rebuilt "$scratch/plain/SRPMS/letter-codes-$revised.src.rpm" plain-rebuild.log

# Publishing (MAINTAINING.md, "Publishing a release"): the first release published at a destination of its
# own, then the revision, each swapped in whole; a tampered revision, and one whose SHA256SUMS is signed by a
# key that is not listed, are refused, the published tree left as it was and nothing beside it.
# The revision with SHA256SUMS signed by a key that is not listed.
cp -a second other-signer
GNUPGHOME=$scratch/other-gnupg gpg --batch --quiet --yes --armor --local-user "$other_key" --detach-sign \
    --output other-signer/SHA256SUMS.asc other-signer/SHA256SUMS
publish_command=$(markdown_command "$top/MAINTAINING.md" "## Publishing a release")
[ -n "$publish_command" ] || die "MAINTAINING.md has no command under \"## Publishing a release\""
site=$scratch/site
mkdir "$site"
[ "$publish_command" = "tools/publish-release dist DESTINATION" ] ||
    die "MAINTAINING.md's command under \"## Publishing a release\" is not tools/publish-release dist DESTINATION"
# publish DIST LOG: that command, publishing DIST at site/letter-codes, its output in LOG.
publish() { env "${signing[@]}" "$top/tools/publish-release" "$folder/$1" "$site/letter-codes" >"$2" 2>&1; }
# published_as DIST: site/letter-codes is a link to the one folder beside it, which holds DIST's files alone,
# each the same.
published_as() {
    [ -L "$site/letter-codes" ] || { echo "site/letter-codes is no link"; return 1; }
    [ "$(find "$site" -mindepth 1 -maxdepth 1 ! -name letter-codes | wc -l)" = 1 ] ||
        { echo "site holds other trees: $(ls -A "$site")"; return 1; }
    diff -r --no-dereference "$folder/$1" "$site/letter-codes/"
}
for dist in first second; do
    if publish "$dist" "publish-$dist.log" && published_as "$dist"; then
        echo "published $dist: $(tail -n 1 "publish-$dist.log")"
    else
        cat "publish-$dist.log"
        fault "$dist was not published whole at site/letter-codes (above)"
    fi
    [ "$dist" = second ] && continue
    # "DIST WHAT-THE-REFUSAL-SAYS"
    while read -r refused says; do
        if publish "$refused" "publish-$refused.log" || ! grep -q -e "$says" "publish-$refused.log" ||
            ! published_as first; then
            cat "publish-$refused.log"
            fault "the $refused revision was not refused, saying $says, leaving the first release as it was (above)"
        else
            echo "refused to publish the $refused revision: $(grep -m 1 -e "$says" "publish-$refused.log")"
        fi
    done <<'CASES'
tampered are not those its SHA256SUMS lists
other-signer SHA256SUMS.asc is no good signature by a listed key
CASES
done

# The revision signed again as if a week and a day ago: its Valid-Until is past. The repositories are signed
# again, and made again below, under umask 077: their files are readable by all all the same.
# shellcheck disable=SC2016 # expanded by that bash
under_umask_077=(bash -c 'umask 077 && exec "$@"' bash)
cp -a second stale
(export "${signing[@]}" LETTER_CODES_REPOSITORY_DATE=$(($(date +%s) - 8 * 24 * 3600)) &&
    "${under_umask_077[@]}" "$top/tools/resign-repositories" stale) >stale.log 2>&1 ||
    { cat stale.log; fault "resign-repositories failed (above)"; }
readable_by_all stale || fault "resign-repositories under umask 077 left files not readable by all (above)"
# A key file without the listed key.
mkdir -p unlisted/apt
GNUPGHOME=$scratch/other-gnupg gpg --armor --export "$other_key" >unlisted/apt/letter-codes.asc
# The first release's repositories made again by its own tools/make-repositories, signed by the same key
# and dated as the first, which apt then takes for no older than what it has, with an apt-ftparchive whose
# Sources index leaves letter-codes out.
tar -xzf "first/$name.tar.gz" -C "$scratch"
mkdir "$scratch/no-source"
real_ftparchive=$(command -v apt-ftparchive)
cat >"$scratch/no-source/apt-ftparchive" <<EOF
#!/bin/sh
case " \$* " in
*" sources "*) "$real_ftparchive" "\$@" | awk 'BEGIN { RS = ""; ORS = "\n\n" } !/^Package: letter-codes\n/' ;;
*) exec "$real_ftparchive" "\$@" ;;
esac
EOF
chmod +x "$scratch/no-source/apt-ftparchive"
cp -a first no-source
rm -r no-source/apt no-source/rpm
first_signed=$(date -u -d "$(sed -n 's/^Date: //p' first/apt/dists/stable/Release)" +%s)
env PATH="$scratch/no-source:$PATH" SOURCE_DATE_EPOCH="$released_at" LETTER_CODES_REPOSITORY_DATE="$first_signed" \
    "${signing[@]}" \
    "${under_umask_077[@]}" "$scratch/$name/tools/make-repositories" no-source "$HOME" >no-source.log 2>&1 ||
    { cat no-source.log; die "the repositories without letter-codes' source were not made (above)"; }
readable_by_all no-source || fault "make-repositories under umask 077 left files not readable by all (above)"
# signed_by_key DIST: DIST's signatures, SHA256SUMS.asc, apt's InRelease and Release.gpg and rpm's repomd.xml.asc,
# are good ones by the key named (LETTER_CODES_SIGNING_KEY), not by gpg's default one (each .rpm's is checked
# above, against the key file that the release carries).
GNUPGHOME=$scratch/gnupg gpg --export "$key" >"$scratch/named.gpg"
signed_by_key() {
    local status=0 stable=$1/apt/dists/stable
    verified_by "$scratch/named.gpg" "$1/SHA256SUMS.asc" "$1/SHA256SUMS" || status=1
    verified_by "$scratch/named.gpg" "$stable/InRelease" || status=1
    verified_by "$scratch/named.gpg" "$stable/Release.gpg" "$stable/Release" || status=1
    verified_by "$scratch/named.gpg" "$1/rpm/repodata/repomd.xml.asc" "$1/rpm/repodata/repomd.xml" || status=1
    return "$status"
}
for dist in first second stale; do
    signed_by_key "$dist" || fault "the $dist release is not signed by the key named, $key (above)"
done
cp -a second defaulted
GNUPGHOME=$scratch/gnupg gpg --batch --quiet --yes --clearsign --output defaulted/apt/dists/stable/InRelease \
    defaulted/apt/dists/stable/Release
seen_to_fail "an InRelease signed by gpg's default key, $decoy" "InRelease is no good signature" signed_by_key defaulted

# The README's lines, the address of each repository made a file: address of the copy served.
sources=$(markdown_block "$top/README.md" "$heading" "Types: deb")
repo_file=$(markdown_block "$top/README.md" "$heading" "[letter-codes]")
key_command=$(markdown_block "$top/README.md" "$heading" "fingerprint=" | head -n 5)
install_command=$(markdown_block "$top/README.md" "$heading" "sudo apt-get update")
keyring=$(sed -n 's/^Signed-By: //p' <<<"$sources")
source_types=$(markdown_block "$top/README.md" "$heading" "Types: deb deb-src")
source_command=$(markdown_block "$top/README.md" "$heading" "sudo apt-get update && apt-get source")
[ -n "$source_types" ] || die "README.md gives no \"Types: deb deb-src\" line under \"$heading\""
[ -n "$source_command" ] || die "README.md gives no apt-get source command under \"$heading\""
grep -qF "URIs: $homepage/apt" <<<"$sources" || fault "README's .sources lines do not name $homepage/apt"
grep -qF "baseurl=$homepage/rpm" <<<"$repo_file" || fault "README's .repo file does not name $homepage/rpm"
# The key README fetches is the one the release has, to where Signed-By reads it.
key_path=$(grep -o "$homepage/apt/[^ ]*" <<<"$key_command" | head -n 1)
if [ ! -f "first/${key_path#"$homepage/"}" ] || [[ $keyring != /etc/apt/keyrings/* ]] ||
    ! grep -qF -- " $keyring" <<<"$key_command"; then
    fault "README's key command does not put the release's key where Signed-By reads it: $key_command"
fi
# installed ROOT: the version of letter-codes installed in ROOT.
installed() { in_root "$1" "dpkg-query -W -f '\${Version}' letter-codes" 2>/dev/null; }
# keep_key ROOT: README's key steps in ROOT, under umask 077, from the key file served, the fingerprint the
# check's key; the keyring must be readable by apt's own user.
keep_key() {
    local steps=${key_command//"$homepage"/file:///srv/letter-codes}
    steps=${steps//sudo /}
    in_root "$1" "export HOME=/root TMPDIR=/tmp && umask 077 && cd /tmp && ${steps//FINGERPRINT/$key}"
}
# serve ROOT DIST: the apt repository of DIST is the one ROOT's apt reads.
serve() { rm -rf "$1/srv/letter-codes" && mkdir -p "$1/srv/letter-codes" && cp -a "$2/apt" "$1/srv/letter-codes/"; }
# refused ROOT DIST PATTERN: apt-get update says PATTERN of DIST's repository (failing, or keeping the
# indexes it had), and the upgrade that follows leaves the first release installed.
refused() {
    local log=$suite-$2.log
    serve "$1" "$2"
    keep_key "$1" >"$log" 2>&1 || { cat "$log"; fault "$suite: README's key steps failed on the $2 key file"; }
    in_root "$1" "apt-get update" >"$log" 2>&1 || true
    grep -q -e "$3" "$log" || { cat "$log"; fault "$suite: apt-get update did not say $3 of the $2 repository"; }
    in_root "$1" "apt-get upgrade -y" >>"$log" 2>&1 || true
    if [ "$(installed "$1")" = "$version" ]; then
        echo "$suite: apt refused the $2 repository: $(grep -m 1 -e "$3" "$log" | sed 's/^ *//')"
    else
        cat "$log"
        fault "$suite: apt installed letter-codes $(installed "$1") from the $2 repository (above)"
    fi
}
# sources_fetched ROOT DIST: in ROOT, README's deb-src line and apt-get source command fetch letter-codes'
# source package from DIST's apt repository, and glibc's of each revision that DIST's programs link, each
# file the same as the repository holds.
sources_fetched() {
    local status=0 revision file fetched=$1/srv/fetched fetched_file
    serve "$1" "$2"
    sed -i "s/^Types: deb\$/$source_types/" "$1/etc/apt/sources.list.d/letter-codes.sources"
    rm -rf "$fetched" && mkdir "$fetched"
    in_root "$1" "cd /srv/fetched && ${source_command//sudo /}" || return
    while read -r revision; do
        in_root "$1" "cd /srv/fetched && apt-get source --download-only glibc=$revision" || return
    done < <(source_files "$2" | cut -d' ' -f1 | sort -u)
    # apt links each file of a file: address where it lies, by its path in ROOT.
    while read -r file; do
        fetched_file=$fetched/${file##*/}
        [ ! -L "$fetched_file" ] || fetched_file=$1$(readlink "$fetched_file")
        cmp "$2/apt/$file" "$fetched_file" || status=1
    done < <(cd "$2/apt" && find pool -type f ! -name '*.deb')
    return "$status"
}
# The shell's background jobs here are the roots' alone.
wait
for suite in "${suites[@]}"; do
    root=$scratch/$suite
    if [ "$(cat "debootstrap-$suite.status" 2>/dev/null)" != 0 ]; then
        cat "debootstrap-$suite.log"
        fault "debootstrap $suite failed (above)"
        continue
    fi
    [ -x "$root/usr/bin/apt-get" ] || { fault "debootstrap made no $suite root"; continue; }
    # Only the release's repository: the root's own archive plays no part.
    rm -f "$root/etc/apt/sources.list"
    echo "${sources//"$homepage"/file:/srv/letter-codes}" >"$root/etc/apt/sources.list.d/letter-codes.sources"
    serve "$root" first
    keep_key "$root" >"$suite-key.log" 2>&1 || { cat "$suite-key.log"; fault "$suite: README's key steps failed"; }
    [ "$(stat -c %a "$root$keyring")" = 644 ] || fault "$suite: $keyring is not readable by all under umask 077"
    if ! in_root "$root" "${install_command//sudo /}" >"$suite-install.log" 2>&1 ||
        ! prints_table "$table" in_root "$root" letter-codes || [ "$(installed "$root")" != "$version" ]; then
        cat "$suite-install.log"
        fault "$suite: README's apt-get install did not install letter-codes $version (above)"
        continue
    fi
    echo "$suite: README's lines installed letter-codes $(installed "$root")"
    if sources_fetched "$root" first >"$suite-sources.log" 2>&1; then
        echo "$suite: README's deb-src line and apt-get source fetched letter-codes' and glibc's sources"
    else
        cat "$suite-sources.log"
        fault "$suite: README's apt-get source did not fetch the release's sources (above)"
    fi
    seen_to_fail "a Sources index without letter-codes" "Unable to find a source package for letter-codes" \
        sources_fetched "$root" no-source
    refused "$root" tampered 'Hash Sum mismatch\|unexpected size'
    refused "$root" foreign 'NO_PUBKEY\|not signed\|Missing key\|required signer'
    refused "$root" stale 'is expired'
    # README's key steps keep nothing from a key file that lacks the listed key.
    serve "$root" unlisted
    if keep_key "$root" >"$suite-unlisted.log" 2>&1; then fault "$suite: README's key steps took a key file without the listed key"; fi
    serve "$root" second
    if ! in_root "$root" "apt-get update && apt-get upgrade -y" >"$suite-upgrade.log" 2>&1 ||
        [ "$(installed "$root")" != "$revised" ] || ! prints_table "$table" in_root "$root" letter-codes; then
        cat "$suite-upgrade.log"
        fault "$suite: apt-get upgrade did not give letter-codes $revised (above)"
    fi
    echo "$suite: apt-get upgrade gave letter-codes $(installed "$root")"
    # The first release served again, its index signed before the revision's: apt keeps the revision's.
    serve "$root" first
    in_root "$root" "apt-get update" >"$suite-rollback.log" 2>&1 || true
    if [ "$(in_root "$root" "apt-cache policy letter-codes" | sed -n 's/^  Candidate: //p')" != "$revised" ]; then
        cat "$suite-rollback.log"
        fault "$suite: apt took the first release's older index back (above)"
    else
        echo "$suite: apt kept the revision's index over the older one: $(grep -m 1 -i 'older\|E:\|W:' "$suite-rollback.log")"
    fi
done

# dnf, into an empty root, from README's .repo file.
dnf_root=$scratch/dnf-root
mkdir -p "$dnf_root/etc/yum.repos.d"
rpm_key=/etc/pki/rpm-gpg/RPM-GPG-KEY-letter-codes
repo_lines=${repo_file//"$homepage"/file://$scratch/served}
echo "${repo_lines//"file://$rpm_key"/file://$dnf_root$rpm_key}" >"$dnf_root/etc/yum.repos.d/letter-codes.repo"
grep -qxF "gpgkey=file://$rpm_key" <<<"$repo_file" || fault "README's .repo file reads no key from $rpm_key"
# README's dnf key steps, from the key file served, into the root.
dnf_key_command=$(markdown_block "$top/README.md" "$heading" "fingerprint=FINGERPRINT key=$rpm_key")
dnf_key_steps=${dnf_key_command//"$homepage"/file://$scratch/served}
dnf_key_steps=${dnf_key_steps//FINGERPRINT/$key}
dnf_key_steps=${dnf_key_steps//"key=$rpm_key"/key=$dnf_root$rpm_key}
dnf_in_root() {
    dnf -y --installroot="$dnf_root" --releasever=1 --setopt=reposdir="$dnf_root/etc/yum.repos.d" \
        --setopt=install_weak_deps=False --refresh "$@" </dev/null
}
rpm_version() { rpm --root "$dnf_root" -q --qf '%{VERSION}-%{RELEASE}' letter-codes 2>/dev/null; }
rpm_serve() { rm -rf "$scratch/served" && mkdir "$scratch/served" && cp -a "$1/rpm" "$scratch/served/"; }
rpm_serve first
(cd "$scratch" && GNUPGHOME='' bash -c "${dnf_key_steps//sudo /}") >dnf-key.log 2>&1 ||
    { cat dnf-key.log; fault "README's dnf key steps failed (above)"; }
if ! dnf_in_root install letter-codes >dnf-install.log 2>&1 || [ "$(rpm_version)" != "$version-1" ] ||
    ! prints_table "$table" "$dnf_root/usr/bin/letter-codes"; then
    cat dnf-install.log
    fault "dnf install letter-codes did not install $version-1 (above)"
fi
echo "dnf: README's .repo file installed letter-codes $(rpm_version)"
# dnf skips a repository it cannot trust, and says so.
rpm_serve tampered
dnf_in_root upgrade >dnf-tampered.log 2>&1 || true
if ! grep -q 'GPG signature verification error' dnf-tampered.log || [ "$(rpm_version)" != "$version-1" ]; then
    cat dnf-tampered.log
    fault "dnf upgrade took a repomd.xml changed after signing (above)"
else
    echo "dnf refused a repomd.xml changed after signing: $(grep -m 1 'GPG signature' dnf-tampered.log)"
fi
rpm_serve second
if ! dnf_in_root upgrade >dnf-upgrade.log 2>&1 || [ "$(rpm_version)" != "$revised" ]; then
    cat dnf-upgrade.log
    fault "dnf upgrade did not give letter-codes $revised (above)"
fi
echo "dnf: dnf upgrade gave letter-codes $(rpm_version)"
finish
