# SPDX-License-Identifier: MIT
"""notices.py COPYRIGHT DOCS: the .deb's copyright file COPYRIGHT holds, line
for line in one block each, every component's copyright file in the
archive's DOCS folder, the GCC exception's text and COMPONENTS, and the
exception's text is in the stand-alone License paragraph that names it (not
only inside a component's own notices). Exits 1, naming each text it lacks."""
import pathlib
import sys


def lines(text):
    """The text's lines, stripped, without the blank and "." lines that a
    Debian copyright file puts between paragraphs."""
    return [line.strip() for line in text.splitlines() if line.strip() not in ("", ".")]


def standalone_licences(text):
    """The stand-alone License paragraphs of a Debian copyright file, as
    (name, lines): each paragraph whose first field is License, its text's
    lines as lines() gives them."""
    for paragraph in text.split("\n\n"):
        first, _, rest = paragraph.strip("\n").partition("\n")
        if first.startswith("License:"):
            yield first[len("License:"):].strip(), lines(rest)


def holds(within, want):
    """Whether the lines want are within the lines within, in one block."""
    return bool(want) and any(within[i:i + len(want)] == want for i in range(len(within)))


def main():
    copyright_text = pathlib.Path(sys.argv[1]).read_text()
    copyright_lines = lines(copyright_text)
    docs = pathlib.Path(sys.argv[2])
    faults = 0
    for text in sorted(docs.glob("*.copyright")) + [docs / "GCC-exception-3.1", docs / "COMPONENTS"]:
        want = lines(text.read_text()) if text.exists() else []
        if not holds(copyright_lines, want):
            print(f"the copyright file lacks the text of {text.name}, as the archive has it")
            faults += 1
    exception = docs / "GCC-exception-3.1"
    if exception.exists():
        want = lines(exception.read_text())
        if not any(exception.name in name and holds(text, want) for name, text in standalone_licences(copyright_text)):
            print(f"the copyright file has no stand-alone License paragraph of {exception.name} that holds its text")
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
