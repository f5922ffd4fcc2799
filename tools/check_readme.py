#!/usr/bin/env python3
"""Checks a README against the tree: every file and folder that it names
between backquotes exists, and it writes no version, which project() in
CMakeLists.txt holds alone. Prints what it finds and exits 1 if anything.

    tools/check_readme.py README.md
"""

import re
import subprocess
import sys


def tracked_paths():
    """What git tracks: the files, their folders and their names."""
    files = set(subprocess.run(["git", "ls-files"], capture_output=True, text=True,
                               check=True).stdout.split())
    folders = {path.rsplit("/", 1)[0] + "/" for path in files if "/" in path}
    names = {path.rsplit("/", 1)[-1] for path in files}
    return files, folders, names


def missing_names(text, files, folders, names):
    """The paths and file names quoted in `text` that the tree lacks."""
    missing = []
    for quoted in re.findall(r"`([^`\n]+)`", text):
        for word in quoted.split():
            word = word.strip("(),;:")
            if word.startswith(("build", "-", "http")) or "*" in word or "=" in word:
                continue  # made by a build, an option, or a pattern
            if "/" in word and re.fullmatch(r"[\w.+-]+(/[\w.+-]*)+", word):
                if word not in files and word not in folders and word + "/" not in folders:
                    missing.append(word)
            elif re.fullmatch(r"[\w+-]+\.(cpp|h|c|in|json|cmake|txt|md|py)", word) and \
                    word not in names:
                missing.append(word)
    return missing


def main():
    readme = sys.argv[1]
    with open(readme) as f:
        text = f.read()
    missing = missing_names(text, *tracked_paths())
    versions = re.findall(r"\b\d+\.\d+\.\d+\b", text)
    for word in missing:
        print(f"{readme} names {word}, which is not in the tree")
    for version in versions:
        print(f"{readme} writes a version, {version}: project() holds it")
    sys.exit(1 if missing or versions else 0)


if __name__ == "__main__":
    main()
