# SPDX-License-Identifier: MIT
# Shell functions for the release's signatures, sourced from bash after tools/common.bash: which keys may sign
# a release, how strong a key and a signature must be (as Debian 13's apt and dnf want them), the .rpm
# signatures, and the check of a signature against the listed keys alone.

# release_keys: the fingerprints that may sign a release, upper case, one a line: the fingerprint column of
# release-keys.txt, or of the file that LETTER_CODES_RELEASE_KEYS names (the checks' throwaway keys).
release_keys() {
    local list=${LETTER_CODES_RELEASE_KEYS:-$letter_codes_top/release-keys.txt}
    [ -f "$list" ] || die "no list of release keys at $list"
    table_columns "$list" fingerprint | awk 'NF { print toupper($1) }'
}

# listed_key FINGERPRINT: FINGERPRINT is one of release_keys, else says which file lists the keys, and fails.
listed_key() {
    release_keys | grep -qxF "${1^^}" && return
    echo "the key $1 is not listed in ${LETTER_CODES_RELEASE_KEYS:-release-keys.txt}," \
        "the keys that may sign a release" >&2
    false
}

# weak_key KEY GPG...: says why KEY, as GPG (gpg with its options) lists it, is too weak to sign with, and
# succeeds; fails where every signing (sub)key in force is RSA of 3072 bits or more, or Ed25519.
# Columns of gpg's "pub" and "sub" lines: 2 validity, 3 bits, 4 algorithm, 12 abilities, 17 curve.
weak_key() {
    "${@:2}" --with-colons --list-keys "$1" 2>/dev/null | awk -F: '($1 == "pub" || $1 == "sub") && $2 !~ /[rei]/ &&
        $12 ~ /s/ && !($4 == 1 && $3 >= 3072 || $4 == 22 && $17 == "ed25519") {
            print "its signing key " $5 " is algorithm " $4 " (" ($17 != "" ? $17 : $3 " bits") "), not RSA of" \
                " 3072 bits or more or Ed25519, which Debian 13'"'"'s apt wants"; found = 1 }
        END { exit !found }'
}

# weak_digest SIGNATURE: says why SIGNATURE (a file) hashes with less than SHA-256, and succeeds; fails where
# each of its signatures uses SHA-256, SHA-384 or SHA-512 (OpenPGP digest algorithms 8, 9 and 10).
weak_digest() {
    local home
    home=$(mktemp -d)
    # gpg lists no signature packet of a clearsigned file: its signature block alone is listed.
    sed '/^-----BEGIN PGP SIGNED MESSAGE-----/,/^-----BEGIN PGP SIGNATURE-----/{/^-----BEGIN PGP SIGNATURE-----/!d}' \
        "$1" | gpg --homedir "$home" --batch --list-packets 2>/dev/null | awk '/^\t*digest algo / {
            algorithm = $3 + 0; seen = 1; if (algorithm < 8 || algorithm > 10) { print "it hashes with digest algorithm " algorithm \
                ", not SHA-256 or stronger"; weak = 1 } }
        END { if (!seen) print "it holds no signature"; exit !(weak || !seen) }'
    local status=$?
    rm -rf "$home"
    return "$status"
}

# key_file_keys FILE: the fingerprints of the primary keys in the OpenPGP key file FILE, one a line.
key_file_keys() {
    local home
    home=$(mktemp -d)
    gpg --homedir "$home" --batch --with-colons --show-keys "$1" 2>/dev/null |
        awk -F: '$1 == "pub" { primary = 1; next } $1 == "fpr" && primary { print $10; primary = 0 }'
    rm -rf "$home"
}

# listed_keyring KEY-FILE KEYRING: KEYRING (a new file) holds the keys of KEY-FILE, which must all be listed
# (release_keys); else names the first other key and fails.
listed_keyring() {
    local fingerprint home status=0
    [ -s "$1" ] || { echo "$1 is missing or empty" >&2; return 1; }
    while read -r fingerprint; do
        release_keys | grep -qxF "$fingerprint" ||
            { echo "$1 holds the key $fingerprint, which is not listed" >&2; return 1; }
    done < <(key_file_keys "$1")
    [ -n "$(key_file_keys "$1")" ] || { echo "$1 holds no key" >&2; return 1; }
    # Every key of the file being listed, it is the keyring, unarmored (an import would start gpg's agent).
    home=$(mktemp -d)
    gpg --homedir "$home" --batch --quiet --yes --dearmor --output "$2" "$1" || status=$?
    [ "$status" = 0 ] || echo "gpg could not unarmor $1 (above)" >&2
    rm -rf "$home"
    return "$status"
}

# verified_by KEYRING SIGNATURE [FILE]: SIGNATURE (of FILE, or clearsigned) is good, by a key of KEYRING,
# with a digest of SHA-256 or stronger; else says which and fails.
verified_by() {
    local home log why
    home=$(mktemp -d)
    log=$home/gpgv.log
    if ! gpgv --homedir "$home" --quiet --keyring "$1" "${@:2}" 2>"$log"; then
        echo "${2##*/} is no good signature by a listed key: $(grep -v '^gpgv: Signature made' "$log" | head -n 3)" >&2
        rm -rf "$home"
        return 1
    fi
    rm -rf "$home"
    if why=$(weak_digest "$2"); then echo "${2##*/}: $why" >&2; return 1; fi
}

# rpm_signed RPM-KEY-FILE RPM...: each RPM carries a good signature by the key of RPM-KEY-FILE, as rpm -K
# checks it in a database of that key alone; else names the first that does not, and fails.
rpm_signed() {
    local database status=0 file out
    database=$(mktemp -d)
    rpm --dbpath "$database" --import "$1" || { rm -rf "$database"; return 1; }
    for file in "${@:2}"; do
        # An unsigned .rpm gives "digests OK" alone, and exits 0.
        if ! out=$(rpm --dbpath "$database" -K "$file" 2>&1) || [[ $out != *" signatures OK" ]]; then
            echo "${file##*/} carries no good signature by the release key: $out" >&2
            status=1
            break
        fi
    done
    rm -rf "$database"
    return "$status"
}

# rpm_sign GPG-HOME KEY RPM...: signs each RPM (in place) with KEY, by the gpg of the home GPG-HOME. The
# signature is dated SOURCE_DATE_EPOCH, or the key's own date where that is later (a signature older than
# its key is refused), so that the same key and date give the same bytes.
rpm_sign() {
    local gpg_home=$1 key=$2 created when
    shift 2
    created=$(HOME=$gpg_home gpg --batch --with-colons --list-keys "$key" | awk -F: '$1 == "pub" { print $6; exit }')
    when=$SOURCE_DATE_EPOCH
    [ "$created" -le "$when" ] || when=$created
    HOME=$gpg_home rpmsign --define "__gpg $(command -v gpg)" --define "_gpg_name $key" \
        --define "_gpg_sign_cmd_extra_args --batch --quiet --digest-algo SHA256 --faked-system-time $when!" \
        --addsign "$@" </dev/null >/dev/null 2>&1
}

# release_rpms_signed GPG-HOME RPM...: each RPM of a release (a binary or the source rpm) carries its own
# signature by LETTER_CODES_SIGNING_KEY, by the gpg of the home GPG-HOME (rpm_sign), checked with rpm -K
# (rpm_signed); else it stops. Without a key, in a rebuild (tools/rebuild-release), an RPM whose bytes but its
# signature are those of the published one of its name in LETTER_CODES_SIGNED_RPMS (a published release's
# folder: at its top, or in its rpm/) is replaced by that one, signature and all.
release_rpms_signed() {
    local gpg_home=$1 rpm published key
    shift
    if [ -n "${LETTER_CODES_SIGNING_KEY:-}" ]; then
        rpm_sign "$gpg_home" "$LETTER_CODES_SIGNING_KEY" "$@" ||
            die "rpmsign could not sign the .rpms with LETTER_CODES_SIGNING_KEY, $LETTER_CODES_SIGNING_KEY"
        # The build root's rpm (Debian 13's, which checks through Sequoia) takes a signature dated ahead of this
        # clock for one not yet valid: the .rpms of a release dated so (a commit made on a machine whose clock
        # is ahead) are checked once that date has come (rpm -K, as the checks of the repositories do).
        if [ "$SOURCE_DATE_EPOCH" -gt "$(date +%s)" ]; then
            echo "${me:-letter-codes}: the .rpms are signed, dated $(date -u -d "@$SOURCE_DATE_EPOCH" +%FT%TZ)," \
                "ahead of this clock: rpm checks their signatures from that time on"
            return
        fi
        key=$(mktemp)
        HOME=$gpg_home gpg --batch --armor --export "$LETTER_CODES_SIGNING_KEY" >"$key"
        rpm_signed "$key" "$@" || { rm -f "$key"; die "an .rpm was not signed (above)"; }
        rm -f "$key"
    elif [ -n "${LETTER_CODES_SIGNED_RPMS:-}" ]; then
        for rpm in "$@"; do
            for published in "$LETTER_CODES_SIGNED_RPMS/${rpm##*/}" "$LETTER_CODES_SIGNED_RPMS/rpm/${rpm##*/}"; do
                if [ -f "$published" ] && cmp -s <(rpm_unsigned_part "$rpm") <(rpm_unsigned_part "$published"); then
                    cp "$published" "$rpm"
                    echo "${me:-letter-codes}: ${rpm##*/} has the published one's signature, all its other bytes" \
                        "being the same"
                    break
                fi
            done
        done
    fi
}

# rpm_unsigned_part RPM: RPM but its signature header, which alone signing changes: its lead (96 bytes)
# followed by the header and payload that come after the signature header (16 bytes, 16 for each entry, then
# its data, padded to 8 bytes).
rpm_unsigned_part() {
    local entries size
    read -r entries size < <(od -An -tu1 -j 104 -N 8 "$1" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    head -c 96 "$1"
    tail -c +$((96 + (16 + 16 * entries + size + 7) / 8 * 8 + 1)) "$1"
}

# How long a signed apt index is valid: a client whose mirror is frozen, or rolled back to an older
# signature, refuses the index at most this long after its signing (MAINTAINING.md, "The repositories").
repository_valid_seconds=$((7 * 24 * 3600))

# apt_release_dated RELEASE EPOCH: RELEASE's Date is EPOCH, and its Valid-Until repository_valid_seconds later.
apt_release_dated() {
    local format='%a, %d %b %Y %H:%M:%S UTC' date until
    date=$(LC_ALL=C date -u -d "@$2" "+$format")
    until=$(LC_ALL=C date -u -d "@$(($2 + repository_valid_seconds))" "+$format")
    sed -i -e "s/^Date: .*/Date: $date/" -e "s/^Valid-Until: .*/Valid-Until: $until/" "$1"
    if ! grep -qx "Date: $date" "$1" || ! grep -qx "Valid-Until: $until" "$1"; then
        die "$1 has no Date and Valid-Until fields to set"
    fi
}

# signing_key_checked GPG-HOME KEY: KEY, in the gpg of the home GPG-HOME, is listed and strong enough to
# sign a release; else says why and stops.
signing_key_checked() {
    local fingerprint why
    fingerprint=$(HOME=$1 gpg --batch --with-colons --list-keys "$2" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
    [ -n "$fingerprint" ] || die "gpg has no key LETTER_CODES_SIGNING_KEY, $2"
    listed_key "$fingerprint" || die "LETTER_CODES_SIGNING_KEY, $2, may not sign a release (above)"
    if why=$(weak_key "$fingerprint" env HOME="$1" gpg --batch); then
        die "LETTER_CODES_SIGNING_KEY, $2, is too weak: $why"
    fi
}

# sign_repositories DIST GPG-HOME: dates DIST's apt Release now (LETTER_CODES_REPOSITORY_DATE for the
# checks), valid for repository_valid_seconds, and signs it (InRelease, Release.gpg) and the rpm repository's
# repomd.xml (repomd.xml.asc) with LETTER_CODES_SIGNING_KEY, by the gpg of the home GPG-HOME; each signature
# is checked against that key alone, and the key, alone, goes beside them as letter-codes.asc.
sign_repositories() {
    local dist=$1 gpg_home=$2 work release metadata file
    release=$dist/apt/dists/stable/Release metadata=$dist/rpm/repodata/repomd.xml
    work=$(mktemp -d)
    apt_release_dated "$release" "${LETTER_CODES_REPOSITORY_DATE:-$(date +%s)}"
    signed() {
        HOME=$gpg_home gpg --batch --quiet --yes --local-user "$LETTER_CODES_SIGNING_KEY" "$@" ||
            die "gpg could not sign with LETTER_CODES_SIGNING_KEY, $LETTER_CODES_SIGNING_KEY (above)"
    }
    signed --clearsign --output "${release%/*}/InRelease" "$release"
    signed --armor --detach-sign --output "$release.gpg" "$release"
    signed --armor --detach-sign --output "$metadata.asc" "$metadata"
    HOME=$gpg_home gpg --batch --armor --export-options export-minimal --export "$LETTER_CODES_SIGNING_KEY" \
        >"$work/key.asc"
    for file in "$dist/apt/letter-codes.asc" "$dist/rpm/letter-codes.asc"; do
        cp "$work/key.asc" "$file"
    done
    if ! listed_keyring "$work/key.asc" "$work/key.gpg" || ! verified_by "$work/key.gpg" "${release%/*}/InRelease" ||
        ! verified_by "$work/key.gpg" "$release.gpg" "$release" || ! verified_by "$work/key.gpg" "$metadata.asc" "$metadata"
    then
        rm -rf "$work"
        die "the repositories' signatures are not good ones by the listed key (above)"
    fi
    rm -rf "$work"
}

# summed_files DIST: the files of DIST that SHA256SUMS lists, as paths in DIST: all but the signatures and
# apt's Release, which each signing of the repositories dates anew.
summed_files() {
    (cd "$1" && find . -type f ! -name SHA256SUMS ! -name SHA256SUMS.asc ! -name InRelease ! -name Release.gpg \
        ! -name repomd.xml.asc ! -path ./apt/dists/stable/Release -printf '%P\n') | LC_ALL=C sort
}

# published_release_checked DIST [UNSIGNED]: DIST is a release as published (tools/rebuild-release and
# tools/publish-release read it so): every file but the signatures and apt's Release is listed in SHA256SUMS,
# with its checksum; SHA256SUMS.asc, the repositories' signatures and each .rpm's are good ones by a key that
# release-keys.txt lists, and the key files beside the repositories hold such keys alone; else names the first
# that is not, and stops. Where UNSIGNED is not empty (tools/rebuild-release --unsigned), a release with no
# signature at all is taken.
published_release_checked() {
    local published=$1 unsigned=${2:-} keys file signature unlisted wrong
    [ -f "$published/SHA256SUMS" ] || die "$published holds no SHA256SUMS"
    unlisted=$(summed_files "$published" | comm -23 - <(cut -d' ' -f3- "$published/SHA256SUMS" | sort))
    if wrong=$(cd "$published" && sha256sum --quiet --strict -c SHA256SUMS 2>&1); then
        wrong=''
    else
        wrong=${wrong:-sha256sum -c SHA256SUMS failed}
    fi
    if [ -n "$unlisted" ] || [ -n "$wrong" ]; then
        [ -z "$unlisted" ] || while read -r file; do echo "not in SHA256SUMS: $file"; done <<<"$unlisted" >&2
        [ -z "$wrong" ] || echo "$wrong" >&2
        die "the files of $published are not those its SHA256SUMS lists (above)"
    fi
    if [ -n "$unsigned" ] && [ ! -e "$published/SHA256SUMS.asc" ] && [ ! -e "$published/apt/dists/stable/InRelease" ]; then
        echo "$me: $published is unsigned, as --unsigned says: no signature is checked"
        echo "$me: every file of $published is as SHA256SUMS lists"
        return
    fi
    [ -f "$published/SHA256SUMS.asc" ] || die "$published holds no SHA256SUMS.asc, the maintainers' signature"
    keys=$(mktemp)
    for file in apt/letter-codes.asc rpm/letter-codes.asc; do
        listed_keyring "$published/$file" "$keys" || die "$file is not the listed release key (above)"
    done
    for signature in SHA256SUMS.asc apt/dists/stable/Release.gpg rpm/repodata/repomd.xml.asc; do
        [ -f "$published/$signature" ] || die "$published holds no $signature"
        verified_by "$keys" "$published/$signature" "$published/${signature%.*}" ||
            die "$signature is no good signature by a listed key (above)"
    done
    [ -f "$published/apt/dists/stable/InRelease" ] || die "$published holds no apt/dists/stable/InRelease"
    verified_by "$keys" "$published/apt/dists/stable/InRelease" || die "InRelease is no good signature by a listed key (above)"
    rpm_signed "$published/rpm/letter-codes.asc" "$published"/*.rpm "$published"/rpm/*.rpm ||
        die "an .rpm is not signed by a listed key (above)"
    rm -f "$keys"
    echo "$me: SHA256SUMS, the repositories and the .rpms are signed by the listed key $(key_file_keys "$published/apt/letter-codes.asc" | paste -sd' ')"
    echo "$me: every file of $published is as SHA256SUMS lists"
}
