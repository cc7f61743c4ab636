# SPDX-License-Identifier: MIT
# Builds letter-codes for Linux on s390x with Debian's cross compiler
# (package g++-s390x-linux-gnu), and, on other
# machines, runs its tests under qemu-user (package qemu-user):
#   cmake -S . -B build-linux-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-s390x.cmake
# The -L folder holds the C library a dynamically linked program needs; a
# static one (LETTER_CODES_STATIC=ON) needs none and runs the same.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
# On a machine of this processor the program runs as it is.
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "s390x")
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/s390x-linux-gnu)
endif()
