# SPDX-License-Identifier: MIT
# The default tests as distributions build and run them, each one's flags in
# the environment (distros/build.bash says which), and a real Debian package and rpm.
letter_codes_check_needs(bash bash make make dpkg-buildflags dpkg-dev dpkg-buildpackage dpkg-dev dh debhelper
    lintian lintian rpmbuild rpm git git)
foreach(case IN ITEMS debian fedora arch as-needed bad-flags dpkg-buildpackage rpmbuild)
    letter_codes_add_check(distros-${case} distros
        bash "${letter_codes_checks_source}/distros/build.bash" ${case} "${letter_codes_work_tree}"
            "${CMAKE_COMMAND}" "${CMAKE_CTEST_COMMAND}" "${LETTER_CODES_SKIP_IS_FAILURE}")
endforeach()
