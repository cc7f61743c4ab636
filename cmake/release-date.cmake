# SPDX-License-Identifier: MIT
# The time of the commit, in seconds since 1970. "git archive" fills it in
# (.gitattributes marks this file export-subst), so that release archives
# made from an unpacked source archive, where Git cannot tell, carry the
# same date as those made from the checkout.
set(letter_codes_commit_time "$Format:%ct$")
