# SPDX-License-Identifier: MIT
#   cmake -DEXPECTED=FILE -DLINE_ENDS=LF|CRLF -P table.cmake -- COMMAND...
# COMMAND must pass and print the table of FILE (with LF line ends), byte for
# byte, each line ending in LINE_ENDS; else same-table.sh, beside FILE, shows
# how it differs. The output is kept in table-output.txt in the current folder.
cmake_minimum_required(VERSION 3.20)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
    if(DEFINED command)
        list(APPEND command "${CMAKE_ARGV${index}}")
    elseif(CMAKE_ARGV${index} STREQUAL "--")
        set(command "")
    endif()
endforeach()
# Into a file: execute_process's OUTPUT_VARIABLE would drop the CR of each CR LF.
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_FILE table-output.txt)
list(JOIN command " " command)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${command} failed: ${status}")
endif()
set(option "")
if(LINE_ENDS STREQUAL "CRLF")
    set(option --crlf)
endif()
get_filename_component(tests "${EXPECTED}" DIRECTORY)
execute_process(COMMAND sh "${tests}/same-table.sh" ${option} "${EXPECTED}" table-output.txt
    RESULT_VARIABLE status OUTPUT_VARIABLE shown)
if(NOT status EQUAL 0)
    message("${shown}")
    message(FATAL_ERROR "${command} does not print the table of ${EXPECTED} with ${LINE_ENDS} line ends (above).")
endif()
