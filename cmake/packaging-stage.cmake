# SPDX-License-Identifier: MIT
# Run by cpack on its staged tree before it packs it (CPACK_PRE_BUILD_SCRIPTS): adds what the packages carry
# (for a .deb or an .rpm a compressed manual page, for a .deb its copyright file, changelog and lintian
# overrides, for a program that bundles libraries what it says of them), then gives every file the modes and
# the time that the package records, whatever the builder's umask and clock.
cmake_policy(VERSION 3.20)
include(${CPACK_LETTER_CODES_MODULE_DIR}/packaging-shared.cmake)
set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
set(prefix ${stage}${CPACK_PACKAGING_INSTALL_PREFIX})
set(docdir ${prefix}/share/doc/${CPACK_PACKAGE_NAME})
set(ENV{LC_ALL} C)
unset(ENV{GZIP})
# The libraries named are still those of the program, which cpack's own build may have linked again.
if(CPACK_LETTER_CODES_COMPONENTS_JSON)
    letter_codes_check_components("${CPACK_LETTER_CODES_COMPONENTS_JSON}" "${CPACK_LETTER_CODES_COMPONENTS_FILE}"
        "cpack's own build linked the program again after cpack had read it: run cpack again.")
endif()

if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
    letter_codes_run(IN ${stage} RUN ${CPACK_LETTER_CODES_GZIP} -9n ${prefix}/share/man/man1/letter-codes.1)
endif()

# LICENSE (taken from the source, as the install may have left it out: LETTER_CODES_INSTALL_LICENSE), the
# note on the bundled libraries and their licence texts (which the build wrote, cmake/components.cmake) go
# with the documents, or for an .rpm in the folder of licences; a .deb says it all in its copyright file.
set(bundled ${CPACK_LETTER_CODES_BUNDLED_FILES})
list(TRANSFORM bundled PREPEND "${CPACK_LETTER_CODES_BUNDLED}/")
list(PREPEND bundled ${CPACK_RESOURCE_FILE_LICENSE})
if(CPACK_GENERATOR STREQUAL "RPM")
    set(licences "${prefix}/share/licenses/${CPACK_PACKAGE_NAME}")
    file(MAKE_DIRECTORY "${licences}")
    file(REMOVE "${docdir}/LICENSE")
    file(COPY ${bundled} DESTINATION "${licences}")
elseif(NOT CPACK_GENERATOR STREQUAL "DEB")
    file(COPY ${bundled} DESTINATION "${stage}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_LETTER_CODES_DOCDIR}")
endif()

# letter_codes_dep5(TEXT VARIABLE): TEXT as the lines of a field in Debian's copyright format: each
# indented by one space, "." for an empty one.
function(letter_codes_dep5 text variable)
    string(REGEX REPLACE "\n+$" "" text "${text}")
    string(REPLACE "\n" "\n " text " ${text}")
    # Twice: one pass leaves every second of several empty lines.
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
    foreach(index IN LISTS CPACK_LETTER_CODES_COMPONENT_INDEXES)
        set(holder "")
        letter_codes_component("${CPACK_LETTER_CODES_COMPONENTS_JSON}" ${index})
        if(NOT holder)
            message(FATAL_ERROR "letter-codes: ${CPACK_LETTER_CODES_COMPONENTS_FILE} names no copyright holder of "
                "${component}: build the tree again (cmake --build) before packing it.")
        endif()
        string(REGEX REPLACE "(\\.0)?-or-later" "+" name "${licence}")
        string(REGEX REPLACE " WITH (.*)" " with \\1 exception" name "${name}")
        # The component's own notices: Debian's copyright file of the package it came from, as it is.
        file(READ "${CPACK_LETTER_CODES_BUNDLED}/${component}.copyright" notices)
        letter_codes_dep5("${notices}" notices)
        string(APPEND files "\nFiles: ${component}/*\nCopyright: ${holder}\n"
            "License: ${name}\nComment: ${component} ${version}, linked into usr/bin/letter-codes, from\n"
            " Debian's ${package} ${package_version},\n of the source package ${source} ${source_version}.\n"
            " Its own notices follow, as Debian's copyright file of ${package} has them.\n .\n${notices}")
        if(NOT licences MATCHES "License: ${name}\n" AND licence MATCHES "^(L?GPL)-([0-9]+(\\.[1-9])?)(\\.0)?-")
            set(kind General)
            if(CMAKE_MATCH_1 STREQUAL "LGPL")
                set(kind "Lesser General")
            endif()
            string(CONCAT text "This library is free software, under the GNU ${kind} Public License\nas "
                "published by the Free Software Foundation, version ${CMAKE_MATCH_2} or\n(at your option) any "
                "later version.\n\nOn Debian systems, the complete text of that licence is in\n"
                "/usr/share/common-licenses/${CMAKE_MATCH_1}-${CMAKE_MATCH_2}.\n")
            if(licence MATCHES "GCC-exception-3.1")
                file(READ "${CPACK_LETTER_CODES_BUNDLED}/GCC-exception-3.1" exception)
                string(APPEND text "\n${exception}")
            endif()
            letter_codes_dep5("${text}" text)
            string(APPEND licences "\nLicense: ${name}\n${text}")
        endif()
    endforeach()
    # The note on the bundled libraries, which other packages carry as COMPONENTS: where their source is, and
    # how to link the program again with another C library.
    set(note "")
    if("COMPONENTS" IN_LIST CPACK_LETTER_CODES_BUNDLED_FILES)
        file(READ "${CPACK_LETTER_CODES_BUNDLED}/COMPONENTS" note)
        letter_codes_dep5("${note}" note)
        set(note "Comment:\n${note}")
    endif()
    file(WRITE ${docdir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}
${note}
Files: *
Copyright: ${copyright}
License: Expat
${files}
${licences}")
    file(REMOVE ${docdir}/LICENSE)

    # The changelog, in Debian's format: a version with a revision is not a native package's, whose
    # changelog Debian names changelog.Debian.
    set(changelog ${docdir}/changelog)
    if(CPACK_DEBIAN_PACKAGE_RELEASE)
        string(APPEND changelog .Debian)
    endif()
    file(WRITE ${changelog}
"${CPACK_PACKAGE_NAME} (${CPACK_LETTER_CODES_PACKAGE_VERSION}) unstable; urgency=medium

  * ${CPACK_LETTER_CODES_CHANGE}

 -- ${CPACK_PACKAGE_CONTACT}  ${CPACK_LETTER_CODES_DEB_DATE}
")
    letter_codes_run(IN ${stage} RUN ${CPACK_LETTER_CODES_GZIP} -9n ${changelog})

    if(CPACK_LETTER_CODES_LINTIAN_TAG)
        file(WRITE ${prefix}/share/lintian/overrides/${CPACK_PACKAGE_NAME}
"# The program is linked statically on purpose: one file runs on any Linux
# of its processor, whatever C library that system has, or none.
${CPACK_PACKAGE_NAME}: ${CPACK_LETTER_CODES_LINTIAN_TAG} [usr/bin/letter-codes]
")
    endif()
endif()

# The Windows program, signed when the release is (tools/make-release, tools/sign-windows), before it is packed.
if(CPACK_LETTER_CODES_SIGN)
    file(GLOB_RECURSE programs "${stage}/*.exe")
    foreach(program IN LISTS programs)
        letter_codes_run(IN ${stage} RUN ${CPACK_LETTER_CODES_SIGN} ${program})
    endforeach()
endif()

# Folders and programs 0755, everything else 0644; every time the date (touch -t, which BSD's touch takes too,
# in UTC: the cpack run's TZ, and SOURCE_DATE_EPOCH's date). A .zip holds times in steps of two seconds, and
# zip would take an odd second up to the next even one: there the date is rounded down to an even second,
# never later than the release's.
if(CMAKE_HOST_UNIX)
    letter_codes_run(IN ${stage} RUN chmod -R a=rX,u+w ${stage})
    if(CPACK_GENERATOR STREQUAL "ZIP")
        math(EXPR even "${CPACK_LETTER_CODES_EPOCH} / 2 * 2")
        set(ENV{SOURCE_DATE_EPOCH} ${even})
    endif()
    string(TIMESTAMP stamp "%Y%m%d%H%M.%S" UTC)
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_LETTER_CODES_EPOCH})
    letter_codes_run(IN ${stage} RUN find ${stage} -exec touch -h -t ${stamp} {} +)
endif()
