# SPDX-License-Identifier: MIT
# Run by cpack after each generator has made its package
# (CPACK_POST_BUILD_SCRIPTS), before it copies it out and writes its
# checksum. CPack's .deb counts the size of each folder, as the file system
# gives it, into its Installed-Size; it is written again by dpkg-deb from
# the staged tree, with the size counted as dpkg-gencontrol counts it: each
# file in KiB, rounded up, and 1 for each folder. CPack's own .tar.gz and
# .zip are the same for one builder each time, but record the builder's
# owners and the order in which the file system lists a folder: for a
# release (CPACK_LETTER_CODES_RELEASE), each is written again from the tree
# CPack staged, with members sorted by name, owned by 0:0, modes 0644 and
# 0755 and every time the chosen date; the gzip header without a name or a
# time; the zip's times in UTC, without extra fields. The .rpm is left as
# CPack makes it.
# cpack runs this as a script, with no policies set.
cmake_policy(VERSION 3.20)
set(epoch ${CPACK_LETTER_CODES_EPOCH})
# Only these settings count: not the builder's defaults for the tools.
foreach(variable IN ITEMS TAR_OPTIONS GZIP ZIPOPT ZIP)
    unset(ENV{${variable}})
endforeach()
set(ENV{LC_ALL} C)
set(ENV{TZ} UTC)

# letter_codes_run(COMMAND...): fails with the tool's message, leaving no
# package that was not written here, where CPack would still copy it.
macro(letter_codes_run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE run_status
        OUTPUT_VARIABLE run_output ERROR_VARIABLE run_error WORKING_DIRECTORY ${stage})
    if(NOT run_status EQUAL 0)
        file(REMOVE ${package})
        list(JOIN ARGN " " run_command)
        message(FATAL_ERROR "letter-codes: ${run_command} failed (${run_status}):\n${run_error}")
    endif()
endmacro()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        set(stage ${CPACK_TEMPORARY_DIRECTORY})
        file(REMOVE ${package})
        file(MAKE_DIRECTORY ${stage}/DEBIAN)
        file(READ ${stage}/control control)
        # CPack 3.25 ends it with an empty line, CPack 4 does not.
        string(REGEX REPLACE "\n+$" "\n" control "${control}")
        string(REGEX REPLACE "^/" "" top "${CPACK_PACKAGING_INSTALL_PREFIX}")
        letter_codes_run(find ${top} -type f -printf "%s\\n")
        string(REGEX MATCHALL "[0-9]+" sizes "${run_output}")
        letter_codes_run(find ${top} -type d)
        string(REGEX MATCHALL "[^\n]+" folders "${run_output}")
        list(LENGTH folders kib)
        foreach(size IN LISTS sizes)
            math(EXPR kib "${kib} + (${size} + 1023) / 1024")
        endforeach()
        string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
        # The source of the C library linked into a static program (cmake/packaging.cmake).
        if(CPACK_LETTER_CODES_BUILT_USING)
            string(REGEX REPLACE "\n+$" "\nBuilt-Using: ${CPACK_LETTER_CODES_BUILT_USING}\n" control "${control}")
        endif()
        file(WRITE ${stage}/DEBIAN/control "${control}")
        file(RENAME ${stage}/md5sums ${stage}/DEBIAN/md5sums)
        # CPack's own parts of the .deb, whose names change with its version and compression.
        file(GLOB parts ${stage}/control.tar.* ${stage}/data.tar.*)
        file(REMOVE ${stage}/control ${stage}/debian-binary ${parts})
        letter_codes_run(chmod -R a=rX,u+w DEBIAN)
        letter_codes_run(find DEBIAN -exec touch -h -d @${epoch} {} +)
        # The staged tree's own folder too, changed above: it is the data archive's "./".
        letter_codes_run(touch -d @${epoch} .)
        letter_codes_run(${CPACK_LETTER_CODES_DPKG_DEB} --root-owner-group -Zxz -z9 --build ${stage} ${package})
        continue()
    endif()
    if(NOT CPACK_LETTER_CODES_RELEASE OR NOT package MATCHES "\\.(tar\\.gz|zip)$")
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
