# SPDX-License-Identifier: MIT
# awk -v program=/NAME/main.cpp -f ran-files.awk TRACE, for ran_files in provenance.bash: the files that the
# release ran or read in its build root, one "run FILE", "read FILE" or "header FILE" a line (see there).
# In the root is what a process did once it, or a process it was started from after that, ran chroot
# (tools/build-root run); what ran before, on this machine, to make the root and fetch the indexes, made no file
# of the release. A process is known by its id and by how many processes of that id had ended before it; a call
# that another process's line interrupts ("<unfinished ...>") ends on a line of its own ("<... NAME resumed>").
function in_root(p, when) {
    for (; p != ""; p = parent[p]) { if (p in chrooted && chrooted[p] <= when) return 1; when = born[p] }
    return 0 }
{ pid = $1; self = pid "." ended[pid]; done = / = [0-9]+( .*)?$/ }
/ \+\+\+ (exited|killed) / { ended[pid]++; next }
/ (clone3?|v?fork)\(|<\.\.\. (clone3?|v?fork) resumed>/ {
    # In a pid namespace, the new process is named as strace sees it too (--pidns-translation).
    if (done) { child = $NF
        if (match($0, /\/\* [0-9]+ in strace.s PID NS \*\/$/)) { child = substr($0, RSTART + 3); sub(/ .*/, "", child) }
        child = child "." ended[child]; parent[child] = self; born[child] = NR }; next }
/<\.\.\. (execve|openat) resumed>/ { if (done && pid in pending) event = pending[pid]; delete pending[pid] }
match($0, / (execve|openat)\((AT_FDCWD, )?"[^"]*"/) {
    call = substr($0, RSTART, RLENGTH); kind = call ~ /^ execve/ ? "run" : "read"
    sub(/^[^"]*"/, "", call); sub(/"$/, "", call)
    if (/<unfinished \.\.\.>$/) pending[pid] = kind " " call; else if (done) event = kind " " call }
event != "" { split(event, e, " "); event = ""
    if (e[2] ~ /^\/(usr|bin|sbin|lib)/) { files[++n] = self " " e[1] " " e[2]; at[n] = NR }
    if (e[1] == "read" && substr(e[2], length(e[2]) - length(program) + 1) == program) compiles[self] = 1
    if (e[1] == "run" && e[2] ~ /\/chroot$/ && !(self in chrooted)) chrooted[self] = NR
    if (e[1] == "run" && e[2] ~ /\/(ctest|wine(server)?(64)?(-preloader)?)$/) test[self] = 1 }
# The line of a process may come before the line of its parent that names it: the tree is known at the end.
END { for (i = 1; i <= n; i++) { split(files[i], f, " ")
        for (p = f[1]; p != "" && !(p in test); p = parent[p]) {}
        if (p != "" || !in_root(f[1], at[i])) continue
        print f[2], f[3]
        if (f[1] in compiles && f[2] == "read" && f[3] ~ /\/include\//) print "header", f[3] } }
