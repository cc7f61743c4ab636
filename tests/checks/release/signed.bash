#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "signed": the release made again with a throwaway, self-signed code-signing certificate,
# its password given in the environment: the program in the .zip and in the .msi, and the .msi, carry good
# Authenticode signatures; the program without its signature is the plain release's; every other file but the
# lists of checksums is the plain release's; and the plain release said it was unsigned. A program changed
# after it was signed must fail the verification, and one signed must not pass for the plain one.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"
plain=$made/dist
windows=$name-windows-x86_64
mkdir "$scratch/certificate"
certificate=$scratch/certificate/letter-codes.p12 authority=$scratch/certificate/letter-codes.pem
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=letter-codes check" \
    -addext extendedKeyUsage=codeSigning -keyout "$scratch/certificate/key.pem" -out "$authority" 2>/dev/null
openssl pkcs12 -export -inkey "$scratch/certificate/key.pem" -in "$authority" -out "$certificate" \
    -passout pass:throwaway
work_tree_copy "$top" "$PWD/signed"
release "$PWD/signed" SOURCE_DATE_EPOCH="$fixture_epoch" LETTER_CODES_WINDOWS_CERTIFICATE="$certificate" \
    LETTER_CODES_WINDOWS_CERTIFICATE_PASSWORD=throwaway || { cat signed.log; die "the signed release failed (above)"; }
dist=$PWD/signed/dist
grep -q '^make-release: the Windows files are signed with ' signed.log || fault "the signed release does not say so"
grep -q '^make-release: the Windows files are unsigned' "$made.log" || fault "the plain release does not say it is unsigned"
[ -z "$(find "$TMPDIR" -maxdepth 1 -name 'letter-codes-password.*')" ] || fault "the release left its password file"

# verified FILE: FILE's signature is good, by the throwaway certificate.
verified() { osslsigncode verify -in "$1" -CAfile "$authority" >"$scratch/verify" 2>&1 || { cat "$scratch/verify"; false; }; }
# program FILE FOLDER: the program inside FILE, a .zip or an .msi, unpacked into FOLDER.
program() {
    rm -rf "$2" && mkdir -p "$2"
    case $1 in
    *.zip) unzip -q "$1" -d "$2" ;;
    *.msi) msiextract -C "$2" "$1" >/dev/null ;;
    esac
    find "$2" -name letter-codes.exe
}
plain_program=$(program "$plain/$windows.zip" plain-zip)
for file in "$windows.zip" "$windows.msi"; do
    signed_program=$(program "$dist/$file" "unpacked-$file")
    verified "$signed_program" || fault "the program in $file carries no good signature (above)"
    osslsigncode remove-signature -in "$signed_program" -out "unpacked-$file.exe" >/dev/null
    cmp "unpacked-$file.exe" "$plain_program" || fault "the program of $file, without its signature, is not the plain one"
done
verified "$dist/$windows.msi" || fault "the .msi carries no good signature (above)"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fault "SHA256SUMS does not list the signed files"
# Every other file is the plain release's.
for file in $(release_files "$plain"); do
    [[ $file =~ ^($windows\.(zip|msi)(\.sha256)?|SHA256SUMS|$name\.(buildinfo|spdx\.json)(\.sha256)?)$ ]] && continue
    cmp -s "$plain/$file" "$dist/$file" || fault "$file differs from the plain release's"
done
cmp -s "$plain/$windows.msi" "$dist/$windows.msi" && fault "the signed .msi is the plain one"

# Shown bad inputs: a signed program with one byte changed after signing; the signed program for the plain one.
cp "$signed_program" changed.exe && printf 'X' | dd of=changed.exe bs=1 seek=1024 conv=notrunc 2>/dev/null
seen_to_fail "a program changed after it was signed" "MISMATCH" verified changed.exe
seen_to_fail "the signed program for the plain one" "differ" cmp "$signed_program" "$plain_program"
finish
