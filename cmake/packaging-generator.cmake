# SPDX-License-Identifier: MIT
# Read by cpack as it starts each generator (CPACK_PROJECT_CONFIG_FILE): chooses the date every file in the
# package carries, finds the tools the other packaging scripts run, reads what the build found linked into the
# program, and writes the .rpm's changelog.
include(${CPACK_LETTER_CODES_MODULE_DIR}/packaging-date.cmake)
include(${CPACK_LETTER_CODES_MODULE_DIR}/packaging-shared.cmake)

if(CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
    message(FATAL_ERROR "letter-codes: the source archive is made by tools/make-release, with git archive of the "
        "commit, not by cpack from a build tree: run tools/make-release at the top of a clean clone.")
endif()

# The commit's time: from Git in a checkout, else from what git archive filled in.
set(source ${CPACK_LETTER_CODES_SOURCE_DIR})
if(EXISTS ${source}/.git)
    find_program(CPACK_LETTER_CODES_GIT git REQUIRED)
    execute_process(COMMAND ${CPACK_LETTER_CODES_GIT} -C ${source} log -1 --format=%ct HEAD
        OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(commit_time_from "the HEAD commit's time")
else()
    include(${CPACK_LETTER_CODES_MODULE_DIR}/release-date.cmake)
    set(commit_time "${letter_codes_commit_time}")
    string(CONCAT commit_time_from "${CPACK_LETTER_CODES_MODULE_DIR}/release-date.cmake, which is neither in a "
        "Git checkout nor unpacked from a source archive (set SOURCE_DATE_EPOCH),")
endif()
letter_codes_release_date(CPACK_LETTER_CODES_EPOCH "${commit_time}" "${commit_time_from}")
# CPack and rpmbuild take their times from there too; CPack writes the .zip's DOS times in local time.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_LETTER_CODES_EPOCH})
set(ENV{TZ} UTC0)

# The .tar.gz and .zip are written again by packaging-archive.cmake, with GNU tar (1.28 or newer, for
# --sort=name) and gzip, and with zip, from PATH: CPack's own writer records the builder's user and group (CPack
# 4.3 and newer can set their ids, CPACK_ARCHIVE_UID and _GID, but not their names). GNU tar is looked for
# past a tar that is another (bsdtar as tar, say). Without those tools a release (cpack -D
# CPACK_LETTER_CODES_RELEASE=ON) fails; a plain cpack keeps CPack's own archive, owned by 0:0 where CPack
# can do that, and says so. gzip also compresses the documents of a .deb or .rpm.
set(CPACK_ARCHIVE_UID 0)
set(CPACK_ARCHIVE_GID 0)
unset(CPACK_LETTER_CODES_TAR)
set(archive_tools_missing "")
if(CPACK_GENERATOR STREQUAL "TGZ")
    cmake_path(CONVERT "$ENV{PATH}" TO_CMAKE_PATH_LIST folders)
    foreach(folder IN LISTS folders)
        foreach(candidate IN ITEMS "${folder}/gtar" "${folder}/tar")
            if(CPACK_LETTER_CODES_TAR OR NOT EXISTS "${candidate}" OR IS_DIRECTORY "${candidate}")
                continue()
            endif()
            execute_process(COMMAND "${candidate}" --version OUTPUT_VARIABLE tar_version ERROR_QUIET)
            if(tar_version MATCHES "GNU tar\\)? ([0-9.]+)" AND CMAKE_MATCH_1 VERSION_GREATER_EQUAL 1.28)
                set(CPACK_LETTER_CODES_TAR "${candidate}")
            endif()
        endforeach()
    endforeach()
    find_program(CPACK_LETTER_CODES_GZIP gzip NO_CMAKE_SYSTEM_PATH)
    if(NOT CPACK_LETTER_CODES_TAR OR NOT CPACK_LETTER_CODES_GZIP)
        unset(CPACK_LETTER_CODES_TAR)
        set(archive_tools_missing "GNU tar 1.28 or newer (gtar or tar) and gzip")
    endif()
elseif(CPACK_GENERATOR STREQUAL "ZIP")
    find_program(CPACK_LETTER_CODES_ZIP zip NO_CMAKE_SYSTEM_PATH)
    if(NOT CPACK_LETTER_CODES_ZIP)
        set(archive_tools_missing "zip (Info-ZIP)")
    endif()
endif()
if(archive_tools_missing AND CPACK_LETTER_CODES_RELEASE)
    message(FATAL_ERROR "letter-codes: a release's archives are written by ${archive_tools_missing}, which "
        "are not on PATH: install them.")
elseif(archive_tools_missing)
    message(STATUS "letter-codes: without ${archive_tools_missing} on PATH, the archive is CPack's own, which "
        "records your user's name (and ids, before CPack 4.3).")
endif()
if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
    find_program(CPACK_LETTER_CODES_GZIP gzip REQUIRED NO_CMAKE_SYSTEM_PATH)
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
    find_program(CPACK_LETTER_CODES_DPKG_DEB dpkg-deb REQUIRED NO_CMAKE_SYSTEM_PATH)
endif()

# The libraries linked into the program, as the build wrote them after its link (cmake/components.cmake): the
# .rpm's licences, the bundled(NAME) it provides and its %license files, the .deb's Built-Using (glibc's
# source) and, in packaging-stage.cmake, the copyright paragraphs and notes. A tree whose program was not
# built, or was linked again since, is not packed.
function(letter_codes_read_components)
    set(licences MIT)
    set(provides "")
    set(indexes "")
    set(bundled_files "")
    set(file "${CPACK_LETTER_CODES_COMPONENTS_FILE}")
    if(file)
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "letter-codes: ${file} is missing, which the build writes once it has linked the "
                "program: build the tree (cmake --build) before packing it.")
        endif()
        file(READ "${file}" json)
        letter_codes_check_components("${json}" "${file}" "build the tree (cmake --build) before packing it.")
        string(JSON bundled GET "${json}" bundled)
        letter_codes_json_indexes("${json}" bundled_files names)
        foreach(index IN LISTS names)
            string(JSON name GET "${json}" bundled_files ${index})
            list(APPEND bundled_files "${name}")
        endforeach()
        letter_codes_json_indexes("${json}" components indexes)
        foreach(index IN LISTS indexes)
            letter_codes_component("${json}" ${index})
            list(APPEND licences "${licence}")
            list(APPEND provides "bundled(${component}) = ${version}")
            if(component STREQUAL "glibc")
                set(CPACK_LETTER_CODES_BUILT_USING "${source} (= ${source_version})" PARENT_SCOPE)
            endif()
        endforeach()
        set(CPACK_LETTER_CODES_COMPONENTS_JSON "${json}" PARENT_SCOPE)
        set(CPACK_LETTER_CODES_BUNDLED "${bundled}" PARENT_SCOPE)
    endif()
    set(CPACK_LETTER_CODES_COMPONENT_INDEXES "${indexes}" PARENT_SCOPE)
    set(CPACK_LETTER_CODES_BUNDLED_FILES "${bundled_files}" PARENT_SCOPE)
    list(REMOVE_DUPLICATES licences)
    list(JOIN licences " AND " licences)
    set(CPACK_RPM_PACKAGE_LICENSE "${licences}" PARENT_SCOPE)
    list(JOIN provides ", " provides)
    set(CPACK_RPM_PACKAGE_PROVIDES "${provides}" PARENT_SCOPE)
    # LICENSE and the bundled libraries' notes are %license files, which rpm installs even without documents.
    set(filelist LICENSE ${bundled_files})
    list(TRANSFORM filelist PREPEND "%license /usr/share/licenses/${CPACK_PACKAGE_NAME}/")
    set(CPACK_RPM_USER_FILELIST "${filelist}" PARENT_SCOPE)
endfunction()
letter_codes_read_components()

set(CPACK_LETTER_CODES_CHANGE
    "Release ${CPACK_LETTER_CODES_PACKAGE_VERSION}: see /usr/share/doc/${CPACK_PACKAGE_NAME}/NEWS.md.")
if(CPACK_GENERATOR STREQUAL "RPM")
    # rpmbuild keeps a database in ~/.rpmdb (Debian's rpm does): in the package folder, not the builder's home.
    set(ENV{HOME} ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/letter-codes-rpm-home)
    file(MAKE_DIRECTORY $ENV{HOME})
    string(TIMESTAMP date "%a %b %d %Y" UTC)  # from SOURCE_DATE_EPOCH
    set(CPACK_RPM_CHANGELOG_FILE ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/letter-codes-rpm-changelog.txt)
    file(WRITE ${CPACK_RPM_CHANGELOG_FILE}
        "* ${date} ${CPACK_PACKAGE_CONTACT} - ${CPACK_PACKAGE_VERSION}-${CPACK_RPM_PACKAGE_RELEASE}\n"
        "- ${CPACK_LETTER_CODES_CHANGE}\n")
    # xz, in one thread: CPack 4 would have it compress in threads, into other bytes than CPack 3.25.
    set(CPACK_RPM_COMPRESSION_TYPE "")
    string(APPEND CPACK_RPM_SPEC_MORE_DEFINE "\n%define _binary_payload w7.xzdio")
elseif(CPACK_GENERATOR STREQUAL "DEB")
    string(TIMESTAMP CPACK_LETTER_CODES_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
