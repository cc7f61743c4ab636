# SPDX-License-Identifier: MIT
# The packages whose version differs between two locks, for tools/revision-news. Its input, one package
# that a processor links a line, tab-separated: "old" or "new" (the lock it is of), processor, package (without
# its architecture), version, debian (the Debian release's number), source, source-version; the processors in
# the order of cmake/release-targets.txt. It prints each change once, "WHAT<TAB>PROCESSORS": WHAT by the source
# package's versions where they differ ("glibc 2.41-12+deb13u5 → 2.41-12+deb13u6", "the Linux headers 6.12.124-1
# → 6.12.125-1"), else by the package's own
# ("libc6-dev-riscv64-cross 2.36-8cross1 → 2.36-8cross2"), each with its Debian release where that changed;
# PROCESSORS "x86_64, aarch64 and i686". Nothing where no version differs.
BEGIN {
    FS = "\t"
    # A source package by what it is, where its name does not say it.
    words["linux"] = "the Linux headers"
}
$1 == "old" { old[$2 SUBSEP $3] = $4 FS $5 FS $6 FS $7; next }
$1 == "new" {
    key = $2 SUBSEP $3
    new[key] = $4 FS $5 FS $6 FS $7
    keys[++count] = key
}
END {
    for (i = 1; i <= count; i++) {
        key = keys[i]
        split(key, part, SUBSEP)
        o = key in old ? old[key] : ""
        split(o, was, FS)
        split(new[key], now, FS)
        if (o != "" && was[1] == now[1]) continue
        debian = o == "" || was[2] != now[2]
        if (o != "" && was[4] != now[4])
            what = (now[3] in words ? words[now[3]] : now[3]) " " was[4] (debian ? " of Debian " was[2] : "") " → " now[4] (debian ? " of Debian " now[2] : "")
        else
            what = part[2] " " (o == "" ? "(none)" : was[1] (debian ? " of Debian " was[2] : "")) " → " now[1] \
                (debian ? " of Debian " now[2] : "")
        if (!(what in listed)) order_what[++whats] = what
        if (!((what SUBSEP part[1]) in listed)) { listed[what SUBSEP part[1]] = 1; named[what] = named[what] FS part[1] }
        listed[what] = 1
    }
    # A package that the old lock names and the new one does not.
    for (key in old) if (!(key in new)) {
        split(key, part, SUBSEP)
        split(old[key], was, FS)
        what = part[2] " " was[1] " of Debian " was[2] " → (none)"
        if (!(what in listed)) order_what[++whats] = what
        listed[what] = 1
        named[what] = named[what] FS part[1]
    }
    for (w = 1; w <= whats; w++) {
        n = split(substr(named[order_what[w]], 2), list, FS)
        line = ""
        for (j = 1; j <= n; j++) line = line (j == 1 ? "" : j == n ? " and " : ", ") list[j]
        print order_what[w] FS line
    }
}
