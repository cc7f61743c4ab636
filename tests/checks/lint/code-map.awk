# SPDX-License-Identifier: MIT
# awk -f code-map.awk FILES MAINTAINING: the files of FILES (one path a line) that the map of the code
# in MAINTAINING ("## The map of the code", up to the next "## " heading) does not name, one a line. A name in
# backquotes names a file when it is the file's whole path, or the end of its path after a "/" and no other
# file's; TARGET in a name stands for any target's name, and such a name names every file it fits.
FNR == NR { files[++count] = $0; next }
/^## / { in_map = $0 == "## The map of the code"; next }
in_map {
    line = $0
    while (match(line, /`[^`]+`/)) {
        names[substr(line, RSTART + 1, RLENGTH - 2)] = 1
        line = substr(line, RSTART + RLENGTH)
    }
}
# named_by(file, name): NAME is FILE's path, or its end after a "/"; TARGET stands for a name of letters,
# digits, "-" and "_".
function named_by(file, name,    pattern) {
    pattern = name
    gsub(/[.+?()[\]{}|^$\\*]/, "\\\\&", pattern)
    gsub(/TARGET/, "[a-z0-9_-]+", pattern)
    return file ~ ("(^|/)" pattern "$")
}
END {
    for (name in names) {
        matched = 0
        for (i = 1; i <= count; i++)
            if (files[i] == name || named_by(files[i], name))
                hits[++matched] = i
        for (j = 1; j <= matched; j++)
            if (matched == 1 || files[hits[j]] == name || name ~ /TARGET/)
                listed[hits[j]] = 1
    }
    for (i = 1; i <= count; i++)
        if (!(i in listed))
            print files[i]
}
