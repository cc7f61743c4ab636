# SPDX-License-Identifier: MIT
# The SPDX 2.3 document of a release, run by tools/release-record as
#   jq -s --arg name NAME --arg version VERSION --arg commit COMMIT --arg homepage URL --arg vendor VENDOR
#      --arg created TIME -f tools/spdx-document.jq
# on its stream of objects, each with a kind and named fields (see tools/release-record):
#   file       name, sha256, sha1                        a file of the release
#   program    package, target, path, sha256, sha1, code the program inside the archive or package "package"
#   component  target, component, version, licence, package (NAME:ARCH), package_version, source,
#              source_version, distro                    a library linked into the target's program
#   licence    id, text                                  a licence that the SPDX list does not name
#   source     package, version, file                    a file of a Debian source package in the release
def id: "SPDXRef-" + gsub("[^A-Za-z0-9.-]"; "-");
def checksums: [{algorithm: "SHA1", checksumValue: .sha1}, {algorithm: "SHA256", checksumValue: .sha256}];
def archive: .name | test("\\.(tar\\.gz|zip|msi|deb|rpm)$");
def purl($package; $version; $arch; $distro):
    "pkg:deb/debian/\($package)@\($version | @uri)?arch=\($arch)&distro=\($distro)";
def relation($a; $type; $b): {spdxElementId: $a, relationshipType: $type, relatedSpdxElement: $b};
. as $rows
| [$rows[] | select(.kind == "file")] as $files
| [$rows[] | select(.kind == "program") | .id = ("File-\(.package)-program" | id)] as $programs
| [$rows[] | select(.kind == "component") | {target, name: .component, version, licence,
    package: (.package | split(":")[0]), arch: (.package | split(":")[1]), debian: .package_version, source,
    source_version, distro}
    | .id = ("Package-\(.target)-\(.name)" | id)] as $components
| [$rows[] | select(.kind == "source") | {source: .package, version, file}] as $sources
| def source_files($c): [$sources[] | select(.source == $c.source and .version == $c.source_version)];
($name + ".tar.gz") as $source
| [$files[] | select(archive)] as $archives
| [$files[] | select(archive | not)] as $others
| def licence($target): [ "MIT", ($components[] | select(.target == $target) | .licence)]
    | reduce .[] as $l ([]; if index([$l]) then . else . + [$l] end) | join(" AND ");
{
  spdxVersion: "SPDX-2.3",
  dataLicense: "CC0-1.0",
  SPDXID: "SPDXRef-DOCUMENT",
  name: $name,
  documentNamespace: "\($homepage)/spdx/\($name)-\($commit)",
  creationInfo: {created: $created,
    creators: ["Organization: \($vendor)", "Tool: letter-codes-release-record-\($version)"]},
  comment: "The release of letter-codes \($version), made from commit \($commit).",
  packages: ([$archives[] | (.name) as $file | [$programs[] | select(.package == $file)][0] as $program
    | ($program.target) as $target | {
      SPDXID: ("Package-" + $file | id), name: "letter-codes", versionInfo: $version, packageFileName: $file,
      supplier: "Organization: \($vendor)", downloadLocation: "NOASSERTION",
      filesAnalyzed: ($program != null), checksums: checksums}
    + if $program then {packageVerificationCode: {packageVerificationCodeValue: $program.code}} else {} end + {
      licenseDeclared: licence($target), copyrightText: "NOASSERTION",
      primaryPackagePurpose: (if $file == $source then "SOURCE" elif $file | test("\\.(deb|rpm|msi)$") then "INSTALL"
        else "ARCHIVE" end)}]
    + [$components[] | {
      SPDXID: .id, name: .name, versionInfo: .debian, supplier: "Organization: Debian",
      downloadLocation: "NOASSERTION", filesAnalyzed: false, licenseDeclared: .licence, licenseConcluded: .licence,
      copyrightText: "NOASSERTION", primaryPackagePurpose: "LIBRARY",
      sourceInfo: ("Linked from Debian's \(.package):\(.arch) \(.debian) (upstream \(.version)), of the source package "
        + "\(.source) \(.source_version)." + (source_files(.) as $files | if $files == [] then "" else
          " Its source is in this release: \([$files[] | .file] | join(", "))." end)),
      externalRefs: [
        {referenceCategory: "PACKAGE-MANAGER", referenceType: "purl",
         referenceLocator: purl(.package; .debian; .arch; .distro)},
        {referenceCategory: "PACKAGE-MANAGER", referenceType: "purl",
         referenceLocator: purl(.source; .source_version; "source"; .distro)}]}]),
  files: ([$others[] | {SPDXID: ("File-" + .name | id), fileName: ("./" + .name), checksums: checksums}]
    + [$programs[] | {SPDXID: .id, fileName: .path, checksums: checksums, licenseConcluded: licence(.target),
      copyrightText: "NOASSERTION", comment: "The letter-codes program of \(.target), inside \(.package)."}]),
  relationships: ([$archives[] | relation("SPDXRef-DOCUMENT"; "DESCRIBES"; "Package-" + .name | id)]
    + [$others[] | .name as $file
      | ($files | map(select($file == .name + ".sha256"))[0].name) as $of
      | if $of then relation("File-" + $file | id; "METAFILE_OF"; "Package-" + $of | id)
        else relation("SPDXRef-DOCUMENT"; "DESCRIBES"; "File-" + $file | id) end]
    + [$programs[] | .id as $program | .target as $target
      | relation("Package-" + .package | id; "CONTAINS"; $program),
        relation($program; "GENERATED_FROM"; "Package-" + $source | id),
        ($components[] | select(.target == $target) | relation($program; "STATIC_LINK"; .id))]
    + [$components[] | .id as $component | source_files(.)[]
      | relation($component; "GENERATED_FROM"; "File-" + .file | id)]),
  hasExtractedLicensingInfos: ([$rows[] | select(.kind == "licence")
    | {licenseId: .id, extractedText: .text,
      name: (.id | sub("^LicenseRef-"; "")), comment: "From the Debian copyright file of the library under it."}]
    | unique_by(.licenseId))
}
