#!/usr/bin/python3
"""Keeps the layers: every library folder may include only itself, the folders its CMake DEPENDS reach
(directly or through other libraries) and nothing else of ours.

Every library gets the whole tree as include path, so an upward include would compile; this check
reads each library's pelta_add_library(name folder DEPENDS ...) line of CMakeLists.txt and every
#include "..." under the library folders, and names file and line of each include that reaches a
library folder outside the including folder's dependencies.

Usage: check_layers.py [ROOT]   (ROOT holds CMakeLists.txt; default: the repository)
"""
import pathlib
import re
import sys

LIBRARY = re.compile(r"pelta_add_library\(\s*([^\s)]+)\s+([^\s)]+)([^)]*)\)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = {".h", ".hpp", ".cpp", ".cc", ".inl"}


def read_libraries(root):
    """name -> (folder, direct dependency names) as CMakeLists.txt declares them."""
    libraries = {}
    text = "\n".join(line.split("#")[0] for line in (root / "CMakeLists.txt").read_text().splitlines())
    for name, folder, rest in LIBRARY.findall(text):
        deps = rest.split()
        deps = deps[deps.index("DEPENDS") + 1:] if "DEPENDS" in deps else []
        libraries[name] = (folder, [d for d in deps if d != "QT"])
    return libraries


def reachable(name, libraries, seen=None):
    seen = set() if seen is None else seen
    if name in seen or name not in libraries:
        return seen
    seen.add(name)
    for dep in libraries[name][1]:
        reachable(dep, libraries, seen)
    return seen


def owner(path, folders):
    """The library whose folder is the longest leading part of path, or None."""
    best = None
    for folder, name in folders.items():
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best[0])):
            best = (folder, name)
    return best[1] if best else None


def check(root):
    libraries = read_libraries(root)
    folders = {folder: name for name, (folder, _) in libraries.items()}
    faults = []
    for name, (folder, _) in sorted(libraries.items()):
        allowed = reachable(name, libraries)
        base = root / folder
        if not base.is_dir():
            continue
        for source in sorted(base.rglob("*")):
            relative = source.relative_to(root).as_posix()
            if source.suffix not in SOURCES or owner(relative, folders) != name:
                continue
            for number, line in enumerate(source.read_text(errors="replace").splitlines(), start=1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = owner(match.group(1), folders)
                if target is not None and target not in allowed:
                    faults.append(f"{relative}:{number}: includes \"{match.group(1)}\", but {name} does not "
                                  f"depend on {target}")
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"Layer check failed: {len(faults)} include(s) reach outside their folder's dependencies.")
        return 1
    print("Layer check passed.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
