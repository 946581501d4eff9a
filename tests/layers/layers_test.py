#!/usr/bin/python3
"""Fails on a project include that runs up the layers or sideways, naming the file, the line and the rule.

    layers_test.py SOURCE_ROOT

Every target sees the project's root and the build's root, so the folders alone no longer keep a
lower layer from including a higher one; this table does. It reads every C++ source and header
of the tree, except under top-level build*/ folders, node_modules and .git.
"""
import os
import re
import sys
from pathlib import Path, PurePosixPath

# The layers, bottom up. A file may include its own folder's files and those of the folders on
# the floors below its own: never a folder above it, nor another folder of its own floor. A
# folder ending in /* stands for each of its subfolders, each a folder of its own.
LAYERS = [
    ["check", "fields"],
    ["raster"],
    ["scene"],
    ["animation"],
    ["form"],
    # What the programs share besides the form: the GIF export and the Qt string view.
    ["export", "qt_utf16"],
    # The programs: the three front ends and the command-line tools, none of which sees another.
    ["app", "web", "windows", "tools"],
    ["bench"],
    ["tests/support"],
    ["tests/*"],
]

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".h.in")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def floor_of(path):
    """The table's folder that holds a file, and its floor; (None, None) for one outside the table."""
    parts = PurePosixPath(path).parent.parts
    best = (None, None)
    for floor, folders in enumerate(LAYERS):
        for folder in folders:
            pattern = folder.split("/")
            if pattern[-1] == "*" and len(parts) > len(pattern) - 1 and list(parts[: len(pattern) - 1]) == pattern[:-1]:
                matched = "/".join(parts[: len(pattern)])
            elif list(parts[: len(pattern)]) == pattern:
                matched = folder
            else:
                continue
            if best[0] is None or len(matched) > len(best[0]):
                best = (matched, floor)
    return best


def sources(root):
    for folder, subfolders, files in os.walk(root):
        rel = Path(folder).relative_to(root)
        subfolders[:] = sorted(d for d in subfolders
                               if not (rel == Path(".") and d.startswith("build")) and d not in ("node_modules", ".git"))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield PurePosixPath((rel / name).as_posix())


def faults(root):
    def in_project(name):
        # A generated header lies in the build at the path of its template in the source tree.
        return (root / name).is_file() or (root / (name + ".in")).is_file()

    for path in sources(root):
        folder, floor = floor_of(path)
        for number, line in enumerate((root / path).read_text().splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted, name = match.group(1) == '"', match.group(2)
            where = f'{path}:{number}: #include {line.split("include", 1)[1].strip()}'
            if quoted and name.endswith(".moc"):
                continue  # AUTOMOC's output for this very file, found beside it in the build
            if not in_project(name):
                if quoted:
                    yield f"{where}: a project include names its path from the project's root or the build's root"
                continue
            if folder is None:
                yield f"{where}: {path.parent} is not in the table of layers"
                continue
            included_folder, included_floor = floor_of(name)
            if included_folder is None:
                yield f"{where}: {PurePosixPath(name).parent} is not in the table of layers"
            elif included_folder == folder:
                continue
            elif included_floor > floor:
                yield f"{where}: {folder} (floor {floor}) includes {included_folder} (floor {included_floor}), above it"
            elif included_floor == floor:
                yield f"{where}: {folder} includes {included_folder}, sideways on floor {floor}"


def main():
    found = list(faults(Path(sys.argv[1]).resolve()))
    for fault in found:
        print(fault)
    if found:
        print(f"{len(found)} include(s) break the layers (bottom up: "
              + "; ".join(", ".join(floor) for floor in LAYERS) + ")")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
