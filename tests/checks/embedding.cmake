# SPDX-License-Identifier: MIT
# Embedding: a parent project (embedding/) takes in the work tree as host
# projects do. It stops its configure, naming the fault, when letter-codes
# touches its cache, tests, targets, packaging or version; its own tests check
# the program it built and its install. Then letter-codes' tests run, where a
# case asks for them. NAME|where they run ("-": none)|the parent's settings:
set(embedding_cases
    "packaged|-|-DPARENT_CPACK=before|-DPARENT_TESTING=CTest"
    "fetchcontent|-|-DFETCHCONTENT_SOURCE_DIR_LETTER-CODES=${letter_codes_work_tree}"
    "opted-in|.|-DPARENT_TESTING=enable_testing|-DLETTER_CODES_BUILD_TESTS=ON"
    "no-version|-|-DPARENT_VERSION=|-DPARENT_CPACK=after"
    "warn-uninitialized|.|--warn-uninitialized|--check-system-vars|-DPARENT_TESTING=enable_testing\
|-DLETTER_CODES_BUILD_TESTS=ON"
    "windows|-|-DCMAKE_TOOLCHAIN_FILE=${letter_codes_work_tree}/cmake/mingw-w64.cmake"
    "tests-without-testing|letter-codes|-DLETTER_CODES_BUILD_TESTS=ON"
    "tests-with-testing-off|letter-codes|-DPARENT_TESTING=CTest|-DBUILD_TESTING=OFF|-DLETTER_CODES_BUILD_TESTS=ON")
letter_codes_check_needs(bats bats groff groff-base make make bash bash
    x86_64-w64-mingw32-g++ g++-mingw-w64-x86-64-posix wine wine wineserver wine)
set(build_check "${CMAKE_COMMAND}" -P "${letter_codes_checks_source}/build-check.cmake" --)

foreach(entry IN LISTS embedding_cases)
    string(REPLACE "|" ";" entry "${entry}")
    list(POP_FRONT entry case tests)
    set(folder "${letter_codes_checks_dir}/embedding-${case}")
    set(steps CONFIGURE -S "${letter_codes_checks_source}/embedding" -B "${folder}/tree" -G "Unix Makefiles" ${entry})
    if(NOT case STREQUAL "fetchcontent")
        list(APPEND steps "-DPARENT_SUBDIRECTORY=${letter_codes_work_tree}")
    endif()
    # A parent that does not list letter-codes' tests is told where they run.
    if(tests STREQUAL "letter-codes")
        list(APPEND steps SHOWS "letter-codes: " "${folder}/tree/letter-codes")
        if("-DBUILD_TESTING=OFF" IN_LIST entry)
            list(APPEND steps "BUILD_TESTING")
        endif()
    endif()
    list(APPEND steps RUN "${CMAKE_COMMAND}" --build "${folder}/tree")
    set(no_flags "")
    if(case STREQUAL "windows")
        set(no_flags ${letter_codes_no_flags})
        list(APPEND steps WINE "${folder}/wine-prefix")
    endif()
    list(APPEND steps RUN "${CMAKE_CTEST_COMMAND}" --test-dir "${folder}/tree/tests" --output-on-failure)
    if(NOT tests STREQUAL "-")
        list(APPEND steps RUN "${CMAKE_CTEST_COMMAND}" --test-dir "${folder}/tree/${tests}" -R "^letter-codes-"
            --no-tests=error --output-on-failure)
    endif()
    letter_codes_add_check(embedding-${case} embedding ${no_flags} ${build_check} ${steps})
endforeach()

# Seen to fail: a "letter-codes" that breaks every rule above, whose parent
# must stop naming each fault; and the table compared with LF line ends
# where CR LF ones are due.
set(tree "${letter_codes_checks_dir}/embedding-refuses-fake/tree")
letter_codes_add_check(embedding-refuses-fake embedding ${build_check}
    CONFIGURE -S "${letter_codes_checks_source}/embedding" -B "${tree}" -G "Unix Makefiles"
        --warn-uninitialized --check-system-vars -DPARENT_VERSION= -DPARENT_CPACK=after -DLETTER_CODES_BUILD_TESTS=OFF
        "-DPARENT_SUBDIRECTORY=${letter_codes_checks_source}/embedding/fake"
    SHOWS "letter-codes: " "${tree}/letter-codes")
set_tests_properties(letter-codes-embedding-refuses-fake PROPERTIES PASS_REGULAR_EXPRESSION [[
    cache entries named for no one: BUILD_TESTING [^
]*UNNAMED_SETTING
    tests named for no one: unnamed-test
    tests the parent did not ask for: unnamed-test
    targets named for no one: Experimental .*
    the parent's CPack settings changed, now: CPACK_PACKAGE_NAME=fake
    CMAKE_PROJECT_VERSION is \[9\.9\.9\], not the parent's \[\]
    CPACK_PACKAGE_VERSION carries letter-codes' version, 9\.9\.9: 9\.9\.9
    CPACK_PACKAGE_FILE_NAME carries .*
The check failed:
  failed \(1\): [^
]*
  a warning from outside CMake's own modules: [^
]*fake/CMakeLists\.txt:[^
]*
  uninitialized variable 'FAKE_NEVER_SET'
  no line of the output holds "letter-codes: " and]])
letter_codes_add_check(embedding-table-refuses-lf embedding "${CMAKE_COMMAND}" -DLINE_ENDS=CRLF
    "-DEXPECTED=${letter_codes_work_tree}/tests/expected-table.txt"
    -P "${letter_codes_checks_source}/embedding/tests/table.cmake"
    -- "${CMAKE_COMMAND}" -E cat "${letter_codes_work_tree}/tests/expected-table.txt")
set_tests_properties(letter-codes-embedding-table-refuses-lf PROPERTIES PASS_REGULAR_EXPRESSION
    "line 1, expected: 97 \\^I 61 \\^I a\\^M\\$\nline 1, output: +97 \\^I 61 \\^I a\\$\n")

# Seen to skip: the parent's table test, in a Windows tree without its
# emulator (Wine), as letter-codes' own rule has it: skipped, saying why, and
# failed with LETTER_CODES_SKIP_IS_FAILURE on.
set(folder "${letter_codes_checks_dir}/embedding-no-emulator")
set(toolchain "${letter_codes_checks_dir}/embedding-no-emulator.cmake")
file(WRITE "${toolchain}" "include([==[${letter_codes_work_tree}/cmake/mingw-w64.cmake]==])\n"
    "unset(CMAKE_CROSSCOMPILING_EMULATOR)\n")
set(steps "")
foreach(switch IN ITEMS OFF ON)
    set(tree "${folder}/tree-${switch}")
    list(APPEND steps CONFIGURE -S "${letter_codes_checks_source}/embedding" -B "${tree}" -G "Unix Makefiles"
        "-DCMAKE_TOOLCHAIN_FILE=${toolchain}" "-DPARENT_SUBDIRECTORY=${letter_codes_work_tree}"
        -DLETTER_CODES_SKIP_IS_FAILURE=${switch})
    set(ctest "${CMAKE_CTEST_COMMAND}" --test-dir "${tree}/tests" -R "^parent-table$" --output-on-failure)
    set(reason "nothing here can run it")
    if(switch STREQUAL "OFF")
        list(APPEND steps RUN ${ctest} SHOWS "parent-table" "Skipped"
            RUN "${CMAKE_COMMAND}" -E cat "${tree}/letter-codes/letter-codes-skipped.txt"
            SHOWS "parent-table was skipped:" ${reason})
    else()
        list(APPEND steps FAILS ${ctest} SHOWS "parent-table" "Failed" SHOWS ${reason})
    endif()
endforeach()
letter_codes_add_check(embedding-no-emulator embedding ${letter_codes_no_flags} --unset=CMAKE_CROSSCOMPILING_EMULATOR
    ${build_check} ${steps})
