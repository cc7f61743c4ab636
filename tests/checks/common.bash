# SPDX-License-Identifier: MIT
# Shell functions shared by the checks in tests/checks, sourced from bash, with those of tools/common.bash.
# The caller sets "me", the name that its messages start with.
# shellcheck source=tools/common.bash
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/common.bash"

# same_table [--crlf] EXPECTED OUTPUT: OUTPUT holds the table EXPECTED, else a short diff that shows
# line ends (see tests/same-table.sh, which the program's own tests use too).
same_table() { sh "$letter_codes_top/tests/same-table.sh" "$@"; }

# elf_fact PROGRAM NAME: the fact NAME of the ELF program PROGRAM, as tests/checks/elf-facts.sh names and
# reads them (machine, class, byte-order, type, linkage, interpreter, needed, relro); fails, with
# readelf's message, where PROGRAM is no ELF program.
elf_fact() {
    local facts
    facts=$(sh "$letter_codes_top/tests/checks/elf-facts.sh" "$1" 2>&1) || { echo "$facts" >&2 && return 1; }
    awk -v name="$2" 'index($0, name ": ") == 1 { print substr($0, length(name) + 3); found = 1 }
        END { if (!found) { print "elf-facts.sh names no fact " name > "/dev/stderr"; exit 1 } }' <<<"$facts"
}
