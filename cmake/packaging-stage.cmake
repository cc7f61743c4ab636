# SPDX-License-Identifier: MIT
# Run by cpack once it has installed the files into its staging folder,
# before it packs them (CPACK_PRE_BUILD_SCRIPTS). Gives every staged file
# the modes and the time that the package records, whatever the builder's
# umask and clock; then, for a .deb or an .rpm, adds what those packages
# carry: a compressed manual page, and for a .deb its copyright file,
# changelog and lintian overrides.
# cpack runs this as a script, with no policies set.
cmake_policy(VERSION 3.20)
set(epoch ${CPACK_LETTER_CODES_EPOCH})
set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
set(ENV{LC_ALL} C)
unset(ENV{GZIP})

# letter_codes_run(COMMAND...): fails with the tool's message.
macro(letter_codes_run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE run_status ERROR_VARIABLE run_error)
    if(NOT run_status EQUAL 0)
        list(JOIN ARGN " " run_command)
        message(FATAL_ERROR "letter-codes: ${run_command} failed (${run_status}):\n${run_error}")
    endif()
endmacro()

# letter_codes_write(FILE CONTENT): a file that anyone may read.
function(letter_codes_write file content)
    file(WRITE ${file} "${content}")
    file(CHMOD ${file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

# letter_codes_gzip(FILE): replaces FILE by FILE.gz, without gzip's name and
# time in the header.
function(letter_codes_gzip file)
    letter_codes_run(${CPACK_LETTER_CODES_GZIP} -9n ${file})
endfunction()

if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
    set(prefix ${stage}${CPACK_PACKAGING_INSTALL_PREFIX})
    set(docdir ${prefix}/share/doc/${CPACK_PACKAGE_NAME})
    letter_codes_gzip(${prefix}/share/man/man1/letter-codes.1)
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
    # The licence is in the copyright file, in Debian's machine-readable
    # format, with the text of LICENSE after its first lines (the title and
    # the copyright line), each indented by one space, and "." for an empty
    # line.
    file(STRINGS ${CPACK_RESOURCE_FILE_LICENSE} licence_lines)
    file(STRINGS ${CPACK_RESOURCE_FILE_LICENSE} copyright REGEX "^Copyright ")
    string(REGEX REPLACE "^Copyright (\\([cC]\\) )?" "" copyright "${copyright}")
    list(FILTER licence_lines EXCLUDE REGEX "^(MIT License|Copyright .*)$")
    set(licence "")
    foreach(line IN LISTS licence_lines)
        if(line STREQUAL "")
            set(line ".")
        endif()
        string(APPEND licence " ${line}\n")
    endforeach()
    string(REGEX REPLACE "^ \\.\n" "" licence "${licence}")
    letter_codes_write(${docdir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${copyright}
License: Expat

License: Expat
${licence}")
    file(REMOVE ${docdir}/LICENSE)

    # A native package's changelog, in Debian's format.
    letter_codes_write(${docdir}/changelog
"${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * ${CPACK_LETTER_CODES_CHANGE}

 -- ${CPACK_PACKAGE_CONTACT}  ${CPACK_LETTER_CODES_DEB_DATE}
")
    letter_codes_gzip(${docdir}/changelog)

    # lintian takes a static-pie program for a shared library without
    # dependencies, and a plainly static one for what it is.
    if(CPACK_LETTER_CODES_LINKING STREQUAL "static-pie")
        set(tag shared-library-lacks-prerequisites)
    elseif(CPACK_LETTER_CODES_LINKING STREQUAL "static")
        set(tag statically-linked-binary)
    endif()
    if(DEFINED tag)
        set(overrides ${prefix}/share/lintian/overrides)
        file(MAKE_DIRECTORY ${overrides})
        letter_codes_write(${overrides}/${CPACK_PACKAGE_NAME}
"# The program is linked statically on purpose: one file runs on any Linux
# of its processor, whatever C library that system has, or none.
${CPACK_PACKAGE_NAME}: ${tag} [usr/bin/letter-codes]
")
    endif()
endif()

# Folders and programs 0755, everything else 0644; every time the date.
if(CMAKE_HOST_UNIX)
    letter_codes_run(chmod -R a=rX,u+w ${stage})
    letter_codes_run(find ${stage} -exec touch -h -d @${epoch} {} +)
endif()
