# SPDX-License-Identifier: MIT
# Cross-compiles letter-codes for 64-bit Windows with MinGW-w64:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)

# Link the compiler's runtime libraries statically, so that the .exe runs
# on its own, needing only the DLLs that come with Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The tests run the .exe under Wine. wine-run.sh looks for Wine each time it
# runs, and exits 77 (skipped, to CTest) without it, so Wine installed after
# configuring is enough.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
