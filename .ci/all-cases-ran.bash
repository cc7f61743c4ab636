# SPDX-License-Identifier: MIT
# Sourced by the CI scripts that run the test suite. Every tool the tests
# need is installed in CI, so a skipped test is a failure there, but for
# the cases that cannot apply to a tree, which the caller names.
#
# all_cases_ran LOG [ALLOWED...]: LOG, the output of "ctest -V" or of
# "bats --tap", shows no test that CTest skipped, a bats plan with an "ok"
# line for each of its cases, and no case skipped but those whose names
# start with one of ALLOWED. Prints the cases and names each allowed skip;
# says what is wrong on stderr and returns 1 otherwise.
all_cases_ran() {
    local log=$1 tap plan passed line name prefix allowed
    shift
    if grep -E '\*\*\*Skipped|\(Skipped\)|Not Run' "$log" >&2; then
        echo "$log: CTest skipped tests (above)" >&2
        return 1
    fi
    # ctest -V puts the test's number before each line of its output.
    tap=$(sed -nE 's/^([0-9]+: )?(1\.\.[0-9]+|ok .*|not ok .*)$/\2/p' "$log")
    plan=$(sed -n 's/^1\.\.//p' <<<"$tap")
    passed=$(grep -c '^ok ' <<<"$tap" || true)
    if [ -z "$plan" ] || [ "$plan" -eq 0 ] || [ "$passed" -ne "$plan" ]; then
        echo "$log: not every case ran and passed:" >&2
        echo "$tap" >&2
        return 1
    fi
    echo "$tap"
    while IFS= read -r line; do
        name=${line#ok [0-9]* }
        allowed=no
        for prefix in "$@"; do
            case $name in "$prefix"*) allowed=yes ;; esac
        done
        if [ "$allowed" = no ]; then
            echo "$log: a case was skipped that must run here: $line" >&2
            return 1
        fi
        echo "allowed skip: $line"
    done < <(grep -E '^ok [0-9]+ .* # skip' <<<"$tap" || true)
}
