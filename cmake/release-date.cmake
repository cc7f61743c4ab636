# SPDX-License-Identifier: MIT
# The commit's time, in seconds since 1970, filled in by git archive (.gitattributes marks this file
# export-subst): release files made from an unpacked source archive carry the same date as from the checkout.
set(letter_codes_commit_time "$Format:%ct$")
