#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Run by the release check "provenance" in the build root that the release was made in (tools/build-root run):
#   bash root-owners.bash FILES OUT
# FILES holds lines "KIND FILE" (KIND run or read, FILE as the release saw it in the root); OUT gets, for
# each package of the root that holds FILE or the file it leads to (package_owners, by the root's dpkg), a
# line "PACKAGE KIND FILE", the package by its name without the architecture, sorted.
set -euo pipefail
me=root-owners
# shellcheck source=tools/common.bash
. "$(dirname "$0")/../../../tools/common.bash"
[ $# = 2 ] || die "usage: bash root-owners.bash FILES OUT"
resolved=$(mktemp)
trap 'rm -f "$resolved"' EXIT
while read -r kind file; do
    if [ -f "$file" ]; then printf '%s %s\n' "$kind" "$file" "$kind" "$(realpath "$file")"; fi
done <"$1" | sort -u >"$resolved"
mapfile -t files < <(cut -d' ' -f2- "$resolved" | sort -u)
package_owners "${files[@]}" |
    awk -F'\t' 'NR == FNR { i = index($0, " "); kinds[substr($0, i + 1)] = kinds[substr($0, i + 1)] " " substr($0, 1, i - 1); next }
        $2 != "" { sub(/:.*/, "", $2); k = split(kinds[$1], kind, " "); for (m = 1; m <= k; m++) print $2, kind[m], $1 }' \
        "$resolved" - | sort -u >"$2"
