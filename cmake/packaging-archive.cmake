# SPDX-License-Identifier: MIT
# Run by cpack after each generator has made its package (CPACK_POST_BUILD_SCRIPTS), before it copies it out.
# The .deb is written again by dpkg-deb: CPack counts each folder's size, as the file system gives it, into
# Installed-Size, where dpkg-gencontrol counts each file in KiB, rounded up, and 1 for each folder. The .tar.gz
# and .zip, which record the builder's owners and the file system's order, are written again from the staged
# tree where packaging-generator.cmake found the tools: sorted by name, owned by 0:0, modes 0644 and
# 0755, every time the chosen date, gzip without a name or time, zip times in UTC without extra fields.
cmake_policy(VERSION 3.20)
include(${CPACK_LETTER_CODES_MODULE_DIR}/packaging-shared.cmake)
set(epoch ${CPACK_LETTER_CODES_EPOCH})
# Not the builder's defaults for the tools.
foreach(variable IN ITEMS TAR_OPTIONS GZIP ZIPOPT ZIP)
    unset(ENV{${variable}})
endforeach()
set(ENV{LC_ALL} C)
set(ENV{TZ} UTC)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        set(stage ${CPACK_TEMPORARY_DIRECTORY})
        file(REMOVE ${package})
        file(MAKE_DIRECTORY ${stage}/DEBIAN)
        file(READ ${stage}/control control)
        # CPack 3.25 ends it with an empty line, CPack 4 does not.
        string(REGEX REPLACE "\n+$" "\n" control "${control}")
        string(REGEX REPLACE "^/" "" top "${CPACK_PACKAGING_INSTALL_PREFIX}")
        letter_codes_run(IN ${stage} REMOVING ${package} OUTPUT_VARIABLE files
            RUN find ${top} -type f -printf "%s\\n")
        string(REGEX MATCHALL "[0-9]+" sizes "${files}")
        letter_codes_run(IN ${stage} REMOVING ${package} OUTPUT_VARIABLE folders RUN find ${top} -type d)
        string(REGEX MATCHALL "[^\n]+" folders "${folders}")
        list(LENGTH folders kib)
        foreach(size IN LISTS sizes)
            math(EXPR kib "${kib} + (${size} + 1023) / 1024")
        endforeach()
        string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
        # The source of the C library linked into a static program (cmake/packaging-generator.cmake).
        if(CPACK_LETTER_CODES_BUILT_USING)
            string(REGEX REPLACE "\n+$" "\nBuilt-Using: ${CPACK_LETTER_CODES_BUILT_USING}\n" control "${control}")
        endif()
        file(WRITE ${stage}/DEBIAN/control "${control}")
        file(RENAME ${stage}/md5sums ${stage}/DEBIAN/md5sums)
        # CPack's own parts of the .deb, whose names change with its version and compression. The stage's
        # path is no pattern: its [, ], * and ? are taken as they are.
        string(REGEX REPLACE "([][*?])" "[\\1]" stage_pattern "${stage}")
        file(GLOB parts "${stage_pattern}/control.tar.*" "${stage_pattern}/data.tar.*")
        file(REMOVE ${stage}/control ${stage}/debian-binary ${parts})
        letter_codes_run(IN ${stage} REMOVING ${package} RUN chmod -R a=rX,u+w DEBIAN)
        letter_codes_run(IN ${stage} REMOVING ${package} RUN find DEBIAN -exec touch -h -d @${epoch} {} +)
        # The staged tree's own folder too, changed above: it is the data archive's "./".
        letter_codes_run(IN ${stage} REMOVING ${package} RUN touch -d @${epoch} .)
        letter_codes_run(IN ${stage} REMOVING ${package}
            RUN ${CPACK_LETTER_CODES_DPKG_DEB} --root-owner-group -Zxz -z9 --build ${stage} ${package})
    elseif(CPACK_LETTER_CODES_TAR AND package MATCHES "^(.*\\.tar)\\.gz$")
        set(tar ${CMAKE_MATCH_1})
        set(stage ${CPACK_TOPLEVEL_DIRECTORY})
        file(REMOVE ${package})
        letter_codes_run(IN ${stage} REMOVING ${package}
            RUN ${CPACK_LETTER_CODES_TAR} --create --file=${tar} --format=gnu --sort=name --owner=0 --group=0
                --numeric-owner --mode=a=rX,u+w --mtime=@${epoch} ${CPACK_PACKAGE_FILE_NAME})
        letter_codes_run(IN ${stage} REMOVING ${package} RUN ${CPACK_LETTER_CODES_GZIP} -9n ${tar})
    elseif(CPACK_LETTER_CODES_ZIP AND package MATCHES "\\.zip$")
        # cmake/packaging-stage.cmake gave the staged files their modes and times; zip takes them, in this order.
        set(stage ${CPACK_TOPLEVEL_DIRECTORY})
        file(REMOVE ${package})
        letter_codes_run(IN ${stage} REMOVING ${package} RUN find ${CPACK_PACKAGE_FILE_NAME}
            COMMAND sort
            COMMAND ${CPACK_LETTER_CODES_ZIP} -q -X -9 ${package} -@)
    endif()
endforeach()
