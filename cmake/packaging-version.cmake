# SPDX-License-Identifier: MIT
# The version a release's files carry, from project()'s VERSION and NEWS.md's newest heading (MAINTAINING.md,
# "Package revisions"): "## VERSION (DATE)" is the release of VERSION, revision 1, named VERSION;
# "## VERSION-REVISION (DATE)", REVISION a whole number from 2 up, the same program rebuilt, named
# VERSION-REVISION. Any other newest heading is refused, naming it: one of another version (NEWS.md not yet
# written for a new project() VERSION, say), or a revision that is no such number ("1.1.0-rc-3", "1.1.0-1").
# The configure (CMakeLists.txt) and the release's scripts (tools/common.bash's release_versions) read it here.
#
# letter_codes_package_version(NEWS VERSION REVISION_VARIABLE RELEASE_VARIABLE): REVISION_VARIABLE is the
# revision (1 for the release of VERSION itself), RELEASE_VARIABLE VERSION or VERSION-REVISION.
#
# letter_codes_news_dates(NEWS NEWEST_VARIABLE EARLIER_VARIABLE): NEWEST_VARIABLE is the DATE of NEWS's newest
# heading, EARLIER_VARIABLE that of the heading below it (empty where there is none): the days that a release,
# or a package revision, is to be dated after (tools/make-release, tools/make-revision). A heading of the two
# whose DATE is not YYYY-MM-DD is refused, naming it.
#
# letter_codes_project_version(CMAKELISTS VARIABLE): VARIABLE is the VERSION of project(letter-codes ...) in
# CMAKELISTS, read as text, for a script that runs no project().
#
# As a script:
#   cmake -D LETTER_CODES_CMAKELISTS=FILE [-D LETTER_CODES_NEWS=FILE] -P cmake/packaging-version.cmake
# prints "version=VERSION" and, given NEWS, "revision=REVISION", "release=VERSION[-REVISION]",
# "newest_date=DATE" and "earlier_date=DATE" (or "earlier_date=" alone), one a line, or fails with the reason.

function(letter_codes_package_version news version revision_variable release_variable)
    file(STRINGS "${news}" heading REGEX "^## " LIMIT_COUNT 1)
    string(REGEX REPLACE "\r$" "" heading "${heading}")
    string(REGEX REPLACE "^## ([^ ]*).*" "\\1" named "${heading}")
    if(named STREQUAL version)
        set(revision 1)
        set(release "${version}")
    elseif(named MATCHES "^(.*)-([2-9]|[1-9][0-9]+)$" AND CMAKE_MATCH_1 STREQUAL version)
        set(revision "${CMAKE_MATCH_2}")
        set(release "${named}")
    else()
        message(FATAL_ERROR "letter-codes: ${news}'s newest heading, \"${heading}\", is not for project()'s "
            "version ${version}: it is to be \"## ${version} (DATE)\", or \"## ${version}-REVISION (DATE)\" for a "
            "package revision, REVISION 2 or more.")
    endif()
    set(${revision_variable} "${revision}" PARENT_SCOPE)
    set(${release_variable} "${release}" PARENT_SCOPE)
endfunction()

function(letter_codes_news_dates news newest_variable earlier_variable)
    file(STRINGS "${news}" headings REGEX "^## " LIMIT_COUNT 2)
    set(dates "")
    foreach(heading IN LISTS headings)
        string(REGEX REPLACE "\r$" "" heading "${heading}")
        if(NOT heading MATCHES "^## [^ ]+ \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
            message(FATAL_ERROR "letter-codes: ${news}'s heading \"${heading}\" is not \"## RELEASE (YYYY-MM-DD)\".")
        endif()
        list(APPEND dates "${CMAKE_MATCH_1}")
    endforeach()
    list(LENGTH dates count)
    if(count EQUAL 0)
        message(FATAL_ERROR "letter-codes: ${news} has no heading \"## RELEASE (YYYY-MM-DD)\".")
    endif()
    list(GET dates 0 newest)
    set(earlier "")
    if(count EQUAL 2)
        list(GET dates 1 earlier)
    endif()
    set(${newest_variable} "${newest}" PARENT_SCOPE)
    set(${earlier_variable} "${earlier}" PARENT_SCOPE)
endfunction()

function(letter_codes_project_version cmakelists variable)
    file(READ "${cmakelists}" text)
    if(NOT text MATCHES "\nproject\\(letter-codes[ \r\n]([^)]*[ \r\n])?VERSION[ \r\n]+([0-9.]+)")
        message(FATAL_ERROR "letter-codes: ${cmakelists} has no project(letter-codes ... VERSION ...)")
    endif()
    set(${variable} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    letter_codes_project_version("${LETTER_CODES_CMAKELISTS}" version)
    set(facts "version=${version}")
    if(DEFINED LETTER_CODES_NEWS)
        letter_codes_package_version("${LETTER_CODES_NEWS}" "${version}" revision release)
        letter_codes_news_dates("${LETTER_CODES_NEWS}" newest_date earlier_date)
        string(APPEND facts "\nrevision=${revision}\nrelease=${release}\nnewest_date=${newest_date}\nearlier_date=${earlier_date}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${facts}")
endif()
