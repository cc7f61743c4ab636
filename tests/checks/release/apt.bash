#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "apt": the .deb of this machine installs, runs and is removed by apt.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"
[ "$(id -u)" = 0 ] || { echo "skipped: apt install and dpkg -P need root"; exit 77; }
! dpkg -s letter-codes >/dev/null 2>&1 || { echo "skipped: letter-codes is installed here already"; exit 77; }
deb=$made/dist/letter-codes_${version}_$(host deb-arch).deb
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\.||; s|/$||; /^$/d' >paths.txt
# present: those of the package's paths that are on this system.
present() { while read -r path; do [ ! -e "$path" ] || echo "$path"; done <paths.txt; }
present >before.txt
installed=yes
apt-get install -y -o DPkg::Lock::Timeout=300 "$deb" >apt.log 2>&1 ||
    { cat apt.log; die "apt-get install ${deb##*/} failed (above)"; }
prints_table "$table" /usr/bin/letter-codes || fault "the installed program does not print the table (above)"
present >installed.txt
seen_to_fail "the installed package's paths" '^> /usr/bin/letter-codes$' diff before.txt installed.txt
dpkg -P letter-codes >>apt.log 2>&1 || fault "dpkg -P letter-codes failed: $(cat apt.log)"
installed=''
present | diff before.txt - || fault "dpkg -P left the paths above behind"
finish
