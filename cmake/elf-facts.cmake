# SPDX-License-Identifier: MIT
# What an ELF program is, as readelf reads its headers: the one reader of the build (cmake/static-pie.cmake),
# the tools and the checks. Included, it gives letter_codes_elf_facts; run as a script,
#
#   cmake -DPROGRAM=FILE [-DREADELF=READELF] -P elf-facts.cmake
#
# it prints the facts of FILE, one "NAME: VALUE" a line (READELF by default the readelf on PATH), or fails
# with readelf's message. The facts, each in the variable PREFIX_NAME ("-" as "_"):
#
#   machine       the Machine that readelf -h names (AArch64, Advanced Micro Devices X86-64, ...)
#   class         ELF32 or ELF64
#   byte-order    little or big
#   type          EXEC, DYN, or another ELF type
#   linkage       dynamic, static-pie or static, as letter_codes_elf_linkage decides
#   interpreter   the dynamic loader it names (its PT_INTERP), empty for none
#   needed        the libraries it needs (DT_NEEDED), separated by spaces, empty for none
#   relro         yes where it has a GNU_RELRO segment, else no
#   bind-now      yes where its dynamic section asks for every symbol at start (BIND_NOW, or NOW in FLAGS_1)
#   stack         the flags of its GNU_STACK segment (RW, RWE), empty for none
#   properties    its GNU property notes (x86 ISA needed: x86-64-baseline, ...), separated by ", "
#   symbols       yes where it keeps a symbol table (.symtab: not stripped), else no
cmake_policy(VERSION 3.20)
set(letter_codes_elf_fact_names machine class byte-order type linkage interpreter needed relro bind-now stack
    properties symbols)

# letter_codes_elf_linkage(TYPE INTERPRETER NEEDED VARIABLE): how a program of the ELF type TYPE, which names
# the dynamic loader INTERPRETER and needs the libraries NEEDED, is linked. "dynamic" where it names a loader
# or needs a library: the kernel hands it to that loader, which must be on the system that runs it (a driver
# that takes -static-pie but links dynamically, as GCC 12 for riscv64 does, makes one with a loader and
# maybe no library). Else "static-pie" for a position-independent program (DYN), which relocates itself, and
# "static" for one at fixed addresses (EXEC). Any other type (an object file, say) is "none".
function(letter_codes_elf_linkage type interpreter needed variable)
    if(NOT interpreter STREQUAL "" OR NOT needed STREQUAL "")
        set(linkage dynamic)
    elseif(type STREQUAL "DYN")
        set(linkage static-pie)
    elseif(type STREQUAL "EXEC")
        set(linkage static)
    else()
        set(linkage none)
    endif()
    set(${variable} ${linkage} PARENT_SCOPE)
endfunction()

# letter_codes_elf_facts(PROGRAM READELF PREFIX): sets PREFIX_NAME for each fact above of the ELF file PROGRAM,
# as READELF (GNU's, or LLVM's llvm-readelf, which reads alike) shows its headers; where READELF cannot read
# it, PREFIX_error to its message and no fact.
function(letter_codes_elf_facts program readelf prefix)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C "${readelf}" -h -l -d -n -S -W "${program}"
        OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT text MATCHES "\n *Class: +ELF")
        string(STRIP "${readelf} cannot read ${program} (${status}): ${error}" error)
        set(${prefix}_error "${error}" PARENT_SCOPE)
        foreach(name IN LISTS letter_codes_elf_fact_names)
            string(REPLACE "-" "_" variable "${name}")
            unset(${prefix}_${variable} PARENT_SCOPE)
        endforeach()
        return()
    endif()
    set(${prefix}_error "" PARENT_SCOPE)
    set(text "\n${text}")
    string(REGEX MATCH "\n *Class: +([^\n]*)" line "${text}")
    string(STRIP "${CMAKE_MATCH_1}" class)
    string(REGEX MATCH "\n *Data: +[^\n]*(little|big) endian" line "${text}")
    set(byte_order "${CMAKE_MATCH_1}")
    string(REGEX MATCH "\n *Type: +([A-Z]+)" line "${text}")
    set(type "${CMAKE_MATCH_1}")
    string(REGEX MATCH "\n *Machine: +([^\n]*)" line "${text}")
    string(STRIP "${CMAKE_MATCH_1}" machine)
    string(REGEX MATCH "\\[Requesting program interpreter: ([^]\n]*)\\]" line "${text}")
    set(interpreter "${CMAKE_MATCH_1}")
    string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" lines "${text}")
    set(needed "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE ".*\\[([^]]*)\\]$" "\\1" library "${line}")
        list(APPEND needed "${library}")
    endforeach()
    list(JOIN needed " " needed)
    set(relro no)
    if(text MATCHES "\n *GNU_RELRO ")
        set(relro yes)
    endif()
    set(bind_now no)
    if(text MATCHES "BIND_NOW|\\(FLAGS[^\n]* NOW")
        set(bind_now yes)
    endif()
    # GNU_STACK OFFSET VIRTADDR PHYSADDR FILESIZ MEMSIZ FLAGS ALIGN, FLAGS of R, W and E with spaces between.
    set(stack "")
    if(text MATCHES "\n *GNU_STACK +0x[0-9a-f]+ +0x[0-9a-f]+ +0x[0-9a-f]+ +0x[0-9a-f]+ +0x[0-9a-f]+ ([RWE ]+) 0x")
        string(REPLACE " " "" stack "${CMAKE_MATCH_1}")
    endif()
    # Each note's "Properties: PROPERTY", each further property on a line of its own that a tab starts.
    string(REGEX MATCHALL "Properties: [^\n]*(\n\t[^\n]*)*" notes "${text}")
    set(properties "")
    foreach(note IN LISTS notes)
        string(REGEX REPLACE "^Properties: +" "" note "${note}")
        string(REGEX REPLACE " *\n\t *" ", " note "${note}")
        string(STRIP "${note}" note)
        list(APPEND properties "${note}")
    endforeach()
    list(JOIN properties ", " properties)
    set(symbols no)
    if(text MATCHES "\\] \\.symtab ")
        set(symbols yes)
    endif()
    letter_codes_elf_linkage("${type}" "${interpreter}" "${needed}" linkage)
    foreach(name IN LISTS letter_codes_elf_fact_names)
        string(REPLACE "-" "_" variable "${name}")
        set(${prefix}_${variable} "${${variable}}" PARENT_SCOPE)
    endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT DEFINED PROGRAM)
        message(FATAL_ERROR "usage: cmake -DPROGRAM=FILE [-DREADELF=READELF] -P elf-facts.cmake")
    endif()
    if(NOT READELF)
        find_program(READELF readelf NO_CACHE REQUIRED)
    endif()
    letter_codes_elf_facts("${PROGRAM}" "${READELF}" elf)
    if(elf_error)
        message(FATAL_ERROR "${elf_error}")
    endif()
    set(facts "")
    foreach(name IN LISTS letter_codes_elf_fact_names)
        string(REPLACE "-" "_" variable "${name}")
        string(APPEND facts "${name}: ${elf_${variable}}\n")
    endforeach()
    # To stdout, which message() is not.
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo_append "${facts}")
endif()
