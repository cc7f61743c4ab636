# SPDX-License-Identifier: MIT
# cmake -DTOP=WORK-TREE -P static-pie.cmake, in the check's own folder: the test of cmake/static-pie.cmake,
# which tells a static-pie program from one that names a dynamic loader, reads programs of 64 and 32 bits,
# of either byte order, as the cross compilers link them (static-pie where their C library can). Each dynamic one is a bad input it must see as such,
# among them the program that GCC 12 for riscv64 links when given -static-pie and an rcrt1.o: a dynamic one.
cmake_minimum_required(VERSION 3.20)
include("${TOP}/cmake/static-pie.cmake")
file(WRITE main.cpp "int main() { return 0; }\n")
# Scrt1.o stands for the rcrt1.o that Debian 12's riscv64 cross C library lacks (Debian 13's has one).
file(MAKE_DIRECTORY riscv64-start)
execute_process(COMMAND riscv64-linux-gnu-g++ -print-file-name=Scrt1.o OUTPUT_VARIABLE start
    OUTPUT_STRIP_TRAILING_WHITESPACE)
file(COPY_FILE "${start}" riscv64-start/rcrt1.o)
set(faults 0)
# COMPILER NAME EXPECTED OPTION...
foreach(case IN ITEMS "x86_64-linux-gnu-g++;x86_64-static-pie;FALSE;-static-pie"
        "x86_64-linux-gnu-g++;x86_64-dynamic;TRUE;-pie"
        "s390x-linux-gnu-g++;s390x-static;FALSE;-static"
        "s390x-linux-gnu-g++;s390x-dynamic;TRUE"
        "i686-linux-gnu-g++;i686-static-pie;FALSE;-static-pie"
        "i686-linux-gnu-g++;i686-dynamic;TRUE;-no-pie"
        "riscv64-linux-gnu-g++;riscv64-static-pie-as-gcc-12-links-it;TRUE;-static-pie;-Briscv64-start/")
    list(POP_FRONT case compiler name expected)
    execute_process(COMMAND ${compiler} -fPIE ${case} main.cpp -o ${name} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${compiler} ${case} did not link ${name}")
    endif()
    letter_codes_elf_interpreter(${name} interpreter)
    if(interpreter STREQUAL expected)
        message(STATUS "${name}: names a dynamic loader: ${interpreter}, as expected")
    else()
        message(SEND_ERROR "${name}: names a dynamic loader: ${interpreter}, where ${expected} was expected")
        math(EXPR faults "${faults} + 1")
    endif()
endforeach()
if(faults)
    message(FATAL_ERROR "static-pie.cmake was wrong on ${faults} programs (above)")
endif()
