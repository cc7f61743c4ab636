# SPDX-License-Identifier: MIT
# Run by cpack after each generator has made its package
# (CPACK_POST_BUILD_SCRIPTS), before it copies it out and writes its
# checksum. CPack's own .tar.gz and .zip record the builder's owners and
# the order in which the file system lists a folder; each is written again
# here, from the tree CPack staged, with members sorted by name, owned by
# 0:0, modes 0644 and 0755 and every time the chosen date; the gzip header
# without a name or a time; the zip's times in UTC, without extra fields.
# The .deb and .rpm are left as CPack makes them.
set(epoch ${CPACK_LETTER_CODES_EPOCH})
# Only these settings count: not the builder's defaults for the tools.
foreach(variable IN ITEMS TAR_OPTIONS GZIP ZIPOPT ZIP)
    unset(ENV{${variable}})
endforeach()
set(ENV{LC_ALL} C)
set(ENV{TZ} UTC)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.(tar\\.gz|zip)$")
        continue()
    endif()
    set(format ${CMAKE_MATCH_1})
    file(REMOVE ${package})
    if(format STREQUAL "tar.gz")
        execute_process(
            COMMAND ${CPACK_LETTER_CODES_TAR} --create --file=- --format=gnu --sort=name
                --owner=0 --group=0 --numeric-owner --mode=a=rX,u+w --mtime=@${epoch}
                -C ${CPACK_TOPLEVEL_DIRECTORY} ${CPACK_PACKAGE_FILE_NAME}
            COMMAND ${CPACK_LETTER_CODES_GZIP} -9n
            OUTPUT_FILE ${package}
            RESULTS_VARIABLE statuses ERROR_VARIABLE error)
    else()
        # cmake/packaging-stage.cmake gave the staged files their modes
        # and times; zip takes them from there, in this order.
        execute_process(
            COMMAND find ${CPACK_PACKAGE_FILE_NAME}
            COMMAND sort
            COMMAND ${CPACK_LETTER_CODES_ZIP} -q -X -9 ${package} -@
            WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY}
            RESULTS_VARIABLE statuses ERROR_VARIABLE error)
    endif()
    if(NOT statuses MATCHES "^0(;0)*$")
        # Leave no package that was not written here, where CPack would
        # still copy it out.
        file(REMOVE ${package})
        message(FATAL_ERROR "letter-codes: writing ${package} failed (${statuses}):\n${error}")
    endif()
endforeach()
