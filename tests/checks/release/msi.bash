#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "msi": the release's Windows installer under Wine's msiexec, in a Wine prefix of the
# check's own: a silent install puts the program on the system's PATH, where a new prompt runs it; an installer
# of a lower version, made here with the same UpgradeCode, is replaced by it and may not replace it; and
# uninstalling leaves neither its folder nor its PATH entry. An installer without the PATH entry must fail.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"
dist=$made/dist
msi=$dist/$name-windows-x86_64.msi
export WINEPREFIX=$scratch/wine-prefix
# Wine's server is ended, and its folder in /tmp removed, before the check's own files go.
trap 'remove_wine_server_folder "$WINEPREFIX"; cleanup' EXIT
wine() { "$top/cmake/wine-run.sh" "$@" </dev/null; }
folder='C:\Program Files\letter-codes'
unix_folder=$WINEPREFIX/drive_c/Program\ Files/letter-codes
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# msiexec ACTION MSI: msiexec /ACTION MSI /qn, silently, and its status.
msiexec() { wine msiexec "/$1" "$(winepath -w "$2" 2>/dev/null)" /qn; }
# path_entries: the entries of the system's PATH, one a line.
path_entries() { wine reg query "$environment" /v PATH | tr -d '\r' | sed -n 's/.*REG_\(EXPAND_\)\?SZ *//p' | tr ';' '\n'; }
# on_path [--by-folder]: the installer's folder is on the system's PATH, and a new prompt runs the program from
# there by its name, or, with --by-folder, by its folder's name. Wine removes a PATH entry but leaves its ";",
# and Wine's cmd looks no further than an empty entry: after an upgrade (an uninstall, then an install), the
# entry comes after one.
on_path() {
    local command=letter-codes
    [ "${1:-}" != --by-folder ] || command="$folder\\letter-codes.exe"
    path_entries | grep -qixF -e "$folder" -e "$folder\\" ||
        { echo "$folder is not on PATH: $(path_entries | paste -sd';')"; return 1; }
    prints_table --crlf "$table" wine cmd /c "$command"
}
# product_codes: the ProductCode of each product that Installed apps lists, one a line.
product_codes() { wine reg query "$uninstall" | tr -d '\r' | grep -o '{[0-9A-F-]*}$' | sort; }
# product_code MSI: the ProductCode of MSI.
product_code() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }'; }
# removed: no file of the program, and no PATH entry, is left.
removed() {
    [ ! -e "$unix_folder" ] || { echo "$unix_folder is still there: $(ls "$unix_folder")"; return 1; }
    ! path_entries | grep -qi 'letter-codes' || { echo "PATH still names letter-codes: $(path_entries | paste -sd';')"; return 1; }
}

# An installer of an earlier version, of the same files, as tools/make-msi makes it.
mkdir files
unzip -q "$dist/$name-windows-x86_64.zip" -d files
SOURCE_DATE_EPOCH=$fixture_epoch "$top/tools/make-msi" "files/$name-windows-x86_64" older.msi 1.0.0
[ "$(product_code older.msi)" != "$(product_code "$msi")" ] || fault "the two versions have one ProductCode"

msiexec i "$msi" || fault "msiexec /i $msi /qn failed"
on_path || fault "the installed program is not on PATH (above)"
wine reg query "$uninstall\\$(product_code "$msi")" | tr -d '\r' >installed.txt
for value in "DisplayVersion *REG_SZ *$version" "Publisher *REG_SZ *$(packaging_vendor)" \
    "URLInfoAbout *REG_SZ *$(project_homepage "$top/CMakeLists.txt")"; do
    grep -q "$value" installed.txt || fault "Installed apps does not show $value: $(cat installed.txt)"
done
msiexec x "$msi" || fault "msiexec /x $msi /qn failed"
removed || fault "the uninstall left the program behind (above)"

# The upgrade: the older one, then the release, which replaces it; then the older one is refused.
msiexec i older.msi || fault "msiexec /i older.msi /qn failed"
msiexec i "$msi" || fault "the release does not install over an older version"
[ "$(product_codes)" = "$(product_code "$msi")" ] ||
    fault "after the upgrade, Installed apps lists $(product_codes | paste -sd' '), not the release's alone"
on_path --by-folder || fault "the upgraded program is not on PATH (above)"
if msiexec i older.msi; then fault "the older version installed over the release"; fi
[ "$(product_codes)" = "$(product_code "$msi")" ] ||
    fault "after the refused downgrade, Installed apps lists $(product_codes | paste -sd' ')"
msiexec x "$msi" || fault "msiexec /x $msi /qn failed after the upgrade"
removed || fault "the uninstall after the upgrade left the program behind (above)"

# Shown a bad input: an installer without its PATH entry.
cp "$msi" without-path.msi
msibuild without-path.msi -q "DELETE FROM \`Environment\`"
msiexec i without-path.msi || fault "msiexec /i without-path.msi /qn failed"
seen_to_fail "an installer without the PATH entry" "is not on PATH" on_path
msiexec x without-path.msi || true
finish
