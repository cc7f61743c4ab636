# SPDX-License-Identifier: MIT
# cmake -S . -B build-linux-riscv64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-riscv64.cmake (see linux.cmake)
include("${CMAKE_CURRENT_LIST_DIR}/linux.cmake")
