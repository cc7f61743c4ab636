# SPDX-License-Identifier: MIT
# What a static Linux program (LETTER_CODES_STATIC) or a MinGW one holds besides its own code. The program's
# link writes its map, letter-codes.map; a build step after each link runs this file as a script (cmake -P),
# which traces the archives and start files of that map to their Debian packages (a sysroot's by
# SYSROOT/letter-codes-sysroot.txt, the system's by dpkg-query) and writes what it found once, in
# PROJECT_BINARY_DIR/letter-codes-components.json, for packaging (cmake/packaging-generator.cmake, at cpack
# time) and tools/release-record:
#   components     a component an object: component, version (upstream), licence (SPDX), package
#                  (Debian's, PACKAGE:ARCH), package_version, source (Debian's source package), source_version,
#                  holder (its copyright holders, by its source package in cmake/component-holders.txt)
#   bundled        the folder letter-codes-bundled/, which holds a note on them (COMPONENTS), their Debian
#                  copyright files (COMPONENT.copyright) and licence texts
#   bundled_files  the names of those files
#   linked_files   the archives and start files the program was linked from, resolved and sorted
#   map, map_sha256  the map they were read from and its SHA-256, by which packaging tells a stale file
#   compiler, linker, strip, cmake_root, source_dir, sysroot
#                  what built the program, from where, for the build record
# Included by CMakeLists.txt, it adds that step, which the target letter-codes-components runs with "all".

# letter_codes_linked_files(MAP VARIABLE): the archives and start files that the link in MAP (GNU ld's -Map)
# took something from, resolved and sorted.
function(letter_codes_linked_files map variable)
    file(STRINGS "${map}" lines REGEX "^(/.*\\.a\\(|LOAD /.*\\.o$)")
    set(files "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^LOAD " "" file "${line}")
        string(REGEX REPLACE "(\\.a)\\([^/]*$" "\\1" file "${file}")
        # With -flto, the program's own code comes from temporary objects, gone by now.
        if(EXISTS "${file}")
            file(REAL_PATH "${file}" file)
            list(APPEND files "${file}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES files)
    list(SORT files)
    set(${variable} "${files}" PARENT_SCOPE)
endfunction()

# At configure time: the link writes its map, and the build step runs this file on it.
if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(letter_codes_components_file "${PROJECT_BINARY_DIR}/letter-codes-components.json")
    file(REMOVE_RECURSE "${PROJECT_BINARY_DIR}/letter-codes-bundled" "${letter_codes_components_file}")
    if(NOT letter_codes_is_top_level OR NOT (MINGW OR (LETTER_CODES_STATIC AND CMAKE_SYSTEM_NAME STREQUAL "Linux")))
        set(letter_codes_components_file "")
        return()
    endif()
    find_program(LETTER_CODES_DPKG_QUERY dpkg-query)
    if(NOT LETTER_CODES_DPKG_QUERY)
        message(STATUS "letter-codes: without dpkg-query, the libraries linked into the program are not declared")
        set(letter_codes_components_file "")
        return()
    endif()
    # The link runs in the build folder, whose path a link option could not always hold (a "$" in it).
    target_link_options(letter-codes PRIVATE "LINKER:-Map=letter-codes.map")
    # What the step needs of the configure, by the same names; one not set is passed empty.
    set(passed "")
    foreach(name IN ITEMS CMAKE_SYSROOT CMAKE_CXX_COMPILER CMAKE_LINKER CMAKE_STRIP LETTER_CODES_DPKG_QUERY
            letter_codes_package_version PROJECT_SOURCE_DIR PROJECT_HOMEPAGE_URL letter_codes_toolchain_file)
        set(value "")
        if(DEFINED ${name})
            set(value "${${name}}")
        endif()
        list(APPEND passed "-D${name}=${value}")
    endforeach()
    add_custom_command(OUTPUT "${letter_codes_components_file}" VERBATIM
        COMMAND "${CMAKE_COMMAND}" "-Dmap=${PROJECT_BINARY_DIR}/letter-codes.map"
            "-Dcomponents_file=${letter_codes_components_file}" ${passed} -P "${CMAKE_CURRENT_LIST_FILE}"
        DEPENDS letter-codes "${CMAKE_CURRENT_LIST_FILE}" "${CMAKE_CURRENT_LIST_DIR}/package-of.cmake"
            "${CMAKE_CURRENT_LIST_DIR}/component-holders.txt"
        COMMENT "Finding the libraries linked into letter-codes")
    add_custom_target(letter-codes-components ALL DEPENDS "${letter_codes_components_file}")
    return()
endif()

# letter_codes_json_string(VALUE VARIABLE): VALUE as a JSON string.
function(letter_codes_json_string value variable)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    set(${variable} "\"${value}\"" PARENT_SCOPE)
endfunction()

# letter_codes_json_strings(LIST VARIABLE): the items of LIST as a JSON array of strings.
function(letter_codes_json_strings items variable)
    set(array "")
    foreach(item IN LISTS items)
        letter_codes_json_string("${item}" item)
        list(APPEND array "${item}")
    endforeach()
    list(JOIN array ", " array)
    set(${variable} "[${array}]" PARENT_SCOPE)
endfunction()

# The names of a component's fields, in the order its tab-separated line below holds them.
set(letter_codes_component_fields component version licence package package_version source source_version holder)

# letter_codes_read_component(LINE): sets a variable of each field's name to that field of the component LINE.
function(letter_codes_read_component line)
    string(REPLACE "\t" ";" values "${line}")
    foreach(field value IN ZIP_LISTS letter_codes_component_fields values)
        set(${field} "${value}" PARENT_SCOPE)
    endforeach()
endfunction()
cmake_path(GET components_file PARENT_PATH letter_codes_bundled)
cmake_path(APPEND letter_codes_bundled letter-codes-bundled)

# letter_codes_sysroot_package(SYSROOT REGEX VARIABLE): the line, "PACKAGE:ARCH<TAB>VERSION<TAB>SOURCE<TAB>
# SOURCE-VERSION", of the first package of SYSROOT (tools/make-sysroot) whose name matches REGEX, or "": read from
# SYSROOT/letter-codes-sysroot.txt by the names its header line gives its tab-separated columns.
function(letter_codes_sysroot_package sysroot regex variable)
    set(table "${sysroot}/letter-codes-sysroot.txt")
    file(STRINGS "${table}" rows)
    list(POP_FRONT rows header)
    string(REPLACE "\t" ";" header "${header}")
    set(wanted package version source source-version)
    foreach(column IN LISTS wanted)
        list(FIND header "${column}" index_${column})
        if(index_${column} LESS 0)
            message(FATAL_ERROR "letter-codes: ${table} has no column ${column}")
        endif()
    endforeach()
    foreach(row IN LISTS rows)
        string(REPLACE "\t" ";" fields "${row}")
        list(GET fields ${index_package} package)
        if(package MATCHES "${regex}")
            set(line "")
            foreach(column IN LISTS wanted)
                list(GET fields ${index_${column}} value)
                list(APPEND line "${value}")
            endforeach()
            list(JOIN line "\t" line)
            set(${variable} "${line}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${variable} "" PARENT_SCOPE)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/package-of.cmake")

# letter_codes_package_of(FILE VARIABLE): the line of FILE's Debian package, as the sysroot's file has it, or
# for a file of this system as dpkg knows it (cmake/package-of.cmake).
function(letter_codes_package_of file variable)
    set(in_sysroot FALSE)
    if(CMAKE_SYSROOT)
        file(REAL_PATH "${CMAKE_SYSROOT}" sysroot)
        cmake_path(IS_PREFIX sysroot "${file}" NORMALIZE in_sysroot)
    endif()
    if(in_sysroot)
        # libc6-dev:ARCH, or where apt has no such architecture the cross toolchain's libc6-dev-ARCH-cross:all.
        letter_codes_sysroot_package("${CMAKE_SYSROOT}" "^libc6-dev(-[a-z0-9]+-cross)?:" row)
        if(NOT row)
            message(FATAL_ERROR "letter-codes: ${CMAKE_SYSROOT}/letter-codes-sysroot.txt names no libc6-dev")
        endif()
    else()
        letter_codes_dpkg_package_of("${file}" "${LETTER_CODES_DPKG_QUERY}" row)
        if(NOT row)
            message(FATAL_ERROR "letter-codes: no Debian package holds ${file}, which the program links")
        endif()
    endif()
    set(${variable} "${row}" PARENT_SCOPE)
endfunction()

# letter_codes_holder_of(SOURCE VARIABLE): the copyright holders of what the Debian source package SOURCE gives,
# as cmake/component-holders.txt names them by its columns source and holder; stops where it names none.
function(letter_codes_holder_of source variable)
    set(table "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/component-holders.txt")
    file(STRINGS "${table}" rows REGEX "^[^# ]")
    # The first row names the columns; the last of them is the rest of the line, which may hold spaces.
    list(POP_FRONT rows header)
    string(REGEX MATCHALL "[^ ]+" columns "${header}")
    list(FIND columns source source_index)
    list(FIND columns holder holder_index)
    list(LENGTH columns count)
    math(EXPR last "${count} - 1")
    if(source_index LESS 0 OR NOT holder_index EQUAL last)
        message(FATAL_ERROR "letter-codes: ${table} has no column source, or holder is not its last")
    endif()
    string(REPEAT "([^ ]+) +" ${last} pattern)
    math(EXPR source_index "${source_index} + 1")
    foreach(row IN LISTS rows)
        if(NOT row MATCHES "^${pattern}(.+)$")
            message(FATAL_ERROR "letter-codes: ${table}: a line without its ${count} columns: ${row}")
        endif()
        set(sources "${CMAKE_MATCH_${source_index}}")
        set(holder "${CMAKE_MATCH_${count}}")
        if(source MATCHES "^(${sources})$")
            set(${variable} "${holder}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "letter-codes: no copyright holder of the source package ${source}, which the program "
        "links, is in ${table}: add its row, from its Debian copyright file")
endfunction()

# letter_codes_source_note(NOTE): appends to the variable NOTE, for each component under a copyleft licence
# (the LGPL's), where its source is in the release and how to link the program again with a changed copy; and
# why the GCC runtime's needs none. Reads the component lines of the caller's "lines".
function(letter_codes_source_note variable)
    set(note "${${variable}}")
    set(toolchain "")
    if(letter_codes_toolchain_file)
        set(toolchain "${letter_codes_toolchain_file}")
        cmake_path(IS_ABSOLUTE toolchain absolute)
        if(absolute)
            file(RELATIVE_PATH toolchain "${PROJECT_SOURCE_DIR}" "${toolchain}")
        endif()
        set(toolchain " -DCMAKE_TOOLCHAIN_FILE=${toolchain}")
    endif()
    set(release "letter-codes-${letter_codes_package_version}")
    foreach(line IN LISTS lines)
        letter_codes_read_component("${line}")
        string(REGEX REPLACE "^[0-9]+:" "" plain_version "${source_version}")
        if(licence MATCHES "^LGPL-")
            # Said of the release by its name, for a reader who holds this one file of it.
            string(APPEND note "\nThe source of ${component}, Debian's source package ${source} ${source_version}, is "
                "in the\nletter-codes release ${letter_codes_package_version} (${release}), as "
                "${source}_${plain_version}.dsc\nand the files it names, all listed in the release's SHA256SUMS; in "
                "that\nrelease's apt repository (${PROJECT_HOMEPAGE_URL}/apt), whose deb-src index\n"
                "gives them to apt-get source ${source}=${source_version}; and beside its rpm repository\n"
                "(${PROJECT_HOMEPAGE_URL}/rpm), in sources/. dpkg-source -x unpacks them.\n\n"
                "To link the program again with a changed ${component}: build it from that source\n"
                "(dpkg-buildpackage), unpack the libc6-dev and libc6 it makes, with the\n"
                "linux-libc-dev that the build record names, into a folder, SYSROOT, as\n"
                "tools/make-sysroot does, and in ${release}/,\n"
                "unpacked from the release's ${release}.tar.gz, run\n"
                "  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release${toolchain}\n"
                "    -DLETTER_CODES_STATIC=ON -DCMAKE_SYSROOT=SYSROOT\n  cmake --build build\n"
                "The release's build record, ${release}.buildinfo, names the compiler,\n"
                "binutils and every other package that made this program, at their versions.\n")
        elseif(licence MATCHES "GCC-exception")
            string(APPEND note "\n${component} is under the GPL with the GCC Runtime Library Exception, which lets\n"
                "a program compiled by GCC carry it under terms of the program's own choice,\n"
                "without its source (Debian's source package ${source} ${source_version}).\n")
        endif()
    endforeach()
    set(${variable} "${note}" PARENT_SCOPE)
endfunction()

# letter_codes_write_components(): the folder and the file, from the map.
function(letter_codes_write_components)
    file(REMOVE_RECURSE "${letter_codes_bundled}" "${components_file}")
    letter_codes_linked_files("${map}" files)
    set(lines "")
    set(gcc_licence "GPL-3.0-or-later WITH GCC-exception-3.1")
    foreach(file IN LISTS files)
        letter_codes_package_of("${file}" row)
        string(REGEX REPLACE "\t.*" "" package "${row}")
        string(REGEX REPLACE "^[^\t]*\t([0-9]+:)?([^\t]*)-[^\t-]*\t.*" "\\2" version "${row}")
        get_filename_component(name "${file}" NAME)
        if(row MATCHES "\tgcc[^\t]*\t" AND name MATCHES "^lib(std|sup)c\\+\\+")
            set(component "libstdc++\t${version}\t${gcc_licence}")
        elseif(row MATCHES "\tgcc[^\t]*\t" AND name MATCHES "^libssp")
            # The stack protector's runtime, where the C library has none (MinGW-w64).
            set(component "libssp\t${version}\t${gcc_licence}")
        elseif(row MATCHES "\tgcc[^\t]*\t")
            set(component "libgcc\t${version}\t${gcc_licence}")
        elseif(row MATCHES "\tmingw-w64\t" AND NOT name MATCHES "pthread")
            # What the link map shows of it: crt/ (public domain), misc/ and the import libraries (ZPL-2.1),
            # gdtoa/ (Lucent's) and the printf of stdio/ (Keith Marshall's).
            set(component "mingw-w64-crt\t${version}\tZPL-2.1 AND LicenseRef-public-domain")
            string(APPEND component " AND LicenseRef-Lucent AND LicenseRef-Keith-Marshall")
        elseif(package MATCHES "^libc6-dev")
            set(component "glibc\t${version}\tLGPL-2.1-or-later")
        else()
            message(FATAL_ERROR "letter-codes: no licence is known for ${file}, from ${package}, "
                "which the program links")
        endif()
        list(APPEND lines "${component}\t${row}")
    endforeach()
    list(REMOVE_DUPLICATES lines)
    list(SORT lines)
    # Each with its copyright holders, by its source package.
    set(held "")
    foreach(line IN LISTS lines)
        letter_codes_read_component("${line}")
        letter_codes_holder_of("${source}" holder)
        list(APPEND held "${line}\t${holder}")
    endforeach()
    set(lines "${held}")

    # The note, each component's copyright file as Debian ships it, and the texts of the licences.
    set(note "This program is linked statically. Besides its own code (MIT, see LICENSE) it holds:\n")
    set(copies "")
    foreach(line IN LISTS lines)
        letter_codes_read_component("${line}")
        string(APPEND note "\n  ${component} ${version}, ${licence}\n    Copyright ${holder}\n    from Debian's "
            "${package} ${package_version}, of the source package ${source} ${source_version}\n")
        string(REGEX REPLACE ":.*" "" package "${package}")
        set(copyright "/usr/share/doc/${package}/copyright")
        if(CMAKE_SYSROOT)
            if(EXISTS "${CMAKE_SYSROOT}${copyright}")
                set(copyright "${CMAKE_SYSROOT}${copyright}")
            endif()
        endif()
        if(NOT EXISTS "${copyright}")
            message(FATAL_ERROR "letter-codes: no copyright file of ${package}, which the program links")
        endif()
        configure_file("${copyright}" "${letter_codes_bundled}/${component}.copyright" COPYONLY)
        list(APPEND copies "${component}.copyright")
        if(licence MATCHES "GCC-exception-3.1")
            file(READ "${copyright}" text)
            string(REGEX MATCH "GCC RUNTIME LIBRARY EXCEPTION\n.*of the license of GCC\\.\n" text "${text}")
            file(WRITE "${letter_codes_bundled}/GCC-exception-3.1" "${text}")
        endif()
    endforeach()
    set(texts "")
    foreach(text IN ITEMS LGPL-2.1 GPL-3)
        if(note MATCHES " ${text}(\\.0)?-or-later")
            configure_file("/usr/share/common-licenses/${text}" "${letter_codes_bundled}/${text}" COPYONLY)
            list(APPEND texts ${text})
        endif()
    endforeach()
    if(EXISTS "${letter_codes_bundled}/GCC-exception-3.1")
        list(APPEND texts GCC-exception-3.1)
    endif()
    list(REMOVE_DUPLICATES copies)
    list(JOIN copies ", " copies_named)
    list(JOIN texts ", " texts_named)
    string(APPEND note "\nTheir copyright notices are in ${copies_named}, as Debian ships them;\nthe texts of "
        "their licences in ${texts_named}, or else in those files.\n"
        "Their sources are the Debian source packages named above.\n")
    letter_codes_source_note(note)
    file(WRITE "${letter_codes_bundled}/COMPONENTS" "${note}")

    # The file, written last: a step that failed leaves none, and runs again.
    set(json "{\"components\": []}")
    set(index 0)
    foreach(line IN LISTS lines)
        letter_codes_read_component("${line}")
        set(object "{}")
        foreach(field IN LISTS letter_codes_component_fields)
            letter_codes_json_string("${${field}}" value)
            string(JSON object SET "${object}" ${field} "${value}")
        endforeach()
        string(JSON json SET "${json}" components ${index} "${object}")
        math(EXPR index "${index} + 1")
    endforeach()
    set(bundled_files COMPONENTS ${copies} ${texts})
    letter_codes_json_strings("${bundled_files}" bundled_files)
    string(JSON json SET "${json}" bundled_files "${bundled_files}")
    letter_codes_json_strings("${files}" linked_files)
    string(JSON json SET "${json}" linked_files "${linked_files}")
    file(SHA256 "${map}" map_sha256)
    set(names bundled map map_sha256 compiler linker strip cmake_root source_dir sysroot)
    set(values "${letter_codes_bundled}" "${map}" "${map_sha256}" "${CMAKE_CXX_COMPILER}" "${CMAKE_LINKER}"
        "${CMAKE_STRIP}" "${CMAKE_ROOT}" "${PROJECT_SOURCE_DIR}" "${CMAKE_SYSROOT}")
    foreach(name value IN ZIP_LISTS names values)
        letter_codes_json_string("${value}" value)
        string(JSON json SET "${json}" ${name} "${value}")
    endforeach()
    file(WRITE "${components_file}" "${json}\n")
endfunction()
letter_codes_write_components()
