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
# alone), dpkg-buildpackage and rpmbuild (a real Debian package and rpm of a
# copy of the work tree, packaged as PACKAGING.md says, whose own test steps
# run the tests), or bad-flags: a linker option that does not exist, which
# must fail the build, as it shows that the environment's flags reach it.
# Runs in the check's own folder, which it clears first.
set -euo pipefail
case=$1 work_tree=$2 cmake=$3 ctest=$4 skip_is_failure=${5:-OFF}
me=distros-$case
# shellcheck source=tests/checks/common.bash
. "$work_tree/tests/checks/common.bash"
[ "${PWD##*/}" = "distros-$case" ] || die "run in the check's own folder, distros-$case, not in $PWD"
find . -mindepth 1 -maxdepth 1 -exec rm -rf {} +
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS DEB_BUILD_OPTIONS DEB_BUILD_PROFILES
# The tools' temporary files (lintian's among them) go into a scratch folder of a plain path, removed at the
# end; the check's own folder may hold a space or a "$", which the package builds cannot take.
scratch=$(mktemp -d /tmp/letter-codes-distros.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch/tmp
mkdir "$TMPDIR"
host=$(uname -m)
debian_section="### Debian and Ubuntu"

# lintian_notes_nothing DEB: lintian shows every tag it has for DEB, and fails on any, an info too.
lintian_notes_nothing() {
    lintian --fail-on error,warning,info --display-info "$1"
}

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
    # A Debian package of a copy of the work tree, with the debian/ that PACKAGING.md gives (its rules with
    # the check's own switch added), on which lintian must note nothing. debhelper hands make a DESTDIR in
    # which make would expand a "$", so the package is built in a scratch folder of a plain path, and moved here.
    version=$(project_version "$work_tree/CMakeLists.txt")
    top=$(mktemp -d)
    work_tree_copy "$work_tree" "$top/letter-codes"
    # The debian/ folder, as tools/packaging-files writes it from PACKAGING.md, its rules with the check's
    # switch added.
    "$work_tree/tools/packaging-files" debian "$top/letter-codes" "$version" "$(date +%s)"
    rules=$top/letter-codes/debian/rules
    sed -i "s/dh_auto_configure --/& -DLETTER_CODES_SKIP_IS_FAILURE=$skip_is_failure/" "$rules"
    grep -q -e -DLETTER_CODES_SKIP_IS_FAILURE "$rules" ||
        die "PACKAGING.md has no debian/rules with a dh_auto_configure line under \"$debian_section\""
    # dh runs the cmake on PATH: make it the one that runs the checks.
    (cd "$top/letter-codes" && PATH="$(dirname "$cmake"):$PATH" dpkg-buildpackage -us -uc -b)
    deb=letter-codes_${version}_$(dpkg --print-architecture).deb
    mv "$top/$deb" .
    lintian_notes_nothing "$deb"
    # Seen to fail: the same package with LICENSE among its documents.
    dpkg-deb -R "$deb" planted
    cp "$work_tree/LICENSE" planted/usr/share/doc/letter-codes/
    dpkg-deb -b planted planted.deb >/dev/null
    ! lintian_notes_nothing planted.deb >planted.log 2>&1 || die "lintian noted nothing on a package with a LICENSE"
    grep -q extra-license-file planted.log || { cat planted.log && die "lintian did not note extra-license-file"; }
    ;;
rpmbuild)
    # An rpm of the work tree as a distribution makes one: from the git archive of a copy of it, by an rpm
    # build file whose steps and files are PACKAGING.md's, with Fedora's CMake macros (fedora_rpm_macros).
    # rpmbuild takes no path with a space: it works in a scratch folder.
    version=$(project_version "$work_tree/CMakeLists.txt")
    work_tree_copy "$work_tree" letter-codes
    top=$(mktemp -d)
    mkdir "$top/SOURCES"
    git -C letter-codes archive --prefix="letter-codes-$version/" -o "$top/SOURCES/letter-codes-$version.tar.gz" HEAD
    "$work_tree/tools/packaging-files" rpm "$top/letter-codes.rpmbuild" "$version" 1 "letter-codes-$version.tar.gz"
    fedora_rpm_macros "$cmake" "$ctest" "$skip_is_failure"
    rpmbuild -ba "${fedora_macros[@]}" --define "_topdir $top" --define "_tmppath $top" "$top/letter-codes.rpmbuild"
    mv "$top"/RPMS/*/*.rpm "$top"/SRPMS/*.rpm .
    # An rpm database of its own, as this machine may have none that a user can open.
    rpm --dbpath "$top" -qlp letter-codes-"$version"-1.*.rpm
    ;;
*)
    die "no such case: $case"
    ;;
esac
