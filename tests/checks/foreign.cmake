# SPDX-License-Identifier: MIT
# Foreign targets: the work tree built with the toolchain file of every Linux
# row of cmake/release-targets.txt, and with one for this machine itself. Each
# is configured with --warn-uninitialized, runs its suite (under the row's
# emulator where the processor is not this machine's, directly where it is),
# and readelf reads its program. A static build of each row shows its
# hardening in its commands and its ELF headers. Foreign compilers: clang-cl,
# standing for MSVC, and a macOS target are configured only, their commands
# read. None of them takes the caller's CFLAGS, CXXFLAGS or LDFLAGS.
letter_codes_check_needs(bats bats groff groff-base make make readelf binutils)
letter_codes_release_target_of(host_target "${CMAKE_HOST_SYSTEM_NAME}" "${CMAKE_HOST_SYSTEM_PROCESSOR}")
set(build_check ${letter_codes_no_flags} "${CMAKE_COMMAND}" -P "${letter_codes_checks_source}/build-check.cmake" --)
set(build RUN "${CMAKE_COMMAND}" --build @)
set(suite RUN "${CMAKE_CTEST_COMMAND}" --output-on-failure --no-tests=error --test-dir @)

# foreign_check(NAME TOOLCHAIN [OPTION...] [STEP...]): the check foreign-NAME,
# which configures the work tree with TOOLCHAIN and the OPTIONs in a tree of
# its own, then takes the STEPs of build-check.cmake; @ stands for the tree.
function(foreign_check name toolchain)
    set(tree "${letter_codes_checks_dir}/foreign-${name}/tree")
    list(TRANSFORM ARGN REPLACE "^@$" "${tree}")
    letter_codes_add_check(foreign-${name} foreign ${build_check}
        CONFIGURE -S "${letter_codes_work_tree}" -B "${tree}" -G "Unix Makefiles" --warn-uninitialized
            "-DCMAKE_TOOLCHAIN_FILE=${toolchain}" ${ARGN})
endfunction()

# _FORTIFY_SOURCE at exactly 3, which every row's C library (glibc 2.34 and
# newer) has; the build falls back to 2 where it would not take.
set(fortify_3 " -D_FORTIFY_SOURCE=3 ")

foreach(target IN LISTS letter_codes_targets)
    if(NOT target MATCHES "^linux-")
        continue()
    endif()
    set(gnu_type "${letter_codes_${target}_gnu_type}")
    set(emulator "")
    if(target STREQUAL host_target)
        letter_codes_check_needs(${gnu_type}-g++ g++)
    else()
        set(emulator "${letter_codes_${target}_emulator}")
        string(REPLACE "_" "-" package "g++-${gnu_type}")
        letter_codes_check_needs(${gnu_type}-g++ ${package} ${emulator} qemu-user)
    endif()
    set(toolchain "${letter_codes_work_tree}/${letter_codes_${target}_toolchain}")
    set(elf "${letter_codes_${target}_elf_machine}" "${letter_codes_${target}_byte_order}")
    foreign_check(${target} "${toolchain}" ${build} EMULATOR @ ${emulator} ELF @ ${elf} dynamic ${suite})

    # The hardening distributions give their programs, some of it the
    # processor's own; the suite of one, run under its emulator.
    set(hardening -fstack-protector-strong ${fortify_3} -fstack-clash-protection)
    if(letter_codes_${target}_processor MATCHES "^(x86_64|i.86)$")
        list(APPEND hardening " -fcf-protection(=full)? ")
    elseif(letter_codes_${target}_processor STREQUAL "aarch64")
        list(APPEND hardening -mbranch-protection=standard)
    endif()
    set(static_suite "")
    if(target STREQUAL "linux-aarch64")
        set(static_suite EMULATOR @ ${emulator} ${suite})
    endif()
    foreign_check(${target}-static "${toolchain}" -DLETTER_CODES_STATIC=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON ${build}
        COMPILE @ ${hardening} LINK @ "-z[, ]relro" "-z[, ]now" ELF @ ${elf} static ${static_suite})
endforeach()

# A toolchain file for this very machine, which is no cross build.
if(host_target)
    set(toolchain "${letter_codes_checks_dir}/host-toolchain.cmake")
    file(WRITE "${toolchain}" "set(CMAKE_SYSTEM_NAME [==[${CMAKE_HOST_SYSTEM_NAME}]==])\n"
        "set(CMAKE_SYSTEM_PROCESSOR [==[${CMAKE_HOST_SYSTEM_PROCESSOR}]==])\n"
        "set(CMAKE_CXX_COMPILER [==[${CMAKE_CXX_COMPILER}]==])\n")
    foreign_check(host "${toolchain}" ${build} EMULATOR @ ELF @ "${letter_codes_${host_target}_elf_machine}"
        "${letter_codes_${host_target}_byte_order}" dynamic ${suite})

    # Seen to fail: this machine's program, dynamic and unhardened, checked as
    # a static one of another row (of the other byte order where one is),
    # run under that row's emulator.
    set(target "")
    foreach(row IN LISTS letter_codes_targets)
        if(row MATCHES "^linux-" AND NOT row STREQUAL host_target AND (NOT target OR
                NOT letter_codes_${row}_byte_order STREQUAL letter_codes_${host_target}_byte_order))
            set(target ${row})
        endif()
    endforeach()
    set(endian "")
    if(NOT letter_codes_${target}_byte_order STREQUAL letter_codes_${host_target}_byte_order)
        set(endian "is not ${letter_codes_${target}_byte_order} endian\n.*")
    endif()
    foreign_check(refuses-host "${toolchain}" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON ${build}
        EMULATOR @ ${letter_codes_${target}_emulator}
        ELF @ "${letter_codes_${target}_elf_machine}" "${letter_codes_${target}_byte_order}" static
        COMPILE @ -fstack-protector-strong LINK @ "!as-needed")
    set_tests_properties(letter-codes-foreign-refuses-host PROPERTIES PASS_REGULAR_EXPRESSION
        "runs under ${letter_codes_${target}_emulator}\n.*is not for ${letter_codes_${target}_elf_machine}: .*\
${endian}is not static: it needs \\[libc\\.so\\.6\\].*lacks -fstack-protector-strong: .*holds as-needed: ")

    # Seen to fail: a static program without read-only relocations, -z norelro last on its link line.
    foreign_check(refuses-norelro "${letter_codes_work_tree}/${letter_codes_${host_target}_toolchain}"
        -DLETTER_CODES_STATIC=ON -DCMAKE_CXX_STANDARD_LIBRARIES=-Wl,-z,norelro ${build}
        ELF @ "${letter_codes_${host_target}_elf_machine}" "${letter_codes_${host_target}_byte_order}" static)
    set_tests_properties(letter-codes-foreign-refuses-norelro PROPERTIES PASS_REGULAR_EXPRESSION
        "letter-codes has no GNU_RELRO segment\n")

    # Seen to fail: a static tree at level 2, as where the C library lacks 3.
    foreign_check(refuses-fortify-2 "${letter_codes_work_tree}/${letter_codes_${host_target}_toolchain}"
        -DLETTER_CODES_STATIC=ON -DLETTER_CODES_HAS_FORTIFY_3=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
        COMPILE @ ${fortify_3})
    set_tests_properties(letter-codes-foreign-refuses-fortify-2 PROPERTIES PASS_REGULAR_EXPRESSION
        "the COMPILE command lacks  -D_FORTIFY_SOURCE=3 : .* -D_FORTIFY_SOURCE=2 ")
endif()

# Trees that nothing here can run, as cross builds for a distribution make
# them (dpkg-buildpackage -a, a MinGW package): a foreign Linux row's and
# Windows' toolchain files without their emulator, none taken from the
# environment either (CMake 3.28 and newer read one there), and the Linux
# row's own toolchain file, whose emulator is not installed: the check runs
# where qemu-user's programs are hidden (foreign/without-qemu.sh). The
# command-line tests are skipped, saying why where ctest shows it (for the
# emulator not installed, its package), and fail with
# LETTER_CODES_SKIP_IS_FAILURE on; no test runs under qemu-user, which
# binfmt_misc could start for a foreign program.
set(no_emulator "")
foreach(row IN LISTS letter_codes_targets)
    if(row MATCHES "^linux-" AND NOT row STREQUAL host_target AND NOT no_emulator MATCHES "linux-")
        list(APPEND no_emulator ${row} ${row}-uninstalled)
    elseif(row MATCHES "^windows-" AND NOT no_emulator MATCHES "windows-")
        list(APPEND no_emulator ${row})
    endif()
endforeach()
set(steps "")
foreach(case IN LISTS no_emulator)
    string(REGEX REPLACE "-uninstalled$" "" target "${case}")
    set(reason "the program is built for" "on ${letter_codes_${target}_processor}, and nothing here can run it")
    if(case STREQUAL target)
        set(toolchain "${letter_codes_checks_dir}/${target}-no-emulator.cmake")
        file(WRITE "${toolchain}" "include([==[${letter_codes_work_tree}/${letter_codes_${target}_toolchain}]==])\n"
            "unset(CMAKE_CROSSCOMPILING_EMULATOR)\n")
    else()
        set(toolchain "${letter_codes_work_tree}/${letter_codes_${target}_toolchain}")
        set(reason "the program is built for" "on ${letter_codes_${target}_processor}, and its emulator, "
            "${letter_codes_${target}_emulator}, is not installed here" "apt-get install qemu-user")
    endif()
    set(tree "${letter_codes_checks_dir}/foreign-no-emulator/${case}")
    set(configure RUN "${CMAKE_COMMAND}" -S "${letter_codes_work_tree}" -B "${tree}" -G "Unix Makefiles"
        "-DCMAKE_TOOLCHAIN_FILE=${toolchain}" -DLETTER_CODES_SKIP_IS_FAILURE)
    set(build RUN "${CMAKE_COMMAND}" --build "${tree}")
    set(ctest "${CMAKE_CTEST_COMMAND}" --output-on-failure --test-dir "${tree}")
    list(APPEND steps ${configure}=OFF SHOWS "The command-line tests of letter-codes will be skipped" ${build}
        EMULATOR "${tree}" RUN ${ctest} SHOWS "letter-codes-command-line" "Skipped"
        SHOWS "letter-codes-command-line was skipped:" ${reason}
        ${configure}=ON ${build} FAILS ${ctest} SHOWS "letter-codes-command-line" "Failed" SHOWS ${reason})
endforeach()
letter_codes_add_check(foreign-no-emulator foreign sh "${letter_codes_checks_source}/foreign/without-qemu.sh"
    ${letter_codes_no_flags} --unset=CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND}" -P "${letter_codes_checks_source}/build-check.cmake" -- ${steps})

# clang-cl: the newest on PATH, whose name may carry LLVM's version (clang-cl-14).
string(REPLACE ":" ";" folders "$ENV{PATH}")
set(found "")
foreach(folder IN LISTS folders)
    file(GLOB names "${folder}/clang-cl" "${folder}/clang-cl-[0-9]*")
    list(APPEND found ${names})
endforeach()
list(TRANSFORM found REPLACE ".*/" "")
list(SORT found COMPARE NATURAL)
set(clang_cl clang-cl)
if(found)
    list(POP_BACK found clang_cl)
endif()
letter_codes_check_needs(${clang_cl} clang-tools lld-link lld clang++ clang)
set(options -DLETTER_CODES_BUILD_TESTS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
set(toolchains "${letter_codes_checks_source}/foreign")
foreign_check(clang-cl "${toolchains}/clang-cl.cmake" -DCMAKE_CXX_COMPILER=${clang_cl} ${options}
    COMPILE @ " /O2 " " -MT " " /W4 " " -D_CRT_SECURE_NO_WARNINGS " " /guard:cf " "! -Wall " "! -MDd? "
    LINK @ "!as-needed" " /guard:cf " " /MANIFEST:NO ")
foreign_check(macos "${toolchains}/macos.cmake" ${options} LINK @ -dead_strip_dylibs "!as-needed")

# The test for static-pie programs, on programs of three cross compilers and on one that GCC 12 for riscv64
# links dynamically when given -static-pie.
letter_codes_check_needs(x86_64-linux-gnu-g++ g++-x86-64-linux-gnu s390x-linux-gnu-g++ g++-s390x-linux-gnu
    i686-linux-gnu-g++ g++-i686-linux-gnu riscv64-linux-gnu-g++ g++-riscv64-linux-gnu)
letter_codes_add_check(foreign-static-pie-test foreign ${letter_codes_no_flags} "${CMAKE_COMMAND}"
    "-DTOP=${letter_codes_work_tree}" -P "${letter_codes_checks_source}/foreign/static-pie.cmake")
