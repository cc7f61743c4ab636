# SPDX-License-Identifier: MIT
# awk -v table=NAME -v pattern=REGEX -v wanted="COLUMN..." -f table-rows.awk FILE: the named columns of each
# row of FILE (a table, NAME in messages) whose first column matches REGEX, separated by tabs. The
# table's first line that is no comment names its columns, which are separated by spaces; the last is the
# rest of the line, spaces and all. A column that the table does not have is named, and awk exits 2.
/^#/ || /^ *$/ { next }
!columns {
    columns = NF
    for (i = 1; i <= NF; i++) index_of[$i] = i
    count = split(wanted, names, " ")
    for (j = 1; j <= count; j++)
        if (!(names[j] in index_of)) { print table " has no column " names[j]; exit 2 }
    next
}
$1 !~ pattern { next }
{
    rest = $0
    for (i = 1; i < columns; i++) { field[i] = $i; sub(/^ *[^ ]+ +/, "", rest) }
    field[columns] = rest
    line = ""
    for (j = 1; j <= count; j++) line = line (j > 1 ? "\t" : "") field[index_of[names[j]]]
    print line
}
