# SPDX-License-Identifier: MIT
# Release archives: "cpack" in a built tree makes the binary one (a .zip for
# Windows, a .tar.gz elsewhere); "cpack --config CPackSourceConfig.cmake"
# makes the source one, without Git's files or any build tree.
set(CPACK_PACKAGE_VENDOR "The letter-codes authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_SOURCE_GENERATOR TGZ)
# The patterns are matched against full paths, so they start at this folder.
string(REGEX REPLACE "[][^$.*+?|(){}\\]" "\\\\\\0" source_dir "${PROJECT_SOURCE_DIR}")
string(REGEX REPLACE "[][^$.*+?|(){}\\]" "\\\\\\0" binary_dir "${PROJECT_BINARY_DIR}")
set(CPACK_SOURCE_IGNORE_FILES
    "^${source_dir}/\\.git/" "^${source_dir}/build[^/]*/" "^${binary_dir}/" "~$" "\\.swp$")
include(CPack)
