# SPDX-License-Identifier: MIT
# clang++ for a macOS target: enough for CMake to generate the commands of a
# macOS build, which nothing here can link.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET x86_64-apple-darwin)
set(CMAKE_CXX_COMPILER_WORKS ON)
