# SPDX-License-Identifier: MIT
# Packages, made by CPack in a built tree ("cpack", "cpack -G DEB", "-G RPM"); tools/make-release makes the
# release. The scripts set at the end make the bytes independent of who packs, where and when.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_VENDOR "The letter-codes authors")
set(CPACK_PACKAGE_CONTACT "The letter-codes authors <letter-codes@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print the character codes of the letters a to z")
# Lines of at most 80 columns, as Debian's tools want them.
set(CPACK_PACKAGE_DESCRIPTION "letter-codes writes a table of the 26 lowercase letters a to z, one line
per letter, with the letter's character code in decimal and in
hexadecimal. It takes no options and reads no input.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Only this component, with its own install manifest.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};letter-codes;letter-codes;/")

# The target's name and its processor's in .deb and .rpm, from the table of release targets; for a target
# it does not know, the processor as CMake names it.
include(${CMAKE_CURRENT_LIST_DIR}/release-targets.cmake)
letter_codes_release_targets()
letter_codes_release_target_of(letter_codes_target "${CMAKE_SYSTEM_NAME}" "${CMAKE_SYSTEM_PROCESSOR}")
if(letter_codes_target)
    set(deb_arch ${letter_codes_${letter_codes_target}_deb_arch})
    set(rpm_arch ${letter_codes_${letter_codes_target}_rpm_arch})
else()
    string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" letter_codes_target)
    string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" deb_arch)
    set(rpm_arch ${deb_arch})
endif()

# The package revision (CMakeLists.txt): the files are named VERSION-REVISION; the .deb's version is
# VERSION-REVISION, the .rpm's Release REVISION.
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_LETTER_CODES_PACKAGE_VERSION ${letter_codes_package_version})
if(letter_codes_package_revision)
    set(CPACK_RPM_PACKAGE_RELEASE ${letter_codes_package_revision})
    set(CPACK_DEBIAN_PACKAGE_RELEASE ${letter_codes_package_revision})
endif()
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${CPACK_LETTER_CODES_PACKAGE_VERSION}-${letter_codes_target})

if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_SOURCE_GENERATOR TGZ)

# .deb: a static program depends on nothing; a dynamic one, built for this machine, on the C library.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(NOT LETTER_CODES_STATIC AND NOT CMAKE_CROSSCOMPILING)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# xz, which every dpkg reads; newer CPack would choose zstd.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# .rpm: its licences, what it provides and its %license files come at cpack time, with the .deb's
# Built-Using and copyright paragraphs, from the libraries linked into it (cmake/packaging-generator.cmake).
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${rpm_arch})
set(CPACK_RPM_PACKAGE_SUMMARY "Print the character codes of the letters a to z")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_GROUP "Applications/Text")
# rpmbuild would take a static-pie program for one that needs the dynamic loader.
if(LETTER_CODES_STATIC)
    set(CPACK_RPM_PACKAGE_AUTOREQ OFF)
endif()
# The package owns its files and its documents' folder, not the system's folders.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/man /usr/share/man/man1 /usr/share/licenses)
set(CPACK_RPM_DEFAULT_USER root)
set(CPACK_RPM_DEFAULT_GROUP root)
set(CPACK_RPM_DEFAULT_DIR_PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
# CPack strips with the toolchain's strip; rpmbuild would strip and compress with the host's.
set(CPACK_RPM_SPEC_INSTALL_POST /bin/true)
# Nothing names the builder, its machine or the time of the build.
set(CPACK_RPM_SPEC_MORE_DEFINE
"%define _buildhost reproducible
%define packager ${CPACK_PACKAGE_CONTACT}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _build_id_links none
%define debug_package %{nil}")

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging-generator.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging-stage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging-archive.cmake)
# What those scripts need to know.
set(CPACK_LETTER_CODES_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_LETTER_CODES_MODULE_DIR ${CMAKE_CURRENT_LIST_DIR})
# The libraries linked into the program, as the build wrote them (cmake/components.cmake), where it does.
set(CPACK_LETTER_CODES_COMPONENTS_FILE "${letter_codes_components_file}")
set(CPACK_LETTER_CODES_DOCDIR "${letter_codes_docdir}")
# The .deb's lintian override: lintian takes a static-pie program for a shared library without dependencies.
if(LETTER_CODES_STATIC AND LETTER_CODES_HAS_STATIC_PIE)
    set(CPACK_LETTER_CODES_LINTIAN_TAG shared-library-lacks-prerequisites)
elseif(LETTER_CODES_STATIC)
    set(CPACK_LETTER_CODES_LINTIAN_TAG statically-linked-binary)
endif()
include(CPack)
