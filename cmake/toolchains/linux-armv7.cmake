# SPDX-License-Identifier: MIT
# Builds letter-codes for Linux on armv7 with Debian's cross compiler
# (package g++-arm-linux-gnueabihf), and, on other
# machines, runs its tests under qemu-user (package qemu-user):
#   cmake -S . -B build-linux-armv7 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-armv7.cmake
# The -L folder holds the C library a dynamically linked program needs; a
# static one (LETTER_CODES_STATIC=ON) needs none and runs the same.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# On a machine of this processor the program runs as it is.
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "armv7l")
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf)
endif()
