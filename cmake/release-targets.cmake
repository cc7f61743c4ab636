# SPDX-License-Identifier: MIT
# The table of the release's targets, cmake/release-targets.txt.
#
# letter_codes_release_targets(): sets, in the caller's scope, letter_codes_targets to the targets' names,
# and for each target T and column C, as the table's first row names it (with "_" for "-": gnu_type,
# deb_arch, ...), letter_codes_T_C; "-" in the table is "" here.
#
# letter_codes_release_target_of(VARIABLE SYSTEM PROCESSOR): VARIABLE is the target that builds for SYSTEM
# (CMAKE_SYSTEM_NAME) on PROCESSOR (CMAKE_SYSTEM_PROCESSOR, in any of its usual spellings), or "" for none.
set(letter_codes_release_targets_file "${CMAKE_CURRENT_LIST_DIR}/release-targets.txt")
include("${CMAKE_CURRENT_LIST_DIR}/processor-name.cmake")

function(letter_codes_release_targets)
    file(STRINGS "${letter_codes_release_targets_file}" rows REGEX "^[^# ]")
    # The first row names the columns; the last of them is the rest of the line, which may hold spaces.
    list(POP_FRONT rows header)
    string(REGEX MATCHALL "[^ ]+" columns "${header}")
    list(LENGTH columns count)
    math(EXPR before_last "${count} - 1")
    string(REPEAT "([^ ]+) +" ${before_last} pattern)
    set(names "")
    foreach(row IN LISTS rows)
        if(NOT row MATCHES "^${pattern}(.+)$")
            message(FATAL_ERROR "${letter_codes_release_targets_file}: a line without its ${count} columns: ${row}")
        endif()
        set(target "${CMAKE_MATCH_1}")
        list(APPEND names "${target}")
        set(index 0)
        foreach(column IN LISTS columns)
            math(EXPR index "${index} + 1")
            set(value "${CMAKE_MATCH_${index}}")
            if(value STREQUAL "-")
                set(value "")
            endif()
            string(MAKE_C_IDENTIFIER "${column}" column)
            set(letter_codes_${target}_${column} "${value}" PARENT_SCOPE)
        endforeach()
    endforeach()
    set(letter_codes_targets "${names}" PARENT_SCOPE)
endfunction()

function(letter_codes_release_target_of variable system processor)
    letter_codes_processor_name(processor "${processor}")
    string(TOLOWER "${system}-${processor}" wanted)
    letter_codes_release_targets()
    foreach(target IN LISTS letter_codes_targets)
        string(REGEX REPLACE "-.*" "" target_system "${target}")
        if(wanted STREQUAL "${target_system}-${letter_codes_${target}_processor}")
            set(${variable} "${target}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${variable} "" PARENT_SCOPE)
endfunction()
