# SPDX-License-Identifier: MIT
# cmake -S . -B build-linux-armv7 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-armv7.cmake (see linux.cmake)
include("${CMAKE_CURRENT_LIST_DIR}/linux.cmake")
