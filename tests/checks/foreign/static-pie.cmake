# SPDX-License-Identifier: MIT
# cmake -DTOP=WORK-TREE -P static-pie.cmake, in the check's own folder: the test of cmake/elf-facts.cmake, the
# one ELF reader, whose linkage cmake/static-pie.cmake takes for its choice. It reads programs of 64 and 32
# bits, of either byte order, as the cross compilers link them (static-pie where their C library can), and
# tells a static-pie program from one that names a dynamic loader. Each dynamic one is a bad input it must
# see as such: among them the program that GCC 12 for riscv64 links when given -static-pie and an rcrt1.o,
# and one that names a loader but needs no library, which a reader that went by the libraries alone would
# call static.
cmake_minimum_required(VERSION 3.20)
include("${TOP}/cmake/static-pie.cmake")
find_program(readelf readelf REQUIRED)
file(WRITE main.cpp "int main() { return 0; }\n")
file(WRITE start.cpp "extern \"C\" void _start() { for (;;) {} }\n")
# Scrt1.o stands for the rcrt1.o that Debian 12's riscv64 cross C library lacks (Debian 13's has one).
file(MAKE_DIRECTORY riscv64-start)
execute_process(COMMAND riscv64-linux-gnu-g++ -print-file-name=Scrt1.o OUTPUT_VARIABLE start
    OUTPUT_STRIP_TRAILING_WHITESPACE)
file(COPY_FILE "${start}" riscv64-start/rcrt1.o)
set(faults 0)
# COMPILER NAME LINKAGE CLASS BYTE-ORDER SOURCE OPTION...
foreach(case IN ITEMS "x86_64-linux-gnu-g++;x86_64-static-pie;static-pie;ELF64;little;main.cpp;-static-pie"
        "x86_64-linux-gnu-g++;x86_64-dynamic;dynamic;ELF64;little;main.cpp;-pie"
        "x86_64-linux-gnu-g++;x86_64-loader-but-no-library;dynamic;ELF64;little;start.cpp;-pie;-nostdlib"
        "s390x-linux-gnu-g++;s390x-static;static;ELF64;big;main.cpp;-static"
        "s390x-linux-gnu-g++;s390x-dynamic;dynamic;ELF64;big;main.cpp"
        "i686-linux-gnu-g++;i686-static-pie;static-pie;ELF32;little;main.cpp;-static-pie"
        "i686-linux-gnu-g++;i686-dynamic;dynamic;ELF32;little;main.cpp;-no-pie"
        "riscv64-linux-gnu-g++;riscv64-static-pie-as-gcc-12-links-it;dynamic;ELF64;little;main.cpp;-static-pie;-Briscv64-start/")
    list(POP_FRONT case compiler name linkage class byte_order source)
    execute_process(COMMAND ${compiler} -fPIE ${case} ${source} -o ${name} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${compiler} ${case} did not link ${name}")
    endif()
    letter_codes_elf_facts(${name} "${readelf}" elf)
    set(expected "${linkage} ${class} ${byte_order}")
    set(read "${elf_linkage} ${elf_class} ${elf_byte_order}")
    if(read STREQUAL expected AND NOT elf_error)
        message(STATUS "${name}: ${read}, as expected (interpreter [${elf_interpreter}], needs [${elf_needed}])")
    else()
        message(SEND_ERROR "${name}: ${read}, where ${expected} was expected (interpreter [${elf_interpreter}], "
            "needs [${elf_needed}]) ${elf_error}")
        math(EXPR faults "${faults} + 1")
    endif()
endforeach()
# Not an ELF file: an error, and no fact.
letter_codes_elf_facts(main.cpp "${readelf}" elf)
if(NOT elf_error OR DEFINED elf_linkage)
    message(SEND_ERROR "main.cpp, no ELF file, was read: linkage [${elf_linkage}]")
    math(EXPR faults "${faults} + 1")
endif()
if(faults)
    message(FATAL_ERROR "elf-facts.cmake was wrong on ${faults} files (above)")
endif()
