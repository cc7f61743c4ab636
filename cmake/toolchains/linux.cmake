# SPDX-License-Identifier: MIT
# Builds for Linux with Debian's compiler for one processor, its tests run under qemu-user on another machine.
# Included by cmake/toolchains/TARGET.cmake, the CMAKE_TOOLCHAIN_FILE to give: TARGET's row of
# cmake/release-targets.txt gives the processor, the compiler (GNU-TYPE-g++) and the emulator.
# (Read before include(), which sets CMAKE_PARENT_LIST_FILE.)
get_filename_component(letter_codes_toolchain_target "${CMAKE_PARENT_LIST_FILE}" NAME_WE)
include("${CMAKE_CURRENT_LIST_DIR}/../release-targets.cmake")
letter_codes_release_targets()
if(NOT letter_codes_toolchain_target IN_LIST letter_codes_targets)
    message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE} is for cmake/toolchains/linux-TARGET.cmake to include, "
        "TARGET a row of cmake/release-targets.txt: give that file as CMAKE_TOOLCHAIN_FILE.")
endif()
set(letter_codes_toolchain_gnu_type "${letter_codes_${letter_codes_toolchain_target}_gnu_type}")
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR "${letter_codes_${letter_codes_toolchain_target}_processor}")
set(CMAKE_CXX_COMPILER "${letter_codes_toolchain_gnu_type}-g++")
# The -L folder holds the C library a dynamically linked program needs; a static one needs none.
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL CMAKE_SYSTEM_PROCESSOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        "${letter_codes_${letter_codes_toolchain_target}_emulator}" -L "/usr/${letter_codes_toolchain_gnu_type}")
endif()

# With -DCMAKE_SYSROOT=FOLDER of the target's C library (tools/make-sysroot), --sysroot is not enough: Debian's
# compilers look first in their own folders (a cross one's copy of the C library in /usr/GNU-TYPE, the native
# one's /usr/lib/GNU-TYPE). -B puts the sysroot's multiarch folder first for crt*.o and the libraries; the
# headers are the compiler's own list without any folder of C headers outside the sysroot (libstdc++'s stay).
function(letter_codes_sysroot_flags)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-multiarch
        OUTPUT_VARIABLE multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" "--sysroot=${CMAKE_SYSROOT}" -E -v -x c++ /dev/null
        OUTPUT_QUIET ERROR_VARIABLE search)
    string(REGEX MATCH "<[.][.][.]> search starts here:\n(.*)\nEnd of search list" search "${search}")
    string(REPLACE "\n" ";" search "${CMAKE_MATCH_1}")
    set(flags -nostdinc)
    foreach(folder IN LISTS search)
        string(STRIP "${folder}" folder)
        string(FIND "${folder}" "${CMAKE_SYSROOT}/" at)
        if(at EQUAL 0 OR NOT EXISTS "${folder}/stdio.h")
            string(APPEND flags " -isystem \"${folder}\"")
        endif()
    endforeach()
    set(CMAKE_CXX_FLAGS_INIT "${flags}" PARENT_SCOPE)
    set(CMAKE_EXE_LINKER_FLAGS_INIT "\"-B${CMAKE_SYSROOT}/usr/lib/${multiarch}/\"" PARENT_SCOPE)
endfunction()
if(CMAKE_SYSROOT)
    letter_codes_sysroot_flags()
endif()
