# SPDX-License-Identifier: MIT
# cmake -S . -B build-linux-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-s390x.cmake (see linux.cmake)
include("${CMAKE_CURRENT_LIST_DIR}/linux.cmake")
