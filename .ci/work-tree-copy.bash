# SPDX-License-Identifier: MIT
# Sourced by the checks that need a clone of the project. A clone of HEAD
# would test the last commit, not what the developer is working on, so:
#
# work_tree_copy SOURCE DEST: makes DEST a fresh Git repository whose one
# commit holds SOURCE's work tree as it is: tracked files with their
# uncommitted changes, new files that Git does not ignore, and without the
# files deleted since. Ignored files (build trees) stay out. The commit
# carries HEAD's committer and author times, so that a copy of a clean tree
# dates its release as HEAD does. Nothing in SOURCE is written: not its
# index, its objects nor its configuration.
work_tree_copy() {
    local source dest=$2 epoch
    source=$(cd "$1" && pwd)
    epoch=$(git -C "$source" log -1 --format=%ct HEAD)
    mkdir -p "$dest"
    # -z: any file name, spaces and line ends included.
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        (cd "$source" && while IFS= read -r -d '' file; do
            # A file deleted but not yet staged is still listed as cached.
            [ -e "$file" ] || [ -L "$file" ] && printf '%s\0' "$file"
        done) |
        tar --create --file=- --directory="$source" --null --no-recursion --files-from=- |
        tar --extract --file=- --directory="$dest"
    (
        cd "$dest"
        git init -q
        git add -A
        GIT_AUTHOR_NAME=letter-codes GIT_AUTHOR_EMAIL=letter-codes@localhost \
            GIT_COMMITTER_NAME=letter-codes GIT_COMMITTER_EMAIL=letter-codes@localhost \
            GIT_AUTHOR_DATE="@$epoch +0000" GIT_COMMITTER_DATE="@$epoch +0000" \
            git -c commit.gpgsign=false commit -q --no-verify -m "work tree of $source"
    )
}
