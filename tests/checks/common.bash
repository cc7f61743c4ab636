# SPDX-License-Identifier: MIT
# Shell functions shared by the checks in tests/checks, sourced from bash, with those of tools/common.bash.
# The caller sets "me", the name that its messages start with.
# shellcheck source=tools/common.bash
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/common.bash"

# same_table [--crlf] EXPECTED OUTPUT: OUTPUT holds the table EXPECTED, else a short diff that shows
# line ends (see tests/same-table.sh, which the program's own tests use too).
same_table() { sh "$letter_codes_top/tests/same-table.sh" "$@"; }

# fedora_rpm_macros CMAKE CTEST SKIP-IS-FAILURE: sets the caller's fedora_macros, rpmbuild's options that build
# an rpm build file of PACKAGING.md's steps here: Debian's rpm has none of Fedora's CMake macros, so they are
# defined as Fedora's do what they do, with CMAKE and CTEST, and LETTER_CODES_SKIP_IS_FAILURE=SKIP-IS-FAILURE.
# Build requirements are Fedora's packages, which Debian's rpm database does not hold: --nodeps. Debian 13's
# rpm would make a debuginfo package, with elfutils that Fedora's rpm-build brings: none is made.
# shellcheck disable=SC2034 # the caller's
fedora_rpm_macros() {
    local build=redhat-linux-build flags
    # shellcheck disable=SC2016 # expanded by the shell of rpm's %build
    flags='CFLAGS="${CFLAGS:-%{optflags}}" CXXFLAGS="${CXXFLAGS:-%{optflags}}" LDFLAGS="${LDFLAGS:-%{?build_ldflags}}"'
    fedora_macros=(--nodeps --define "debug_package %{nil}"
        --define "cmake $flags \"$1\" -S . -B $build -DCMAKE_INSTALL_PREFIX:PATH=%{_prefix} \
-DCMAKE_INSTALL_DO_STRIP:BOOL=OFF -DCMAKE_VERBOSE_MAKEFILE:BOOL=ON -DBUILD_SHARED_LIBS:BOOL=ON \
-DLETTER_CODES_SKIP_IS_FAILURE=$3"
        --define "cmake_build \"$1\" --build $build %{?_smp_mflags}"
        --define "cmake_install DESTDIR=\"%{buildroot}\" \"$1\" --install $build"
        --define "ctest \"$2\" --test-dir $build --output-on-failure --force-new-ctest-process %{?_smp_mflags}")
}
