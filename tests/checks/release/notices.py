# SPDX-License-Identifier: MIT
"""notices.py COPYRIGHT DOCS: the .deb's copyright file COPYRIGHT holds, line
for line in one block each, every component's copyright file in the
archive's DOCS folder, the GCC exception's text and COMPONENTS. Exits 1,
naming each text it lacks."""
import pathlib
import sys


def lines(text):
    """The text's lines, stripped, without the blank and "." lines that a
    Debian copyright file puts between paragraphs."""
    return [line.strip() for line in text.splitlines() if line.strip() not in ("", ".")]


def main():
    copyright_lines = lines(pathlib.Path(sys.argv[1]).read_text())
    docs = pathlib.Path(sys.argv[2])
    faults = 0
    for text in sorted(docs.glob("*.copyright")) + [docs / "GCC-exception-3.1", docs / "COMPONENTS"]:
        want = lines(text.read_text()) if text.exists() else []
        if not want or not any(copyright_lines[i:i + len(want)] == want for i in range(len(copyright_lines))):
            print(f"the copyright file lacks the text of {text.name}, as the archive has it")
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
