# SPDX-License-Identifier: MIT
# clang-cl, which takes MSVC's command line, standing for MSVC: enough for
# CMake to generate the commands of a Windows build, which nothing here can
# link. The newest clang-cl on PATH is taken; its name may carry LLVM's
# version (clang-cl-14).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
string(REPLACE ":" ";" path_folders "$ENV{PATH}")
set(clang_cl_found "")
foreach(folder IN LISTS path_folders)
    file(GLOB found "${folder}/clang-cl" "${folder}/clang-cl-[0-9]*")
    list(APPEND clang_cl_found ${found})
endforeach()
list(TRANSFORM clang_cl_found REPLACE ".*/" "")
list(SORT clang_cl_found COMPARE NATURAL)
list(POP_BACK clang_cl_found CMAKE_CXX_COMPILER)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_LINKER lld-link)
set(CMAKE_CXX_COMPILER_WORKS ON)
