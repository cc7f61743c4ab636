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

# run(COMMAND...) with execute_process's options: fails on a non-zero status.
function(letter_codes_run)
    execute_process(${ARGN} RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        list(GET ARGN 1 tool)
        letter_codes_fail("${tool} failed (${status}) while rewriting the archive:\n${error}")
    endif()
endfunction()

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
    file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${work}/unpacked)
    file(GLOB top RELATIVE ${work}/unpacked ${work}/unpacked/*)
    list(LENGTH top count)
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
        # the order of the list.
        letter_codes_run(COMMAND ${CPACK_LETTER_CODES_TAR} --extract --preserve-permissions
            --file=${work}/normal.tar -C ${work}/normal)
        file(GLOB_RECURSE members RELATIVE ${work}/normal LIST_DIRECTORIES true ${work}/normal/*)
        list(SORT members)
        string(REPLACE ";" "\n" members "${members}")
        file(WRITE ${work}/members.txt "${members}\n")
        file(REMOVE ${package})
        letter_codes_run(COMMAND ${CPACK_LETTER_CODES_ZIP} -q -X -9 ${package} -@
            INPUT_FILE ${work}/members.txt WORKING_DIRECTORY ${work}/normal)
    endif()
    file(REMOVE_RECURSE ${work})
endforeach()
letter_codes_restore_manifest()
