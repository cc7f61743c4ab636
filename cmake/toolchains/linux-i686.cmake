# SPDX-License-Identifier: MIT
# cmake -S . -B build-linux-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-i686.cmake (see linux.cmake)
include("${CMAKE_CURRENT_LIST_DIR}/linux.cmake")
