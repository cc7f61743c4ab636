# SPDX-License-Identifier: MIT
# Run by cpack after it has made each archive (CPACK_POST_BUILD_SCRIPTS),
# before it copies it out and writes its checksum. CPack's own archive
# depends on the builder: owners, umask, the order in which the file system
# lists a folder, the time zone. Write it again from its contents, so that
# one commit always gives the same bytes: members sorted by name, owned by
# 0:0, modes 0644 and 0755, every time the chosen date; gzip without a name
# or a time; zip times in UTC, without extra fields.
set(epoch ${CPACK_LETTER_CODES_EPOCH})
set(manifest ${CPACK_LETTER_CODES_BINARY_DIR}/install_manifest.txt)

# Puts the user's install_manifest.txt back where "cmake --install" wrote it.
macro(letter_codes_restore_manifest)
    if(EXISTS ${manifest}.kept-by-cpack)
        file(RENAME ${manifest}.kept-by-cpack ${manifest})
    endif()
endmacro()

# Fails without leaving an archive that was not rewritten, here or in the
# output folder, where CPack would otherwise still copy it.
macro(letter_codes_fail message)
    letter_codes_restore_manifest()
    foreach(made IN LISTS CPACK_PACKAGE_FILES)
        get_filename_component(made_name ${made} NAME)
        file(REMOVE ${made} ${CPACK_PACKAGE_DIRECTORY}/${made_name} ${CPACK_PACKAGE_DIRECTORY}/${made_name}.sha256)
    endforeach()
    message(FATAL_ERROR "letter-codes: ${message}")
endmacro()

# letter_codes_run(COMMAND... [execute_process options]): fails on a
# non-zero status. A macro, so that OUTPUT_VARIABLE reaches the caller.
macro(letter_codes_run)
    execute_process(${ARGN} RESULT_VARIABLE run_status ERROR_VARIABLE run_error)
    if(NOT run_status EQUAL 0)
        set(run_command ${ARGN})
        list(GET run_command 1 run_tool)
        letter_codes_fail("${run_tool} failed (${run_status}) while rewriting the archive:\n${run_error}")
    endif()
endmacro()

if(NOT epoch MATCHES "^[0-9]+$")
    letter_codes_fail("cmake/packaging-start.cmake did not run: CPACK_PROJECT_CONFIG_FILE must name it.")
endif()
# Tools' messages and zip's DOS times do not depend on the builder's settings.
set(ENV{LC_ALL} C)
set(ENV{TZ} UTC)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(package_name ${package} NAME)
    if(NOT package_name MATCHES "\\.(tar\\.gz|zip)$")
        continue()  # another generator's package, left as CPack made it
    endif()
    set(work ${CPACK_TOPLEVEL_DIRECTORY}/letter-codes-repack)
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work}/unpacked ${work}/normal)
    # Its one folder. (No file(GLOB) here, nor below: the build tree's path
    # may hold [ ] * ?, which a pattern would read as wildcards.)
    letter_codes_run(COMMAND ${CMAKE_COMMAND} -E tar tf ${package} OUTPUT_VARIABLE listing)
    string(REGEX REPLACE "/[^\n]*" "" top "${listing}")
    string(REGEX REPLACE "\n+$" "" top "${top}")
    string(REPLACE "\n" ";" top "${top}")
    list(REMOVE_DUPLICATES top)
    list(LENGTH top count)
    if(listing STREQUAL "" AND CPACK_TOPLEVEL_DIRECTORY MATCHES "[][]")
        letter_codes_fail("CPack made ${package_name} empty: it reads the [ ] in the build tree's path as a wildcard. Build in a folder whose path has no [ or ].")
    endif()
    file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${work}/unpacked)
    if(NOT count EQUAL 1 OR NOT IS_DIRECTORY ${work}/unpacked/${top})
        letter_codes_fail("${package_name} should hold one folder, not: ${top}")
    endif()
    # The source archive unpacks into letter-codes-VERSION, as a source
    # tree is named; its file keeps CPack's name, ...-Source.tar.gz.
    if(CPACK_PACKAGE_FILE_NAME STREQUAL CPACK_SOURCE_PACKAGE_FILE_NAME)
        set(folder ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION})
        file(RENAME ${work}/unpacked/${top} ${work}/unpacked/${folder})
    else()
        set(folder ${top})
    endif()

    # a=rX,u+w: 0755 for folders and for files that anyone may run, else 0644.
    letter_codes_run(COMMAND ${CPACK_LETTER_CODES_TAR} --create --file=${work}/normal.tar
        --format=gnu --sort=name --hard-dereference
        --owner=0 --group=0 --numeric-owner --mode=a=rX,u+w --mtime=@${epoch}
        -C ${work}/unpacked ${folder})
    if(package_name MATCHES "\\.tar\\.gz$")
        letter_codes_run(COMMAND ${CPACK_LETTER_CODES_GZIP} -9 --no-name --stdout ${work}/normal.tar
            OUTPUT_FILE ${package})
    else()
        # Unpacked from the normalised tar, every file has its final mode and
        # time (tar sets both, for any user); zip takes them from there, in
        # the tar's order.
        letter_codes_run(COMMAND ${CPACK_LETTER_CODES_TAR} --extract --preserve-permissions
            --file=${work}/normal.tar -C ${work}/normal)
        letter_codes_run(COMMAND ${CPACK_LETTER_CODES_TAR} --list --file=${work}/normal.tar
            OUTPUT_FILE ${work}/members.txt)
        file(REMOVE ${package})
        letter_codes_run(COMMAND ${CPACK_LETTER_CODES_ZIP} -q -X -9 ${package} -@
            INPUT_FILE ${work}/members.txt WORKING_DIRECTORY ${work}/normal)
    endif()
    file(REMOVE_RECURSE ${work})
endforeach()
letter_codes_restore_manifest()
