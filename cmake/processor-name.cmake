# SPDX-License-Identifier: MIT
# letter_codes_processor_name(VARIABLE PROCESSOR): PROCESSOR (CMAKE_SYSTEM_PROCESSOR or
# CMAKE_HOST_SYSTEM_PROCESSOR, in any of its usual spellings: AMD64 on Windows, arm64 on macOS, armv7-a...) by
# the one name that the processor column of cmake/release-targets.txt gives it, lower-case.
function(letter_codes_processor_name variable processor)
    string(TOLOWER "${processor}" name)
    string(REGEX REPLACE "^(amd64|x64)$" "x86_64" name "${name}")
    string(REGEX REPLACE "^arm64$" "aarch64" name "${name}")
    string(REGEX REPLACE "^armv7.*$" "armv7l" name "${name}")
    string(REGEX REPLACE "^powerpc64le$" "ppc64le" name "${name}")
    string(REGEX REPLACE "^i[3-6]86$" "i686" name "${name}")
    set(${variable} "${name}" PARENT_SCOPE)
endfunction()
