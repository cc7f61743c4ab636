# SPDX-License-Identifier: MIT
# Read by cpack when it starts, once for each archive (CPACK_PROJECT_CONFIG_FILE).
# Finds the tools that cmake/packaging-repack.cmake needs, chooses the date
# every file in the archive carries, and, for the source archive, unpacks
# Git's HEAD commit where CPack takes the files from.
set(letter_codes_source ${CPACK_LETTER_CODES_SOURCE_DIR})

# letter_codes_need(VARIABLE TOOL WHY): fails, naming TOOL, when
# find_program did not find it.
macro(letter_codes_need variable tool why)
    if(NOT ${variable})
        message(FATAL_ERROR "letter-codes: ${why}, and ${tool} was not found: install ${tool}, or put it on PATH.")
    endif()
endmacro()

# Tools are looked for on PATH only, as the builder chose them. GNU tar
# writes the archives again: other tars cannot sort their members. Any other
# CPack generator a packager asks for (-G) is left as CPack makes it.
if(CPACK_GENERATOR MATCHES "^(TGZ|ZIP)$")
    find_program(CPACK_LETTER_CODES_TAR NAMES gtar tar NO_CMAKE_SYSTEM_PATH)
    letter_codes_need(CPACK_LETTER_CODES_TAR "GNU tar" "the release archives are written by GNU tar 1.28 or newer")
    execute_process(COMMAND ${CPACK_LETTER_CODES_TAR} --version
        OUTPUT_VARIABLE tar_version ERROR_QUIET)
    if(NOT tar_version MATCHES "GNU tar\\)? ([0-9.]+)" OR CMAKE_MATCH_1 VERSION_LESS 1.28)
        message(FATAL_ERROR "letter-codes: the release archives are written by GNU tar 1.28 or newer (for --sort=name); ${CPACK_LETTER_CODES_TAR} is not: install GNU tar (gtar).")
    endif()
endif()
if(CPACK_GENERATOR STREQUAL "TGZ")
    find_program(CPACK_LETTER_CODES_GZIP gzip NO_CMAKE_SYSTEM_PATH)
    letter_codes_need(CPACK_LETTER_CODES_GZIP gzip "the .tar.gz archives are compressed by gzip")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
    find_program(CPACK_LETTER_CODES_ZIP zip NO_CMAKE_SYSTEM_PATH)
    letter_codes_need(CPACK_LETTER_CODES_ZIP zip "the .zip archive is written by Info-ZIP's zip")
endif()

set(letter_codes_is_source FALSE)
if(CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
    set(letter_codes_is_source TRUE)
endif()
set(letter_codes_is_checkout FALSE)
if(EXISTS "${letter_codes_source}/.git")
    set(letter_codes_is_checkout TRUE)
endif()
if(letter_codes_is_checkout OR letter_codes_is_source)
    find_program(CPACK_LETTER_CODES_GIT git NO_CMAKE_SYSTEM_PATH)
endif()

# git -C SOURCE ARG...: its output in git_output; fails with Git's message.
function(letter_codes_git)
    execute_process(COMMAND ${CPACK_LETTER_CODES_GIT} -C ${letter_codes_source} ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "letter-codes: git ${command} failed in ${letter_codes_source}:\n${error}")
    endif()
    set(git_output "${output}" PARENT_SCOPE)
endfunction()

# The date: SOURCE_DATE_EPOCH when the builder sets it; else the time of
# the HEAD commit, from Git in a checkout, or from the file that git archive
# filled in when it made the source archive this tree was unpacked from.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(CPACK_LETTER_CODES_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
    set(epoch_from "SOURCE_DATE_EPOCH")
elseif(letter_codes_is_checkout)
    letter_codes_need(CPACK_LETTER_CODES_GIT git "${letter_codes_source} is a Git checkout, whose date Git tells")
    letter_codes_git(log -1 --format=%ct HEAD)
    set(CPACK_LETTER_CODES_EPOCH "${git_output}")
    set(epoch_from "the HEAD commit")
else()
    include(${CPACK_LETTER_CODES_DATE_FILE})
    set(CPACK_LETTER_CODES_EPOCH "${letter_codes_commit_time}")
    set(epoch_from "${CPACK_LETTER_CODES_DATE_FILE}")
endif()
if(NOT CPACK_LETTER_CODES_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "letter-codes: no date for the release archives: ${epoch_from} gives \"${CPACK_LETTER_CODES_EPOCH}\". "
        "This tree is neither a Git checkout nor unpacked from a release source archive; set SOURCE_DATE_EPOCH to the release's time in seconds since 1970.")
endif()
# CPack's own archive takes its times from there too.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_LETTER_CODES_EPOCH})

if(letter_codes_is_source)
    if(NOT letter_codes_is_checkout)
        message(FATAL_ERROR "letter-codes: the source archive is made from a Git checkout, with git archive of its HEAD commit; "
            "${letter_codes_source} is not one (no .git). Make it in a clone of the repository.")
    endif()
    letter_codes_need(CPACK_LETTER_CODES_GIT git "the source archive is made by git archive")
    set(tree ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/letter-codes-git-archive)
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree})
    # The files as committed, with LF line ends even where the checkout
    # has CR LF (core.autocrlf), and modes 0644 and 0755 whatever the umask.
    letter_codes_git(-c core.autocrlf=false -c core.eol=lf -c tar.umask=022
        archive --format=tar -o ${tree}.tar HEAD)
    file(ARCHIVE_EXTRACT INPUT ${tree}.tar DESTINATION ${tree})
    file(REMOVE ${tree}.tar)
    set(CPACK_INSTALLED_DIRECTORIES "${tree};/")
    set(CPACK_IGNORE_FILES "")

    # Say what the work tree holds that the archive does not.
    letter_codes_git(rev-parse --short HEAD)
    set(commit ${git_output})
    letter_codes_git(status --porcelain --ignored)
    if(git_output STREQUAL "")
        message(STATUS "letter-codes: the source archive holds commit ${commit}; the work tree matches it.")
    else()
        string(REPLACE "\n" ";" lines "${git_output}")
        set(left_out "")
        foreach(line IN LISTS lines)
            string(SUBSTRING "${line}" 0 2 state)
            string(SUBSTRING "${line}" 3 -1 path)
            if(state STREQUAL "??")
                string(APPEND left_out "\n  not tracked: ${path}")
            elseif(state STREQUAL "!!")
                string(APPEND left_out "\n  ignored:     ${path}")
            else()
                string(APPEND left_out "\n  changed:     ${path} (the archive holds it as committed)")
            endif()
        endforeach()
        message(STATUS "letter-codes: the source archive holds commit ${commit} as committed; left out of it:${left_out}")
    endif()
else()
    # "cmake --install" records what it installed in install_manifest.txt of
    # the build tree, and so does the install CPack makes into its staging
    # folder. Keep the user's record (which "sudo cmake --install" leaves
    # owned by root, where CPack could not write) aside meanwhile; the
    # repack script puts it back.
    set(manifest ${CPACK_LETTER_CODES_BINARY_DIR}/install_manifest.txt)
    if(EXISTS ${manifest} AND NOT EXISTS ${manifest}.kept-by-cpack)
        file(RENAME ${manifest} ${manifest}.kept-by-cpack)
    endif()
endif()
