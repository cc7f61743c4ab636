# SPDX-License-Identifier: MIT
# clang-cl, which takes MSVC's command line, standing for MSVC: enough for
# CMake to generate the commands of a Windows build, which nothing here can
# link. The check names the clang-cl in CMAKE_CXX_COMPILER.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_LINKER lld-link)
set(CMAKE_CXX_COMPILER_WORKS ON)
