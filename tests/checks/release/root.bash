#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release check "root": tools/build-root makes the build root of exactly the packages that the lock names
# for it, in the checks' cache (a CTest fixture: every check that makes a release shares it), and runs a
# command there with the root's tools whatever the caller's PATH holds. The "refusals" check shows it locks
# that the archive does not give.
# shellcheck source=tests/checks/release/lib.bash
. "$(dirname "$0")/lib.bash"
work_tree_copy "$top" "$made"
root=$("$made/tools/build-root" make 2>root.log) || { cat root.log; die "the build root was not made (above)"; }
echo "the build root: $root"
# installed_as_locked ROOT: the root's dpkg database lists each package the lock names, at its version, and
# no other.
installed_as_locked() {
    diff <(release_lock root package version | sort) \
        <(dpkg-query --admindir="$1/var/lib/dpkg" -W -f '${Package}:${Architecture}\t${Version}\n' | sort)
}
installed_as_locked "$root" || fault "the build root does not hold exactly the lock's packages (above)"
# A root with a package more (its status file names one the lock does not) is seen.
mkdir -p other-root/var/lib/dpkg
{ cat "$root/var/lib/dpkg/status" && printf '\nPackage: extra\nStatus: install ok installed\nArchitecture: amd64\n'
    printf 'Version: 1.0\nMaintainer: check <check@localhost>\nDescription: a package the lock does not name\n'; } \
    >other-root/var/lib/dpkg/status
seen_to_fail "a root holding a package the lock does not name" "extra:amd64" installed_as_locked other-root

# In the root, gzip is the lock's, not the one a caller's PATH finds first (here one that says "host gzip").
mkdir -p host-tools
printf '#!/bin/sh\necho host gzip\n' >host-tools/gzip
chmod +x host-tools/gzip
gzip_version=$(release_lock root package version | awk -F'\t' '$1 == "gzip:amd64" { print $2 }')
# root_gzip COMMAND...: COMMAND (which runs gzip --version) shows the lock's gzip.
root_gzip() {
    local shown
    shown=$(PATH="$folder/host-tools:$PATH" "$@" 2>&1 | head -n 1)
    [ "$shown" = "gzip ${gzip_version%%-*}" ] || { echo "gzip --version shows $shown, not gzip ${gzip_version%%-*}"; return 1; }
}
root_gzip "$made/tools/build-root" run "$root" "$folder" -- gzip --version || fault "the root's gzip is not run (above)"
seen_to_fail "gzip run outside the root" "shows host gzip" root_gzip gzip --version
# A folder bound in is read and written at its own path; the root itself is read-only.
"$made/tools/build-root" run "$root" "$folder" -- sh -c 'echo written >"$0/bound.txt"' "$folder" ||
    fault "the root cannot write in the folder bound at its path"
[ "$(cat bound.txt 2>/dev/null)" = written ] || fault "what the root wrote is not in $folder/bound.txt"
if "$made/tools/build-root" run "$root" "$folder" -- sh -c 'touch /usr/written' 2>/dev/null; then
    fault "the build root is writable"
fi

finish
