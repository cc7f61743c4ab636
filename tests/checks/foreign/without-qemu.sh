#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command where qemu-user is not installed, as on a machine without it:
#
#   without-qemu.sh COMMAND [ARGUMENT...]
#
# In a mount namespace of its own, each folder of PATH and of CMake's system
# folders that holds a qemu-* program is overlaid by one with those programs
# removed (overlay whiteouts, on a tmpfs of the namespace); COMMAND sees no
# qemu-* there. Not root, it runs in a user namespace of its own, where the
# kernel allows it; where nothing allows it, it exits 77, saying why.
set -eu
if [ "${1:-}" != --inside ]; then
    namespace="unshare --mount --propagation private"
    [ "$(id -u)" = 0 ] || namespace="$namespace --user --map-root-user"
    if ! $namespace true 2>/dev/null; then
        echo "skipped: this machine gives no mount namespace of its own (unshare --mount), in which to hide qemu-user"
        exit 77
    fi
    # The overlays' own folders, empty outside the namespace.
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/letter-codes-without-qemu.XXXXXX")
    status=0
    $namespace sh "$0" --inside "$scratch" "$@" || status=$?
    rmdir "$scratch"
    exit "$status"
fi
scratch=$2
shift 2
mount -t tmpfs tmpfs "$scratch"
count=0
# Each folder once, by its real path: /bin is /usr/bin where /usr is merged.
for folder in $(echo "$PATH:/usr/local/bin:/usr/bin:/bin" | tr : '\n' | xargs -r realpath -qe -- | sort -u); do
    [ -n "$(find "$folder" -maxdepth 1 -name 'qemu-*' -print -quit)" ] || continue
    count=$((count + 1))
    upper=$scratch/$count/upper
    mkdir -p "$upper" "$scratch/$count/work"
    for program in "$folder"/qemu-*; do
        mknod "$upper/${program##*/}" c 0 0
    done
    if ! mount -t overlay overlay -o "lowerdir=$folder,upperdir=$upper,workdir=$scratch/$count/work" "$folder"; then
        echo "skipped: an overlay cannot hide qemu-user's programs in $folder here (mount -t overlay)"
        exit 77
    fi
done
for folder in $(echo "$PATH:/usr/local/bin:/usr/bin:/bin" | tr : ' '); do
    ! ls -d "$folder"/qemu-* >/dev/null 2>&1 || { echo "without-qemu.sh: $folder still holds qemu-*" >&2 && exit 1; }
done
exec "$@"
