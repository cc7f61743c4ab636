#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# msi-dates.py MSI EPOCH NAMESPACE: makes an .msi that wixl wrote depend on its contents alone. wixl stamps its
# summary information with the time of the build (created, last saved) and a random package code (the revision
# number): the times become EPOCH, and the package code a UUID derived from NAMESPACE and the bytes of the file
# with the code blanked, so that another .msi gets another code, and the same .msi the same. Each value keeps its
# size, so that the file is written in place (by olefile, of Debian's python3-olefile).
import hashlib
import struct
import sys
import uuid

import olefile

path, epoch, namespace = sys.argv[1], int(sys.argv[2]), uuid.UUID(sys.argv[3])
STREAM = "\x05SummaryInformation"
REVISION, CREATED, SAVED = 9, 12, 13
VT_LPSTR, VT_FILETIME = 30, 64


def properties(data):
    """The offset in the stream of each property of its first section, by property id."""
    section = struct.unpack_from("<I", data, 44)[0]
    count = struct.unpack_from("<I", data, section + 4)[0]
    pairs = (struct.unpack_from("<II", data, section + 8 + 8 * i) for i in range(count))
    return {pid: section + offset for pid, offset in pairs}


def rewritten(data, code):
    data = bytearray(data)
    at = properties(data)
    # Windows' FILETIME: 100 ns since 1601-01-01.
    filetime = struct.pack("<Q", (epoch + 11644473600) * 10**7)
    for pid in CREATED, SAVED:
        assert struct.unpack_from("<I", data, at[pid])[0] == VT_FILETIME, f"property {pid} is no time"
        data[at[pid] + 4:at[pid] + 12] = filetime
    kind, size = struct.unpack_from("<II", data, at[REVISION])
    text = ("{" + str(code).upper() + "}").encode("ascii") + b"\0"
    assert kind == VT_LPSTR and size == len(text), "the package code is not a UUID in braces"
    data[at[REVISION] + 8:at[REVISION] + 8 + size] = text
    return bytes(data)


with olefile.OleFileIO(path, write_mode=True) as msi:
    summary = msi.openstream(STREAM).read()
    msi.write_stream(STREAM, rewritten(summary, uuid.UUID(int=0)))
with open(path, "rb") as blank:
    code = uuid.uuid5(namespace, hashlib.sha256(blank.read()).hexdigest())
with olefile.OleFileIO(path, write_mode=True) as msi:
    msi.write_stream(STREAM, rewritten(summary, code))
