# SPDX-License-Identifier: MIT
# How the table reaches its output when writes are interrupted, cut short or
# fail, on a file, a terminal and a full non-blocking pipe (label "writes"),
# by writes/writes.bash: "writes-built" for the program the README builds,
# "writes-released" for the static program of this machine's archive in the
# release that "release-make" makes (its fixture); and by writes/windows.bash,
# "writes-windows" for the Windows program the README builds, under Wine.
letter_codes_check_needs(strace strace python3 python3 cc gcc readelf binutils setpriv util-linux)
set(script "${CMAKE_CURRENT_LIST_DIR}/writes/writes.bash")
letter_codes_add_check(writes-built writes bash "${script}" built "${letter_codes_work_tree}" "${CMAKE_COMMAND}")
letter_codes_release_target_of(host_target "${CMAKE_HOST_SYSTEM_NAME}" "${CMAKE_HOST_SYSTEM_PROCESSOR}")
if(host_target)
    letter_codes_add_check(writes-released writes bash "${script}" released
        "${letter_codes_checks_dir}/release-make/work tree/dist" ${host_target})
    set_tests_properties(letter-codes-writes-released PROPERTIES FIXTURES_REQUIRED letter-codes-release)
else()
    message(STATUS "letter-codes: no writes-released check, as the release has no program for this machine")
endif()
# wine-faults.c reads and sets x86_64 registers, of the Wine that runs the
# x86_64 Windows program.
if(CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    letter_codes_check_needs(x86_64-w64-mingw32-g++ g++-mingw-w64-x86-64-posix
        wine "wine wine64" wineserver "wine wine64")
    letter_codes_add_check(writes-windows writes ${letter_codes_no_flags}
        bash "${CMAKE_CURRENT_LIST_DIR}/writes/windows.bash" "${letter_codes_work_tree}" "${CMAKE_COMMAND}")
else()
    message(STATUS "letter-codes: no writes-windows check, whose ptrace tool is for x86_64 Linux")
endif()
