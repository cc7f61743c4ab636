# SPDX-License-Identifier: MIT
# What the packaging scripts that cpack runs share (packaging-generator.cmake, packaging-stage.cmake,
# packaging-archive.cmake), each of which includes this file: running a tool, and reading the components
# that the build found linked into the program (letter-codes-components.json, cmake/components.cmake). Each
# takes what it reads as arguments.
include_guard(GLOBAL)

# letter_codes_run(IN FOLDER [REMOVING PACKAGE] [OUTPUT_VARIABLE VARIABLE] RUN COMMAND...): runs COMMAND (or
# a pipe, COMMAND... COMMAND ... COMMAND...) in FOLDER, its output in VARIABLE, or fails with the tools'
# message, removing PACKAGE first where given: a package that the failed command left half written, which
# CPack would still copy out.
function(letter_codes_run)
    set(folder "")
    set(package "")
    set(output_variable "")
    while(ARGN)
        list(POP_FRONT ARGN keyword)
        if(keyword STREQUAL "RUN")
            break()
        endif()
        list(POP_FRONT ARGN value)
        if(keyword STREQUAL "IN")
            set(folder "${value}")
        elseif(keyword STREQUAL "REMOVING")
            set(package "${value}")
        elseif(keyword STREQUAL "OUTPUT_VARIABLE")
            set(output_variable "${value}")
        else()
            message(FATAL_ERROR "letter_codes_run: no such argument ${keyword}")
        endif()
    endwhile()
    if(NOT keyword STREQUAL "RUN" OR NOT ARGN OR folder STREQUAL "")
        message(FATAL_ERROR "usage: letter_codes_run(IN FOLDER [REMOVING PACKAGE] [OUTPUT_VARIABLE VARIABLE] "
            "RUN COMMAND...)")
    endif()
    execute_process(COMMAND ${ARGN} RESULTS_VARIABLE statuses OUTPUT_VARIABLE output ERROR_VARIABLE error
        WORKING_DIRECTORY "${folder}")
    if(NOT statuses MATCHES "^0(;0)*$")
        if(package)
            file(REMOVE "${package}")
        endif()
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "letter-codes: ${command} failed (${statuses}):\n${error}")
    endif()
    if(output_variable)
        set(${output_variable} "${output}" PARENT_SCOPE)
    endif()
endfunction()

# letter_codes_json_indexes(JSON KEY VARIABLE): the indexes of the array KEY of JSON, a list.
function(letter_codes_json_indexes json key variable)
    string(JSON count LENGTH "${json}" ${key})
    set(indexes "")
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(index RANGE ${last})
            list(APPEND indexes ${index})
        endforeach()
    endif()
    set(${variable} "${indexes}" PARENT_SCOPE)
endfunction()

# letter_codes_component(JSON INDEX): sets a variable in the caller's scope for each field of the component
# INDEX of JSON (letter-codes-components.json's text), named as the field: component, version, licence,
# package, package_version, source, source_version, holder.
function(letter_codes_component json index)
    letter_codes_json_indexes("${json}" "components;${index}" members)
    foreach(member IN LISTS members)
        string(JSON field MEMBER "${json}" components ${index} ${member})
        string(JSON value GET "${json}" components ${index} ${field})
        set(${field} "${value}" PARENT_SCOPE)
    endforeach()
endfunction()

# letter_codes_check_components(JSON FILE WHY): JSON, the text of FILE (letter-codes-components.json) as cpack
# read it, is that of the program's last link, or cpack stops, saying WHY.
function(letter_codes_check_components json file why)
    string(JSON map GET "${json}" map)
    string(JSON map_sha256 GET "${json}" map_sha256)
    set(linked_sha256 "")
    if(EXISTS "${map}")
        file(SHA256 "${map}" linked_sha256)
    endif()
    if(NOT linked_sha256 STREQUAL map_sha256)
        message(FATAL_ERROR "letter-codes: ${file} is not that of the program's last link, whose map is ${map}: "
            "${why}")
    endif()
endfunction()
