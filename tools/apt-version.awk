# SPDX-License-Identifier: MIT
# apt-cache policy PACKAGE | awk -v which=WHICH -f apt-version.awk: the version of PACKAGE that WHICH names
# (see apt_version in common.bash): "candidate", the one apt-get would take; "older", the newest one older
# than the candidate; or "=VERSION", VERSION itself; each only where an index offers it, not dpkg's status
# alone. Nothing where there is none.
/^  Candidate: / { candidate = $2 }
# The version table, newest first: " *** VERSION PRIORITY" (the one installed) or "     VERSION PRIORITY",
# each followed by the indexes that hold it, "        PRIORITY WHERE...".
/^ (\*\*\*|   ) [^ ]+ -?[0-9]+$/ { version[++count] = $(NF - 1); next }
count && /^        / && $2 != "/var/lib/dpkg/status" { offered[count] = 1 }
END {
    for (i = 1; i <= count; i++) {
        if (offered[i] && (which == "candidate" && version[i] == candidate || which == "=" version[i] ||
            which == "older" && past)) { print version[i]; exit }
        if (version[i] == candidate) past = 1
    }
}
