# SPDX-License-Identifier: MIT
# Builds letter-codes for Linux on riscv64 with Debian's cross compiler
# (package g++-riscv64-linux-gnu), and, on other
# machines, runs its tests under qemu-user (package qemu-user):
#   cmake -S . -B build-linux-riscv64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-riscv64.cmake
# The -L folder holds the C library a dynamically linked program needs; a
# static one (LETTER_CODES_STATIC=ON) needs none and runs the same.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
# On a machine of this processor the program runs as it is.
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "riscv64")
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64 -L /usr/riscv64-linux-gnu)
endif()
