# SPDX-License-Identifier: MIT
# Embedding: a parent project (embedding/) takes in the work tree as host
# projects do. It stops its configure, naming the fault, when letter-codes
# touches its cache, tests, targets, packaging or version; its own tests check
# the program it built and its install. NAME|the parent's settings:
set(embedding_cases
    "packaged|-DPARENT_CPACK=before|-DPARENT_TESTING=CTest"
    "fetchcontent|-DFETCHCONTENT_SOURCE_DIR_LETTER-CODES=${letter_codes_work_tree}"
    "opted-in|-DPARENT_TESTING=enable_testing|-DLETTER_CODES_BUILD_TESTS=ON"
    "no-version|-DPARENT_VERSION=|-DPARENT_CPACK=after"
    "warn-uninitialized|--warn-uninitialized|--check-system-vars|-DPARENT_TESTING=enable_testing|-DLETTER_CODES_BUILD_TESTS=ON"
    "windows|-DCMAKE_TOOLCHAIN_FILE=${letter_codes_work_tree}/cmake/mingw-w64.cmake"
    "tests-without-testing|-DLETTER_CODES_BUILD_TESTS=ON"
    "tests-with-testing-off|-DPARENT_TESTING=CTest|-DBUILD_TESTING=OFF|-DLETTER_CODES_BUILD_TESTS=ON")
letter_codes_check_needs(bats bats groff groff-base make make bash bash
    x86_64-w64-mingw32-g++ g++-mingw-w64-x86-64-posix wine wine wineserver wine)
set(build_check "${CMAKE_COMMAND}" -P "${letter_codes_checks_source}/build-check.cmake" --)

foreach(entry IN LISTS embedding_cases)
    string(REPLACE "|" ";" entry "${entry}")
    list(POP_FRONT entry case)
    set(tree "${letter_codes_checks_dir}/embedding-${case}/tree")
    set(steps CONFIGURE -S "${letter_codes_checks_source}/embedding" -B "${tree}" -G "Unix Makefiles" ${entry})
    if(NOT case STREQUAL "fetchcontent")
        list(APPEND steps "-DPARENT_SUBDIRECTORY=${letter_codes_work_tree}")
    endif()
    # A parent that does not list letter-codes' tests is told where they run.
    if(case STREQUAL "tests-without-testing")
        list(APPEND steps SHOWS "letter-codes: " "${tree}/letter-codes")
    elseif(case STREQUAL "tests-with-testing-off")
        list(APPEND steps SHOWS "letter-codes: " "${tree}/letter-codes" "BUILD_TESTING")
    endif()
    list(APPEND steps RUN "${CMAKE_COMMAND}" --build "${tree}")
    set(no_flags "")
    if(case STREQUAL "windows")
        set(no_flags ${letter_codes_no_flags})
        list(APPEND steps WINE "${letter_codes_checks_dir}/embedding-${case}/wine-prefix")
    endif()
    # The parent's own tests; then letter-codes', where they are.
    list(APPEND steps RUN "${CMAKE_CTEST_COMMAND}" --test-dir "${tree}/tests" --output-on-failure)
    if(case MATCHES "^tests-")
        list(APPEND steps RUN "${CMAKE_CTEST_COMMAND}" --test-dir "${tree}/letter-codes" --output-on-failure
            --no-tests=error)
    elseif(case STREQUAL "opted-in" OR case STREQUAL "warn-uninitialized")
        list(APPEND steps RUN "${CMAKE_CTEST_COMMAND}" --test-dir "${tree}" --output-on-failure -R "^letter-codes-"
            --no-tests=error)
    endif()
    letter_codes_add_check(embedding-${case} embedding ${no_flags} ${build_check} ${steps})
endforeach()

# Seen to fail: a "letter-codes" that breaks every rule above, whose parent
# must stop naming each fault; and the table compared with LF line ends
# where CR LF ones are due.
set(tree "${letter_codes_checks_dir}/embedding-refuses-fake/tree")
letter_codes_add_check(embedding-refuses-fake embedding ${build_check}
    CONFIGURE -S "${letter_codes_checks_source}/embedding" -B "${tree}" -G "Unix Makefiles"
        --warn-uninitialized --check-system-vars -DPARENT_VERSION= -DLETTER_CODES_BUILD_TESTS=OFF
        "-DPARENT_SUBDIRECTORY=${letter_codes_checks_source}/embedding/fake"
    SHOWS "letter-codes: " "${tree}/letter-codes")
set_tests_properties(letter-codes-embedding-refuses-fake PROPERTIES PASS_REGULAR_EXPRESSION [[
    cache entries named for no one: BUILD_TESTING [^
]*UNNAMED_SETTING
    tests named for no one: unnamed-test
    tests the parent did not ask for: unnamed-test
    targets named for no one: Experimental .*
    the parent's CPack settings changed: CPACK_PACKAGE_NAME=fake
    CMAKE_PROJECT_VERSION is \[9\.9\.9\], not the parent's \[\].*
The check failed:
  failed \(1\): [^
]*
  a warning from outside CMake's own modules: [^
]*fake/CMakeLists\.txt:[^
]*
  uninitialized variable 'FAKE_NEVER_SET'
  no line of the output holds "letter-codes: " and]])
letter_codes_add_check(embedding-table-refuses-lf embedding "${CMAKE_COMMAND}" "-DLINE_ENDS=CR LF"
    "-DEXPECTED=${letter_codes_work_tree}/tests/expected-table.txt"
    -P "${letter_codes_checks_source}/embedding/tests/table.cmake"
    -- "${CMAKE_COMMAND}" -E cat "${letter_codes_work_tree}/tests/expected-table.txt")
set_tests_properties(letter-codes-embedding-table-refuses-lf PROPERTIES PASS_REGULAR_EXPRESSION
    "line 1, expected: 97 <TAB> 61 <TAB> a<CR><LF>\nline 1, actual: 97 <TAB> 61 <TAB> a<LF>")
