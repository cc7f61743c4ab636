# SPDX-License-Identifier: MIT
# The Debian package of this system that holds a file, for cmake/components.cmake. Included, it gives
# letter_codes_dpkg_package_of; run as a script,
#
#   cmake -DFILE=FILE [-DDPKG_QUERY=DPKG-QUERY] -P package-of.cmake
#
# it prints that package's line (below), or fails, naming FILE, where no package holds it.

cmake_policy(VERSION 3.20)
# letter_codes_dpkg_package_of(FILE DPKG_QUERY VARIABLE): the line "PACKAGE:ARCH<TAB>VERSION<TAB>SOURCE<TAB>
# SOURCE-VERSION" of the package that holds FILE (an absolute name), as DPKG_QUERY (dpkg-query) knows it, or
# "" for a file of no package. It is found by the rule of package_owners in tools/common.bash: dpkg knows a
# file by the name its package gave it, so where /bin, /sbin or /lib... is a link to its /usr twin (a merged
# /usr), a file under either is asked for by both names; and a link that no package holds counts by the file
# it leads to. Of several packages (one file of several architectures), the first that dpkg names.
function(letter_codes_dpkg_package_of file dpkg_query variable)
    set(merged "")
    foreach(top IN ITEMS bin sbin lib lib32 lib64 libx32)
        if(IS_SYMLINK "/${top}")
            file(REAL_PATH "/${top}" leads_to)
            if(leads_to STREQUAL "/usr/${top}")
                list(APPEND merged "${top}")
            endif()
        endif()
    endforeach()
    file(REAL_PATH "${file}" leads_to)
    set(names "")
    foreach(name IN ITEMS "${file}" "${leads_to}")
        list(APPEND names "${name}")
        if(name MATCHES "^/usr/([^/]+)(/.+)$")
            if(CMAKE_MATCH_1 IN_LIST merged)
                list(APPEND names "/${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
            endif()
        elseif(name MATCHES "^/([^/]+)(/.+)$")
            if(CMAKE_MATCH_1 IN_LIST merged)
                list(APPEND names "/usr/${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
            endif()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    foreach(name IN LISTS names)
        execute_process(COMMAND "${dpkg_query}" -S "${name}" OUTPUT_VARIABLE lines ERROR_QUIET)
        # dpkg's line of a file: "PACKAGE[, PACKAGE...]: FILE"; its lines on a diversion name no owner.
        string(REGEX MATCH "(^|\n)([^ ,\n]+)(, [^ ,\n]+)*: /[^\n]*" line "${lines}")
        if(line)
            execute_process(COMMAND "${dpkg_query}" -W
                "-f=\${Package}:\${Architecture}\t\${Version}\t\${source:Package}\t\${source:Version}"
                "${CMAKE_MATCH_2}" OUTPUT_VARIABLE row RESULT_VARIABLE status ERROR_QUIET)
            if(status EQUAL 0 AND row)
                set(${variable} "${row}" PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
    set(${variable} "" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT DEFINED FILE)
        message(FATAL_ERROR "usage: cmake -DFILE=FILE [-DDPKG_QUERY=DPKG-QUERY] -P package-of.cmake")
    endif()
    if(NOT DPKG_QUERY)
        find_program(DPKG_QUERY dpkg-query NO_CACHE REQUIRED)
    endif()
    letter_codes_dpkg_package_of("${FILE}" "${DPKG_QUERY}" row)
    if(NOT row)
        message(FATAL_ERROR "no Debian package holds ${FILE}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${row}")
endif()
