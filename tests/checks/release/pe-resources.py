# SPDX-License-Identifier: MIT
# pe-resources.py PROGRAM: a Windows program's version resource (its fixed versions and its strings) and its
# manifest's execution level and supported versions of Windows (the first group of each Id), as lines of the
# release listing (list-release.bash).
import re, struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
sections, optional = struct.unpack_from("<HxxxxxxxxxxxxH", data, pe + 6)
magic = struct.unpack_from("<H", data, pe + 24)[0]
# The resource table's entry of the data directories, in PE32+ or PE32.
rva = struct.unpack_from("<I", data, pe + 24 + (112 if magic == 0x20B else 96) + 2 * 8)[0]
def offset(address):
    for i in range(sections):
        size, start, _, raw = struct.unpack_from("<IIII", data, pe + 24 + optional + 40 * i + 8)
        if start <= address < start + max(size, 1):
            return raw + address - start
    sys.exit(print("    resources: none"))
base = offset(rva) if rva else sys.exit(print("    resources: none"))
def leaves(table, path=()):
    named, ids = struct.unpack_from("<HH", data, base + table + 12)
    for i in range(named + ids):
        name, target = struct.unpack_from("<II", data, base + table + 16 + 8 * i)
        if target & 0x80000000:
            yield from leaves(target & 0x7FFFFFFF, path + (name,))
        else:
            address, size = struct.unpack_from("<II", data, base + target)
            yield path + (name,), data[offset(address):offset(address) + size]
resources = {path[0]: blob for path, blob in leaves(0)}
# A VS_VERSIONINFO block: its key, its value, and the blocks inside it.
def block(blob, at):
    length, value_length, text = struct.unpack_from("<HHH", blob, at)
    end = at + 6
    while blob[end:end + 2] != b"\0\0":
        end += 2
    key = blob[at + 6:end].decode("utf-16-le")
    value_at = (end + 2 + 3) & ~3
    value = blob[value_at:value_at + value_length * (2 if text else 1)]
    children, child = [], (value_at + len(value) + 3) & ~3
    while child < at + length:
        children.append(block(blob, child))
        child = (child + struct.unpack_from("<H", blob, child)[0] + 3) & ~3
    return key, value.decode("utf-16-le").rstrip("\0") if text else value, children
if 16 in resources:
    key, fixed, children = block(resources[16], 0)
    words = struct.unpack_from("<13I", fixed)
    version = lambda high, low: f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"
    print(f"    version resource: file {version(words[2], words[3])}, product {version(words[4], words[5])}")
    for name, _, tables in children:
        for language, _, strings in (tables if name == "StringFileInfo" else []):
            for string, value, _ in strings:
                print(f"      {language} {string}: {value}")
else:
    print("    version resource: none")
if 24 in resources:
    manifest = resources[24].decode("utf-8")
    level = re.findall(r'requestedExecutionLevel[^>]*level="([^"]*)"', manifest)
    systems = [id.split("-")[0].lstrip("{") for id in re.findall(r'supportedOS Id="([^"]*)"', manifest)]
    print(f"    manifest: level {' '.join(level) or 'none'}, supportedOS {' '.join(systems) or 'none'}")
else:
    print("    manifest: none")
