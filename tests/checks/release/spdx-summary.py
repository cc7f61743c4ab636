# SPDX-License-Identifier: MIT
# spdx-summary.py DOCUMENT DIST: what the release listing (list-release.bash) shows of the SPDX document
# DOCUMENT: its keys and version, each file it names, whether its SHA256 is that of the file in DIST, and each
# package with its declared licence.
import hashlib, json, os, sys
try:
    doc = json.load(open(sys.argv[1], encoding="utf-8"))
except ValueError as error:
    sys.exit(print("  not valid JSON:", error))
print("  JSON keys:", *sorted(doc))
print("  spdxVersion:", doc.get("spdxVersion"))
for entry in doc.get("files", []):
    name, sums = entry.get("fileName", ""), {c["algorithm"]: c["checksumValue"] for c in entry.get("checksums", [])}
    path = os.path.join(sys.argv[2], name.removeprefix("./"))
    if os.path.isfile(path):
        match = hashlib.sha256(open(path, "rb").read()).hexdigest() == sums.get("SHA256")
        name += ", its SHA256 " + ("that of the file" if match else "NOT that of the file")
    print("  file", name)
for package in doc.get("packages", []):
    print("  package", package.get("name"), package.get("licenseDeclared"))
