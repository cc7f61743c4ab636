# SPDX-License-Identifier: MIT
include("${CMAKE_CURRENT_LIST_DIR}/linux.cmake")
# The tests run on the oldest processor that the program is for, the ARM1176 of the Raspberry Pi Zero and 1:
# qemu-arm's default processor would take instructions that it lacks.
if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu arm1176)
endif()
