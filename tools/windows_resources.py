#!/usr/bin/env python3
"""Checks the resources of the Windows program, as windres reads them back
from it (x86_64-w64-mingw32-windres -i quadrato.exe -O rc), against the
tree: packaging/quadrato.rc.in and packaging/quadrato.manifest.in, as
CMake configures them.

    tools/windows_resources.py build-windows/quadrato.exe   # WINDRES names another windres

The version resource: project()'s version (CMakeLists.txt) as four numbers
in FILEVERSION and PRODUCTVERSION and as written in the FileVersion and
ProductVersion strings; LICENSE's copyright line as LegalCopyright; the
product's name and a description; a string block in the language and code
page that its translation names, where Explorer looks. The manifest:
resource 1 of type 24 (RT_MANIFEST), which Windows reads at start; well
formed; project()'s version in its identity; the UTF-8 code page; the
supported Windows versions, Windows 10 and 11 among them; and no element
but those, since what a manifest declares changes how Windows runs the
program.
"""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINDRES = os.environ.get("WINDRES", "x86_64-w64-mingw32-windres")
ASSEMBLY = "{urn:schemas-microsoft-com:asm.v1}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS = "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}"
# The elements the manifest may hold, by namespace and name.
ELEMENTS = {ASSEMBLY + "assembly", ASSEMBLY + "assemblyIdentity", ASSEMBLY + "application",
            ASSEMBLY + "windowsSettings", COMPATIBILITY + "compatibility",
            COMPATIBILITY + "application", COMPATIBILITY + "supportedOS",
            SETTINGS + "activeCodePage"}
# Windows' identifiers of its versions in a manifest's compatibility section.
WINDOWS_VERSIONS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
CURRENT_WINDOWS = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
# A string of a resource script: "" is a quote, the rest C's escapes.
STRING = r'"((?:[^"]|"")*)"'


def project_version():
    """project()'s version, as CMakeLists.txt writes it."""
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"^project\(quadrato VERSION ([0-9.]+)", f.read(), re.M).group(1)


def copyright_line():
    """LICENSE's copyright line."""
    with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
        return next(line.rstrip("\n") for line in f if line.startswith("Copyright "))


def unquote(text):
    """The bytes of a resource script's string `text`, quotes taken off."""
    escapes = {"n": b"\n", "r": b"\r", "t": b"\t", "\\": b"\\", '"': b'"', "a": b"\a"}
    out = bytearray()
    for part in re.finditer(r'\\([0-7]{1,3}|x[0-9A-Fa-f]{1,2}|.)|("")|([^\\"]+)', text):
        escape, quote, plain = part.groups()
        if plain is not None:
            out += plain.encode("utf-8")
        elif quote is not None:
            out += b'"'
        elif escape[0] == "x":
            out.append(int(escape[1:], 16))
        elif escape[0].isdigit():
            out.append(int(escape, 8))
        else:
            out += escapes.get(escape, escape.encode())
    return bytes(out)


def resource(script, type_name):
    """The body of the resource of `type_name` named 1, between its BEGIN
    and END, or None."""
    found = re.search(r"^1 " + re.escape(type_name) + r"\b.*?^BEGIN\n(.*?)^END$", script,
                      re.M | re.S)
    return found.group(1) if found else None


def check_version(script, version, problems):
    """The version resource against project()'s version and LICENSE."""
    body = resource(script, "VERSIONINFO")
    if body is None:
        problems.append("no version resource")
        return
    numbers = (version.split(".") + ["0"] * 4)[:4]
    for field in ("FILEVERSION", "PRODUCTVERSION"):
        found = re.search(r"^ *" + field + r" +([0-9, ]+)$", script, re.M)
        got = found and [n.strip() for n in found.group(1).split(",")]
        if got != numbers:
            problems.append(f"{field} is {got}, not project()'s {','.join(numbers)}")
    values = {unquote(key).decode(): unquote(value).decode("utf-8")
              for key, value in re.findall(r"VALUE " + STRING + r", " + STRING, body)}
    expected = {"FileVersion": version, "ProductVersion": version,
                "LegalCopyright": copyright_line(), "ProductName": "quadrato",
                "OriginalFilename": "quadrato.exe"}
    for key, value in expected.items():
        if values.get(key) != value:
            problems.append(f"{key} is {values.get(key)!r}, not {value!r}")
    if not values.get("FileDescription"):
        problems.append("no FileDescription")
    block = re.search(r'BLOCK "StringFileInfo"\s*BEGIN\s*BLOCK "([0-9A-Fa-f]{8})"', body)
    translation = re.search(r'VALUE "Translation", (0x[0-9a-f]+|\d+), (\d+)', body)
    if not block or not translation or int(block.group(1), 16) != (
            int(translation.group(1), 0) << 16 | int(translation.group(2))):
        problems.append("the strings are not in the language and code page of the translation")


def check_manifest(script, version, problems):
    """The manifest: its identity, code page, Windows versions and nothing
    more."""
    body = resource(script, "24")
    if body is None:
        problems.append("no manifest (resource 1 of type 24)")
        return
    text = b"".join(unquote(part) for part in re.findall(STRING, body))
    try:
        assembly = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        problems.append(f"the manifest is not well formed: {error}")
        return
    if assembly.tag != ASSEMBLY + "assembly" or assembly.get("manifestVersion") != "1.0":
        problems.append("the manifest is not an assembly of manifestVersion 1.0")
    identity = assembly.find(ASSEMBLY + "assemblyIdentity")
    numbers = ".".join((version.split(".") + ["0"] * 4)[:4])
    if identity is None or identity.get("version") != numbers or identity.get("type") != "win32":
        problems.append(f"the manifest's identity is not a win32 one of version {numbers}")
    pages = [e.text for e in assembly.iter(SETTINGS + "activeCodePage")]
    if pages != ["UTF-8"]:
        problems.append(f"the manifest's code pages are {pages}, not UTF-8 alone")
    ids = [e.get("Id") for e in assembly.iter(COMPATIBILITY + "supportedOS")]
    unknown = [i for i in ids if i not in WINDOWS_VERSIONS]
    if unknown or CURRENT_WINDOWS not in ids:
        problems.append(f"the manifest's Windows versions are not Windows' own, Windows 10 and "
                        f"11 among them: {ids}")
    others = sorted({e.tag for e in assembly.iter()} - ELEMENTS)
    if others:
        problems.append(f"the manifest declares more than the program needs: {others}")
    print(f"manifest: {', '.join(WINDOWS_VERSIONS.get(i, i) for i in ids)}; "
          f"code page {', '.join(map(str, pages))}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    read = subprocess.run([WINDRES, "-i", program, "-O", "rc"], capture_output=True, text=True)
    if read.returncode != 0:
        sys.exit(f"{program}: no resources read: {read.stderr.strip()}")
    script = read.stdout
    version, problems = project_version(), []
    check_version(script, version, problems)
    check_manifest(script, version, problems)
    for problem in problems:
        print(f"{program}: {problem}")
    if problems:
        sys.exit(1)
    print(f"{program}: version {version}, {copyright_line()}, and its manifest")


if __name__ == "__main__":
    main()
