# SPDX-License-Identifier: MIT
# letter_codes_release_date(VARIABLE COMMIT_TIME FROM): VARIABLE is the date every file of a release carries,
# in seconds since 1970: SOURCE_DATE_EPOCH when it is set, else COMMIT_TIME (FROM says whence, for the error).
# Refused, naming the value, where a package cannot hold it: a .zip's times start in 1980, and an .rpm's,
# unsigned 32-bit numbers, end in 2106, before the .zip's.
# tools/make-release runs "cmake -D LETTER_CODES_COMMIT_TIME=SECONDS -P cmake/packaging-date.cmake", which
# prints the date, or fails with the reason.
function(letter_codes_release_date variable commit_time from)
    if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
        set(date "$ENV{SOURCE_DATE_EPOCH}")
        set(from "SOURCE_DATE_EPOCH")
    else()
        set(date "${commit_time}")
    endif()
    if(NOT date MATCHES "^[0-9]+$")
        message(FATAL_ERROR "letter-codes: ${from} is \"${date}\", which is not a whole number of seconds since 1970.")
    endif()
    # Compared as text first: CMake's numbers stop at 2^63. 4294967295 is 2^32 - 1.
    string(REGEX REPLACE "^0+([0-9])" "\\1" date "${date}")
    string(LENGTH "${date}" digits)
    if(digits GREATER 10 OR date GREATER 4294967295)
        message(FATAL_ERROR "letter-codes: ${from} is ${date}, "
            "after 2106-02-07T06:28:15Z, the last time an .rpm can hold.")
    endif()
    if(date LESS 315532800)
        message(FATAL_ERROR "letter-codes: ${from} is ${date}, "
            "before 1980-01-01T00:00:00Z, the first time a .zip can hold.")
    endif()
    set(${variable} ${date} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    letter_codes_release_date(date "${LETTER_CODES_COMMIT_TIME}" "the commit time")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${date})
endif()
