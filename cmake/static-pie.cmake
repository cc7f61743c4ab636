# SPDX-License-Identifier: MIT
# letter_codes_check_static_pie(VARIABLE): caches VARIABLE true when the toolchain links a static
# position-independent program with -static-pie: one that the link accepts and that cmake/elf-facts.cmake,
# the one reader of ELF programs, finds static-pie (see letter_codes_elf_linkage there). A driver that takes
# -static-pie but links dynamically (GCC 12 for riscv64, whose start files the C library has) makes one that
# names a dynamic loader, which would not run on its own.
#
# The program is read by the toolchain's readelf, CMAKE_READELF, which CMake 3.25 finds with the compiler;
# CMake 3.22 (Ubuntu 22.04's) may leave it unset, and then readelf is looked for by the toolchain's prefix
# (aarch64-linux-gnu-readelf, say), as readelf and as llvm-readelf. A toolchain with none of them (a bare
# cross compiler without binutils) links plainly static, saying why: its program is not read by hand here, so
# that the build, the tools and the checks share one reading of what static-pie is.
include("${CMAKE_CURRENT_LIST_DIR}/elf-facts.cmake")

function(letter_codes_check_static_pie variable)
    if(DEFINED CACHE{${variable}})
        return()
    endif()
    set(dir "${PROJECT_BINARY_DIR}/CMakeFiles/letter-codes-static-pie")
    file(WRITE "${dir}/main.cpp" "#include <cstdio>\nint main() { return std::puts(\"\"); }\n")
    # try_compile keeps its result in the cache (NO_CACHE needs CMake 3.25): under a name of the project's, gone
    # once read.
    try_compile(LETTER_CODES_STATIC_PIE_LINKED "${dir}/build" "${dir}/main.cpp" COMPILE_DEFINITIONS -fPIE
        LINK_OPTIONS -static-pie COPY_FILE "${dir}/program")
    set(linked ${LETTER_CODES_STATIC_PIE_LINKED})
    unset(LETTER_CODES_STATIC_PIE_LINKED CACHE)
    set(readelf "${CMAKE_READELF}")
    if(NOT readelf)
        # The compiler's prefix: aarch64-linux-gnu- of aarch64-linux-gnu-g++-12, none of g++.
        get_filename_component(compiler "${CMAKE_CXX_COMPILER}" NAME)
        string(REGEX MATCH "^(.*-)?(g|c|clang)\\+\\+(-[0-9.]+)?(\\.exe)?$" compiler "${compiler}")
        find_program(LETTER_CODES_READELF NAMES ${CMAKE_MATCH_1}readelf readelf llvm-readelf)
        set(readelf "${LETTER_CODES_READELF}")
    endif()
    set(result FALSE)
    if(NOT linked)
        message(STATUS "letter-codes: the toolchain links no static-pie program")
    elseif(NOT readelf)
        message(STATUS "letter-codes: no readelf to read the toolchain's programs with (CMAKE_READELF): static, "
            "not static-pie")
    else()
        letter_codes_elf_facts("${dir}/program" "${readelf}" elf)
        if(elf_error)
            message(FATAL_ERROR "letter-codes: ${elf_error}")
        endif()
        if(elf_linkage STREQUAL "static-pie")
            set(result TRUE)
            message(STATUS "letter-codes: the toolchain links static-pie programs")
        else()
            message(STATUS "letter-codes: the toolchain links no static-pie program that runs on its own: "
                "${elf_linkage}, interpreter [${elf_interpreter}], needs [${elf_needed}]")
        endif()
    endif()
    set(${variable} ${result} CACHE INTERNAL "Whether the toolchain links static-pie programs")
endfunction()
