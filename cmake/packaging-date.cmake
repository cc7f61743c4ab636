# SPDX-License-Identifier: MIT
# letter_codes_release_date(VARIABLE COMMIT_TIME FROM): VARIABLE is the date every file of a release carries,
# in seconds since 1970: SOURCE_DATE_EPOCH when it is set, else COMMIT_TIME (FROM says whence, for the error).
# Refused, naming the value, outside the dates that every format of the release holds. rpmbuild drops a
# changelog entry dated before 1990, and dates the entry at noon of its day in an unsigned 32-bit number,
# which ends at 2106-02-07T06:28:15Z, so the entry of 2106-02-07 reads 1970. The rest hold more: a .zip's
# times run from 1980 to 2107, tar's and ar's further; gzip is told to write no time.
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
    # Compared as text first: CMake's numbers stop at 2^63.
    string(REGEX REPLACE "^0+([0-9])" "\\1" date "${date}")
    string(LENGTH "${date}" digits)
    if(digits GREATER 10 OR date GREATER 4294943999)
        message(FATAL_ERROR "letter-codes: ${from} is ${date}, after 2106-02-06T23:59:59Z, "
            "the last day whose .rpm changelog entry rpm can date.")
    endif()
    if(date LESS 631152000)
        message(FATAL_ERROR "letter-codes: ${from} is ${date}, before 1990-01-01T00:00:00Z, "
            "the first day of which rpm keeps a changelog entry.")
    endif()
    set(${variable} ${date} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    letter_codes_release_date(date "${LETTER_CODES_COMMIT_TIME}" "the commit time")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${date})
endif()
