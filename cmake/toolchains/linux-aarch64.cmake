# SPDX-License-Identifier: MIT
# Builds letter-codes for Linux on aarch64 with Debian's cross compiler
# (package g++-aarch64-linux-gnu), and, on other
# machines, runs its tests under qemu-user (package qemu-user):
#   cmake -S . -B build-linux-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-aarch64.cmake
# The -L folder holds the C library a dynamically linked program needs; a
# static one (LETTER_CODES_STATIC=ON) needs none and runs the same.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# On a machine of this processor the program runs as it is.
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
endif()
