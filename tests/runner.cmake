# SPDX-License-Identifier: MIT
# How a tree runs the program it builds, and the rule for a test of it that
# cannot run here: letter-codes' own tests use it, and so may a host project's
# tests of the program (include this file).
#
# A test that cannot run here exits 77, which CTest reports as skipped but
# shows no output of. skip-note.sh adds what such a test printed to the file
# of notes named by letter_codes_skip_notes, which letter-codes' ctest prints
# after the tests. With LETTER_CODES_SKIP_IS_FAILURE a skip fails instead,
# and so does each case of the suite that would be skipped.
set(letter_codes_skip_notes "${letter-codes_BINARY_DIR}/letter-codes-skipped.txt")
set(letter_codes_skip_note_script "${CMAKE_CURRENT_LIST_DIR}/skip-note.sh")
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/processor-name.cmake")

# letter_codes_runner(RUN REASON): can this machine run the programs this
# tree builds, and how? RUN: the command to put before a program,
# CMAKE_CROSSCOMPILING_EMULATOR (empty where a program runs as it is);
# REASON: empty where something here can run it, else why nothing can: no
# emulator, or one that is named but not installed (qemu-user's, on a
# machine without it). A toolchain file for this very system and processor
# is no cross build, whatever CMake calls it. Wine is looked for each time
# the tests run, by cmake/wine-run.sh, which skips them without it.
function(letter_codes_runner run reason)
    set(emulator "")
    if(DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
        set(emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
    endif()
    set(${run} "${emulator}" PARENT_SCOPE)
    set(${reason} "" PARENT_SCOPE)
    if(emulator)
        list(GET emulator 0 program)
        # Looked for afresh at each configure: a cached miss would outlive installing it.
        unset(letter_codes_emulator_found CACHE)
        find_program(letter_codes_emulator_found "${program}")
        set(found "${letter_codes_emulator_found}")
        unset(letter_codes_emulator_found CACHE)
        if(NOT found)
            set(package "the package that has ${program}")
            if(program MATCHES "^qemu-")
                set(package qemu-user)
            endif()
            string(CONCAT because "the program is built for ${CMAKE_SYSTEM_NAME} on ${CMAKE_SYSTEM_PROCESSOR}, "
                "and its emulator, ${program}, is not installed here: install it "
                "(on Debian and Ubuntu: apt-get install ${package}) and configure again")
            set(${reason} "${because}" PARENT_SCOPE)
        endif()
    endif()
    if(NOT CMAKE_CROSSCOMPILING OR emulator)
        return()
    endif()
    set(target_processor ${CMAKE_SYSTEM_PROCESSOR})
    set(host_processor ${CMAKE_HOST_SYSTEM_PROCESSOR})
    foreach(processor IN ITEMS target_processor host_processor)
        letter_codes_processor_name(${processor} "${${processor}}")
    endforeach()
    if(NOT CMAKE_SYSTEM_NAME STREQUAL CMAKE_HOST_SYSTEM_NAME OR NOT target_processor STREQUAL host_processor)
        string(CONCAT because "the program is built for ${CMAKE_SYSTEM_NAME} on ${CMAKE_SYSTEM_PROCESSOR}, "
            "and nothing here can run it: set CMAKE_CROSSCOMPILING_EMULATOR and configure again")
        set(${reason} "${because}" PARENT_SCOPE)
    endif()
endfunction()

# letter_codes_skip_rule(NAME): the test NAME is skipped where it exits 77,
# and fails there with LETTER_CODES_SKIP_IS_FAILURE, which it is given.
function(letter_codes_skip_rule name)
    if(LETTER_CODES_SKIP_IS_FAILURE)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT LETTER_CODES_SKIP_IS_FAILURE=1)
    else()
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    endif()
endfunction()

# letter_codes_skippable_test(NAME COMMAND...): a test that may exit 77; a
# skip leaves its note.
function(letter_codes_skippable_test name)
    if(LETTER_CODES_SKIP_IS_FAILURE)
        add_test(NAME ${name} COMMAND ${ARGN})
    else()
        add_test(NAME ${name} COMMAND sh "${letter_codes_skip_note_script}" "${letter_codes_skip_notes}" ${name} ${ARGN})
    endif()
    letter_codes_skip_rule(${name})
endfunction()

# letter_codes_unrunnable_test(NAME REASON): the test NAME, which cannot run
# here, for REASON: skipped, saying why.
function(letter_codes_unrunnable_test name reason)
    # A line end, not ";", between the two commands: CMake would split the
    # argument into a list there.
    letter_codes_skippable_test(${name} sh -c "echo \"$1\"\nexit 77" sh "${reason}.")
endfunction()
