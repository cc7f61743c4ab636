# SPDX-License-Identifier: MIT
# The files as people read them (label "lint"), by lint/lint.bash: the
# manual page through man, every shell script through shellcheck, NEWS
# against the version and the page's date, every Python file through
# pyflakes, every jq and awk program compiled, the README's download table against the
# targets, and MAINTAINING.md's map of the code against the work tree's files.
letter_codes_check_needs(man man-db shellcheck shellcheck git git pyflakes3 pyflakes3 jq jq mawk mawk)
set(script "${CMAKE_CURRENT_LIST_DIR}/lint/lint.bash")
letter_codes_add_check(lint-manual-page lint bash "${script}" manual-page "${letter_codes_work_tree}"
    "${PROJECT_BINARY_DIR}/letter-codes.1")
letter_codes_add_check(lint-shellcheck lint bash "${script}" shellcheck "${letter_codes_work_tree}")
letter_codes_add_check(lint-news lint bash "${script}" news "${letter_codes_work_tree}")
letter_codes_add_check(lint-python lint bash "${script}" python "${letter_codes_work_tree}")
letter_codes_add_check(lint-jq lint bash "${script}" jq "${letter_codes_work_tree}")
letter_codes_add_check(lint-awk lint bash "${script}" awk "${letter_codes_work_tree}")
letter_codes_add_check(lint-readme-downloads lint bash "${script}" readme-downloads "${letter_codes_work_tree}")
letter_codes_add_check(lint-code-map lint bash "${script}" code-map "${letter_codes_work_tree}")
