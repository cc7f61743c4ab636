#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the work tree and runs its default tests as a distribution's package
# build does, with that distribution's flags in the environment when it
# configures, builds and tests:
#
#   build.bash CASE WORK_TREE CMAKE CTEST SKIP_IS_FAILURE
#
# CASE is debian (dpkg-buildflags), fedora (its optflags), arch (makepkg's
# flags, Unix Makefiles and "make test"), as-needed (LDFLAGS=-Wl,--as-needed
# alone), dpkg-buildpackage (a real Debian package of a copy of the work tree,
# whose dh_auto_test runs the tests), or bad-flags: a linker option that does
# not exist, which must fail the build, as it shows that the environment's
# flags reach it. Runs in the check's own folder, which it clears first.
set -euo pipefail
case=$1 work_tree=$2 cmake=$3 ctest=$4 skip_is_failure=${5:-OFF}
me=distros-$case
# shellcheck source=tools/common.bash
. "$work_tree/tools/common.bash"
[ "${PWD##*/}" = "distros-$case" ] || die "run in the check's own folder, distros-$case, not in $PWD"
find . -mindepth 1 -maxdepth 1 -exec rm -rf {} +
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS DEB_BUILD_OPTIONS DEB_BUILD_PROFILES
host=$(uname -m)

# build_and_test CONFIGURE-OPTION... -- TEST-COMMAND...
build_and_test() {
    local options=()
    while [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    shift
    "$ctest" --build-and-test "$work_tree" tree --build-generator "Unix Makefiles" \
        --build-options -DLETTER_CODES_SKIP_IS_FAILURE="$skip_is_failure" "${options[@]}" --test-command "$@"
}

case $case in
debian)
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    for flags in CFLAGS CXXFLAGS CPPFLAGS LDFLAGS; do
        export "$flags=$(dpkg-buildflags --get "$flags")"
    done
    # CMake reads no CPPFLAGS; debhelper adds them to the compilers' flags.
    CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
    build_and_test -DCMAKE_BUILD_TYPE=None -- "$ctest" --output-on-failure
    ;;
fedora)
    flags="-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe -Wall"
    flags+=" -Werror=format-security -Wp,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS -fstack-protector-strong"
    flags+=" -fasynchronous-unwind-tables -fstack-clash-protection -fno-omit-frame-pointer"
    case $host in
    x86_64) flags+=" -m64 -march=x86-64 -mtune=generic -fcf-protection" ;;
    aarch64) flags+=" -mbranch-protection=standard" ;;
    esac
    export CFLAGS=$flags CXXFLAGS=$flags LDFLAGS="-Wl,-z,relro -Wl,--as-needed -Wl,-z,now"
    build_and_test -DCMAKE_INSTALL_PREFIX=/usr -- "$ctest" --output-on-failure --force-new-ctest-process -j "$(nproc)"
    ;;
arch)
    flags="-O2 -pipe -fno-plt -fexceptions -Wp,-D_FORTIFY_SOURCE=3 -Wformat -Werror=format-security"
    flags+=" -fstack-clash-protection -fno-omit-frame-pointer -flto=auto"
    [ "$host" != x86_64 ] || flags+=" -march=x86-64 -mtune=generic -fcf-protection -mno-omit-leaf-frame-pointer"
    export CFLAGS=$flags CXXFLAGS="$flags -Wp,-D_GLIBCXX_ASSERTIONS"
    export LDFLAGS="-Wl,-O1 -Wl,--sort-common -Wl,--as-needed -Wl,-z,relro -Wl,-z,now -flto=auto"
    build_and_test -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -- make test
    ;;
as-needed)
    export LDFLAGS=-Wl,--as-needed
    build_and_test -- "$ctest" --output-on-failure
    ;;
bad-flags)
    option=--letter-codes-no-such-option
    export LDFLAGS=-Wl,$option
    if build_and_test -- "$ctest" >build.log 2>&1; then
        cat build.log
        die "the build passed with LDFLAGS=$LDFLAGS: the environment's flags do not reach it"
    fi
    grep -F -m 3 -e "$option" build.log || die "the build failed, but not on LDFLAGS=$LDFLAGS: $(tail -n 20 build.log)"
    echo "The build failed on LDFLAGS=$LDFLAGS, as it must."
    ;;
dpkg-buildpackage)
    version=$(project_version "$work_tree/CMakeLists.txt")
    work_tree_copy "$work_tree" letter-codes
    mkdir -p letter-codes/debian/source
    echo "3.0 (native)" >letter-codes/debian/source/format
    cat >letter-codes/debian/control <<EOF
Source: letter-codes
Section: utils
Priority: optional
Maintainer: letter-codes <letter-codes@localhost>
Build-Depends: debhelper-compat (= 13), cmake, bats, groff-base
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: letter-codes
Architecture: any
Depends: \${shlibs:Depends}, \${misc:Depends}
Description: character codes of the letters a to z
 A package that a check of letter-codes builds.
EOF
    printf '%s\n' "letter-codes ($version) unstable; urgency=medium" "" "  * A check's build." "" \
        " -- letter-codes <letter-codes@localhost>  $(date -R)" >letter-codes/debian/changelog
    printf '%b\n' '#!/usr/bin/make -f' 'export DEB_BUILD_MAINT_OPTIONS = hardening=+all' '%:' '\tdh $@' \
        'override_dh_auto_configure:' "\tdh_auto_configure -- -DLETTER_CODES_SKIP_IS_FAILURE=$skip_is_failure" \
        >letter-codes/debian/rules
    chmod +x letter-codes/debian/rules
    # dh runs the cmake on PATH: make it the one that runs the checks.
    (cd letter-codes && PATH="$(dirname "$cmake"):$PATH" dpkg-buildpackage -us -uc -b)
    ls -- *.deb
    ;;
*)
    die "no such case: $case"
    ;;
esac
