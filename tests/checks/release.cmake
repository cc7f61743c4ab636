# SPDX-License-Identifier: MIT
# The checks of the release, each release/CHECK.bash: "release-make"
# makes a release that others read (a CTest fixture, so that each of them,
# run alone, makes it first), "rebuild" among them, which makes it again
# from its record, "msi", which installs its .msi under Wine, and "signed",
# which makes it again with its Windows files signed; "lookups" tries the shared lookups on tables of cases,
# "revisions" what a package revision reads and writes, "holders" builds a static program whose table of
# copyright holders gives glibc another; the last four make their own; "root" makes the build root that every
# release is made in, first.
set(emulators "")
foreach(target IN LISTS letter_codes_targets)
    if(target MATCHES "^linux-")
        list(APPEND emulators ${letter_codes_${target}_emulator} qemu-user)
    endif()
endforeach()
letter_codes_check_needs(${emulators} git git lintian lintian rpmlint rpmlint rpm rpm dpkg-deb dpkg
    readelf binutils objdump binutils unzip unzip zipinfo unzip bsdtar libarchive-tools python3 python3
    gpg gnupg rpm2cpio rpm cpio cpio strace strace diffoscope diffoscope-minimal disorderfs disorderfs
    fusermount fuse unshare util-linux apt-ftparchive apt-utils dpkg-source dpkg-dev xz xz-utils createrepo_c createrepo-c dnf dnf
    debootstrap debootstrap mmdebstrap mmdebstrap ninja ninja-build wine wine msiinfo msitools msibuild msitools
    msiextract msitools wixl wixl osslsigncode osslsigncode openssl openssl)
set(release_checks "${CMAKE_CURRENT_SOURCE_DIR}/release")
# The build root, made once before any check that makes a release, which each of them takes.
letter_codes_add_check(release-root release ${letter_codes_no_flags} bash "${release_checks}/root.bash" "${CMAKE_COMMAND}")
set_tests_properties(letter-codes-release-root PROPERTIES FIXTURES_SETUP letter-codes-build-root)
letter_codes_add_check(release-make release ${letter_codes_no_flags} bash "${release_checks}/make.bash"
    "${CMAKE_COMMAND}")
set_tests_properties(letter-codes-release-make PROPERTIES FIXTURES_SETUP letter-codes-release
    FIXTURES_REQUIRED letter-codes-build-root)
foreach(check IN ITEMS listing files packages apt provenance rebuild msi signed host-tools)
    letter_codes_add_check(release-${check} release ${letter_codes_no_flags} bash "${release_checks}/${check}.bash"
        "${CMAKE_COMMAND}" "${letter_codes_checks_dir}/release-make")
    set_tests_properties(letter-codes-release-${check} PROPERTIES FIXTURES_REQUIRED
        "letter-codes-release;letter-codes-build-root")
endforeach()
foreach(check IN ITEMS lookups revisions holders refusals reproducible cpack repositories)
    letter_codes_add_check(release-${check} release ${letter_codes_no_flags} bash "${release_checks}/${check}.bash"
        "${CMAKE_COMMAND}")
    set_tests_properties(letter-codes-release-${check} PROPERTIES FIXTURES_REQUIRED letter-codes-build-root)
endforeach()
