# SPDX-License-Identifier: MIT
# fold-kinds.py LISTING TARGETS COLUMN...: the release listing LISTING, each kind of file stated once (see
# list-release.bash) by these columns of TARGETS, a tab-separated table of the release's targets whose first
# line names its columns.
import collections, csv, difflib, re, sys
listing, table, columns = sys.argv[1], sys.argv[2], sys.argv[3:]
rows = list(csv.DictReader(open(table, encoding="utf-8", newline=""), delimiter="\t", quoting=csv.QUOTE_NONE))
files = []
for line in open(listing, encoding="utf-8").read().splitlines():
    if line.startswith("  ") and files:
        files[-1][1].append(line)
    else:
        files.append((line, []))
def word(value):
    return re.compile(r"(?<![A-Za-z0-9])" + re.escape(value) + r"(?![A-Za-z0-9])")
# Each file's kinds: for each column of which one target's value is in its name, the column,
# the name with that value as the column's placeholder, and the value.
def kinds(name, lines):
    for column in columns:
        values = {row[column] for row in rows} - {"-"}
        found = [value for value in values if word(value).search(name)]
        placeholder = column.upper()
        if len(found) == 1 and not any(placeholder in line for line in [name, *lines]):
            yield column, word(found[0]).sub(placeholder, name), found[0]
# Each file is of the kind that takes in the most files, the first column on a tie.
found = [list(kinds(name, lines)) for name, lines in files]
size = collections.Counter(kind[:2] for each in found for kind in each)
chosen = [max(each, key=lambda kind: size[kind[:2]], default=None) for each in found]
members = collections.defaultdict(list)
for at, kind in enumerate(chosen):
    if kind:
        members[kind[:2]].append(at)
# keyed LINES: each line with how many of the same line come before it.
def keyed(lines):
    seen, keys = collections.Counter(), []
    for line in lines:
        seen[line] += 1
        keys.append((line, seen[line]))
    return keys
def fold(column, name, group):
    placeholder = column.upper()
    values = [value for value, _ in group]
    print(name, "for", placeholder, "in", *values)
    # The lines all files have, or all but one of three or more, in the order of the file
    # that has most of them.
    counts = collections.Counter(key for _, lines in group for key in set(keyed(lines)))
    needed = len(group) - (len(group) > 2)
    shared = {key for key, count in counts.items() if count >= needed}
    reference = max((keyed(lines) for _, lines in group), key=lambda keys: len(shared.intersection(keys)))
    common = [line for line, seen in reference if (line, seen) in shared]
    # Each file's own lines, by the common line they come before, and the common lines it lacks.
    own = [collections.defaultdict(list) for _ in group]
    lacks = [set() for _ in group]
    for at, (_, lines) in enumerate(group):
        for tag, first, last, start, end in difflib.SequenceMatcher(None, common, lines, autojunk=False).get_opcodes():
            if tag != "equal":
                own[at][first] += lines[start:end]
                lacks[at].update(range(first, last))
    width = max(map(len, values)) + 1
    for index in range(len(common) + 1):
        for at, value in enumerate(values):
            for line in own[at][index]:
                print(f"  {value + ':':<{width}} {line[2:]}")
        if index < len(common):
            for at, value in enumerate(values):
                if index in lacks[at]:
                    print(f"  {value} lacks: {common[index][2:]}")
            print(common[index])
for at, (name, lines) in enumerate(files):
    group = members[chosen[at][:2]] if chosen[at] else [at]
    if len(group) < 2:
        print(name, *lines, sep="\n")
    elif at == group[0]:
        column, kind, _ = chosen[at]
        fold(column, kind, [(chosen[each][2], [word(chosen[each][2]).sub(column.upper(), line)
                                                for line in files[each][1]]) for each in group])
