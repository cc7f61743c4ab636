# SPDX-License-Identifier: MIT
# Run by cpack once it has installed the files into its staging folder,
# before it packs them (CPACK_PRE_BUILD_SCRIPTS). Gives every staged file
# the modes and the time that the package records, whatever the builder's
# umask and clock; then, for a .deb or an .rpm, adds what those packages
# carry: a compressed manual page, and for a .deb its copyright file,
# changelog and lintian overrides; for every package of a program that
# bundles libraries, what it says of them.
# cpack runs this as a script, with no policies set.
cmake_policy(VERSION 3.20)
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

# A program that bundles libraries (cmake/components.cmake) carries the note on them and the texts of their
# licences among its documents; a .deb says the same in its copyright file. An .rpm keeps LICENSE and those
# in the folder of licences (cmake/packaging.cmake).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    foreach(file IN LISTS CPACK_LETTER_CODES_BUNDLED_FILES)
        file(COPY "${CPACK_LETTER_CODES_BUNDLED}/${file}"
            DESTINATION "${stage}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_LETTER_CODES_DOCDIR}")
    endforeach()
endif()
if(CPACK_GENERATOR STREQUAL "RPM")
    set(licences "${prefix}/share/licenses/${CPACK_PACKAGE_NAME}")
    file(MAKE_DIRECTORY "${licences}")
    foreach(file IN ITEMS LICENSE ${CPACK_LETTER_CODES_BUNDLED_FILES})
        file(RENAME "${docdir}/${file}" "${licences}/${file}")
    endforeach()
endif()

# letter_codes_dep5(TEXT VARIABLE): TEXT as the lines of a field in Debian's copyright format: each
# indented by one space, "." for an empty one.
function(letter_codes_dep5 text variable)
    string(REGEX REPLACE "\n+$" "" text "${text}")
    string(REPLACE "\n" "\n " text " ${text}")
    string(REGEX REPLACE "\n [ \t]*\n" "\n .\n" text "${text}")
    string(REGEX REPLACE "\n [ \t]*\n" "\n .\n" text "${text}")
    set(${variable} "${text}\n" PARENT_SCOPE)
endfunction()

if(CPACK_GENERATOR STREQUAL "DEB")
    # The copyright file, in Debian's machine-readable format: LICENSE's text after its title and copyright
    # line, and a paragraph for each library linked into the program, whose licence text is Debian's own.
    file(READ ${CPACK_RESOURCE_FILE_LICENSE} licence)
    string(REGEX MATCH "Copyright (\\([cC]\\) )?([^\n]*)" copyright "${licence}")
    set(copyright "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "^MIT License\n+Copyright [^\n]*\n+" "" licence "${licence}")
    letter_codes_dep5("${licence}" licence)
    set(files "")
    set(licences "License: Expat\n${licence}")
    foreach(line IN LISTS CPACK_LETTER_CODES_COMPONENTS)
        string(REPLACE "\t" ";" f "${line}")
        list(GET f 2 spdx)
        string(REGEX REPLACE "(\\.0)?-or-later" "+" name "${spdx}")
        string(REGEX REPLACE " WITH (.*)" " with \\1 exception" name "${name}")
        list(GET f 0 component)
        list(GET f 1 version)
        list(GET f 3 package)
        list(GET f 4 package_version)
        list(GET f 5 source)
        list(GET f 6 source_version)
        string(APPEND files "\nFiles: ${component}/*\nCopyright: Free Software Foundation, Inc. and others\n"
            "License: ${name}\nComment: ${component} ${version}, linked into usr/bin/letter-codes, from\n"
            " Debian's ${package} ${package_version},\n of the source package ${source} ${source_version}.\n")
        if(NOT licences MATCHES "License: ${name}\n" AND spdx MATCHES "^(L?GPL)-([0-9]+(\\.[1-9])?)(\\.0)?-")
            set(kind General)
            if(CMAKE_MATCH_1 STREQUAL "LGPL")
                set(kind "Lesser General")
            endif()
            string(CONCAT text "This library is free software, under the GNU ${kind} Public License\nas "
                "published by the Free Software Foundation, version ${CMAKE_MATCH_2} or\n(at your option) any "
                "later version.\n\nOn Debian systems, the complete text of that licence is in\n"
                "/usr/share/common-licenses/${CMAKE_MATCH_1}-${CMAKE_MATCH_2}.\n")
            if(spdx MATCHES "GCC-exception-3.1")
                file(READ "${CPACK_LETTER_CODES_BUNDLED}/GCC-exception-3.1" exception)
                string(APPEND text "\n${exception}")
            endif()
            letter_codes_dep5("${text}" text)
            string(APPEND licences "\nLicense: ${name}\n${text}")
        endif()
    endforeach()
    letter_codes_write(${docdir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${copyright}
License: Expat
${files}
${licences}")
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
    # touch -t, which BSD's touch (macOS) takes too, in UTC: the cpack run's
    # TZ, and SOURCE_DATE_EPOCH's date.
    string(TIMESTAMP stamp "%Y%m%d%H%M.%S" UTC)
    letter_codes_run(find ${stage} -exec touch -h -t ${stamp} {} +)
endif()
