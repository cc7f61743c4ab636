#!/bin/sh
# SPDX-License-Identifier: MIT
# What an ELF program is, as readelf reads its headers, one fact a line:
#
#   elf-facts.sh PROGRAM
#
#   machine: AArch64      the Machine that readelf -h names
#   class: ELF64          ELF32 or ELF64
#   byte-order: little    little or big (endian)
#   type: DYN             EXEC or DYN
#   linkage: static-pie   dynamic where it names a dynamic loader or needs a
#                         library; else static-pie where its type is DYN, else static
#   interpreter: PATH     the dynamic loader it names, empty for none
#   needed: LIBRARY...    the libraries it needs, separated by spaces, empty for none
#   relro: yes            yes where it has a GNU_RELRO segment, else no
#
# Where readelf cannot read PROGRAM, its message and its status.
set -u
if [ "$#" -ne 1 ]; then
    echo "usage: elf-facts.sh PROGRAM" >&2
    exit 2
fi
headers=$(LC_ALL=C readelf -h -l -d -W "$1") || exit
printf '%s\n' "$headers" | awk '
    function after_colon(line) { sub(/^[^:]*: */, "", line); sub(/ *$/, "", line); return line }
    /^ *Class:/ { class = after_colon($0) }
    /^ *Data:/ { order = $0 ~ /big endian/ ? "big" : $0 ~ /little endian/ ? "little" : "" }
    /^ *Type:/ { type = $2 }
    /^ *Machine:/ { machine = after_colon($0) }
    /\[Requesting program interpreter: / { interpreter = $0; sub(/.*interpreter: /, "", interpreter); sub(/\].*/, "", interpreter) }
    /^ *GNU_RELRO / { relro = "yes" }
    /\(NEEDED\)/ { library = $0; sub(/.*\[/, "", library); sub(/\].*/, "", library); needed = needed (needed == "" ? "" : " ") library }
    END {
        linkage = interpreter != "" || needed != "" ? "dynamic" : type == "DYN" ? "static-pie" : "static"
        print "machine: " machine
        print "class: " class
        print "byte-order: " order
        print "type: " type
        print "linkage: " linkage
        print "interpreter: " interpreter
        print "needed: " needed
        print "relro: " (relro == "" ? "no" : "yes")
    }'
