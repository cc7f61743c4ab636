#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "apt": the .deb of this machine installs, runs and is removed by apt, in a fresh root
# of this machine's Debian release in the scratch folder: this machine's own dpkg is never changed, so a
# run stopped half-way leaves nothing installed here.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"
[ "$(id -u)" = 0 ] || { echo "skipped: debootstrap and chroot need root"; exit 77; }
suite=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release | tr -d '"')
[ -n "$suite" ] || die "/etc/os-release names no VERSION_CODENAME, the Debian release of the root to install into"
root=$scratch/root
debian_root "$suite" "$root" || { cat "debootstrap-$suite.log"; die "debootstrap $suite failed (above)"; }
deb=letter-codes_${version}_$(host deb-arch).deb
cp "$made/dist/$deb" "$root/tmp/$deb"
dpkg-deb --fsys-tarfile "$root/tmp/$deb" | tar -t | sed 's|^\.||; s|/$||; /^$/d' >paths.txt
# present: those of the package's paths that are in the root.
present() { while read -r path; do [ ! -e "$root$path" ] && [ ! -L "$root$path" ] || echo "$path"; done <paths.txt; }
present >before.txt
in_root "$root" "apt-get install -y /tmp/$deb" >apt.log 2>&1 || { cat apt.log; die "apt-get install $deb failed (above)"; }
prints_table "$table" in_root "$root" /usr/bin/letter-codes || fault "the installed program does not print the table (above)"
present >installed.txt
seen_to_fail "the installed package's paths" '^> /usr/bin/letter-codes$' diff before.txt installed.txt
in_root "$root" "dpkg -P letter-codes" >>apt.log 2>&1 || fault "dpkg -P letter-codes failed: $(cat apt.log)"
present | diff before.txt - || fault "dpkg -P left the paths above behind"
finish
