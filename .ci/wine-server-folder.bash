# SPDX-License-Identifier: MIT
# Sourced by the checks that run Wine. Wine's server keeps a folder for each
# prefix outside it: /tmp/wine-XXXXXX/server-DEVICE-INODE with Debian 12's
# Wine 8 (DEVICE and INODE those of the prefix, in hex), left behind when
# the server exits. TMPDIR cannot move it into the check's own folder:
# Debian 13's Wine 10 aborts ("free(): invalid pointer") whenever TMPDIR is
# set, so cmake/wine-run.sh unsets it, and so does this. Each check removes
# the folder made for its own prefix.
#
# remove_wine_server_folder PREFIX: stops the server of PREFIX, then removes
# the server folder named after PREFIX, and the wine-XXXXXX folder around it
# once empty. Call it while PREFIX still exists.
remove_wine_server_folder() {
    local prefix=$1 name folder
    [ -d "$prefix" ] || return 0
    env -u TMPDIR WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    env -u TMPDIR WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
    name=server-$(stat -c %D "$prefix")-$(printf '%x' "$(stat -c %i "$prefix")")
    for folder in /tmp/wine-*/"$name" /tmp/.wine-"$(id -u)"/"$name"; do
        if [ -d "$folder" ] && [ -O "$folder" ]; then
            rm -rf "$folder"
            rmdir "${folder%/*}" 2>/dev/null || true
        fi
    done
}
