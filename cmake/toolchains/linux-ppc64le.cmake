# SPDX-License-Identifier: MIT
# cmake -S . -B build-linux-ppc64le -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-ppc64le.cmake (see linux.cmake)
include("${CMAKE_CURRENT_LIST_DIR}/linux.cmake")
