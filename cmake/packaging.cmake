# SPDX-License-Identifier: MIT
# Release archives, made by CPack in a built tree: "cpack" makes the binary
# one (a .zip for Windows, a .tar.gz elsewhere), "cpack --config
# CPackSourceConfig.cmake" the source one, which holds the files of Git's
# HEAD commit and nothing else. Both come out the same, byte for byte, from
# any build of one commit: cmake/packaging-start.cmake chooses the date and
# checks the tools when cpack starts, cmake/packaging-repack.cmake rewrites
# each archive CPack made in a fixed order, with fixed owners, modes and
# times. CPack then writes a .sha256 file beside each one.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_VENDOR "The letter-codes authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging-start.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging-repack.cmake)
# What those two scripts need to know at cpack time.
set(CPACK_LETTER_CODES_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_LETTER_CODES_BINARY_DIR ${PROJECT_BINARY_DIR})
set(CPACK_LETTER_CODES_DATE_FILE ${CMAKE_CURRENT_LIST_DIR}/release-date.cmake)
include(CPack)
