# SPDX-License-Identifier: MIT
# Builds letter-codes for Linux on i686 with Debian's cross compiler
# (package g++-i686-linux-gnu), and, on other
# machines, runs its tests under qemu-user (package qemu-user):
#   cmake -S . -B build-linux-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-i686.cmake
# The -L folder holds the C library a dynamically linked program needs; a
# static one (LETTER_CODES_STATIC=ON) needs none and runs the same.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
# On a machine of this processor the program runs as it is.
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "i686")
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -L /usr/i686-linux-gnu)
endif()
