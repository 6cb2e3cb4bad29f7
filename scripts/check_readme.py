#!/usr/bin/python3
"""Keeps README.md true to the repository: every path and command it names must exist.

Read from README.md:
- every word of inline code that names a path (holds a "/"), and the targets of relative links and
  images;
- every word of the shell blocks (```sh) that names a path, e.g. the script of `bash scripts/run`;
- in the Python blocks (```python), every quoted path and every remote command ("RCVR:..."): a command
  must be one that the end-to-end tests under tests/remote/endtoend/ send, with the same arguments
  (f-string fields count as any value), so that the session shown is a session the tests run.

A path outside build/ must exist in ROOT. Paths under build/ are made by a build or a script:
- build/<tree>/... of a tree that a script configures with the project's options (-DPELTA_...) must
  exist in BINARY_DIR, a tree of the same project after its build (the trees share their layout);
- any other path under build/ must be named, as written, by the script or CMake file that makes it.

Usage: check_readme.py ROOT BINARY_DIR   (ROOT holds README.md and scripts/)
"""
import glob
import os
import pathlib
import re
import shlex
import sys

FENCE = re.compile(r"^\s*```\s*([A-Za-z]*)")
INLINE_CODE = re.compile(r"`([^`\n]+)`")
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
PYTHON_STRING = re.compile(r""""([^"\n]*)"|'([^'\n]*)'""")
FSTRING_FIELD = re.compile(r"\{[^{}]*\}")
BUILD_TREE = re.compile(r"\bbuild/([\w.-]+)")
ENV_ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*=(.*)$")
SHELL_LANGUAGES = {"sh", "bash", "shell", "console"}
REMOTE_TESTS = "tests/remote/endtoend"


def names_path(text):
    """True for a repository-relative path: a "/" in it, no blanks, not absolute, no variable or option."""
    return ("/" in text and not any(c.isspace() for c in text) and "://" not in text
            and not text.startswith(("/", "$", "~", "-", "#")))


def path_words(words):
    """The words of a command that name paths, the values of variable assignments included."""
    for word in words:
        assigned = ENV_ASSIGNMENT.match(word)
        word = assigned.group(1) if assigned else word
        if names_path(word):
            yield word


def read_readme(readme):
    """Yields (line number, kind, text): kind "path" or "remote" (a Python block's remote command)."""
    language = None
    for number, line in enumerate(readme.read_text().splitlines(), start=1):
        fence = FENCE.match(line)
        if fence:
            language = None if language is not None else fence.group(1).lower()
            continue
        if language is None:
            for code in INLINE_CODE.findall(line):
                for word in path_words(code.split()):
                    yield number, "path", word
            for target in LINK.findall(line):
                if not target.startswith(("http:", "https:", "mailto:", "#")):
                    yield number, "path", target.split("#")[0]
        elif language in SHELL_LANGUAGES:
            command = line.strip().removesuffix("\\")
            if command.startswith("$ "):
                command = command[2:]
            for word in path_words(shlex.split(command, comments=True)):
                yield number, "path", word
        elif language == "python":
            for match in PYTHON_STRING.finditer(line.split(" # ")[0]):
                text = match.group(1) if match.group(1) is not None else match.group(2)
                if text.startswith("RCVR:"):
                    yield number, "remote", FSTRING_FIELD.sub("{}", text)
                elif names_path(text):
                    yield number, "path", text


def project_trees(root):
    """The build trees that the scripts configure from the top-level CMakeLists.txt: those named by a
    command (continued lines joined) that sets the project's own options, -DPELTA_..."""
    trees = set()
    for script in (root / "scripts").glob("*"):
        if script.is_file():
            for command in script.read_text(errors="replace").replace("\\\n", " ").splitlines():
                if "-DPELTA_" in command:
                    trees.update(BUILD_TREE.findall(command))
    return trees


def producer_texts(root):
    """The scripts and CMake files, which name what they write under build/."""
    files = [p for p in (root / "scripts").glob("*") if p.is_file()]
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = [s for s in subfolders if s != ".git" and not s.startswith("build")]
        files += [pathlib.Path(folder) / n for n in names if n == "CMakeLists.txt" or n.endswith(".cmake")]
    return [p.read_text(errors="replace") for p in files]


def exists(base, path):
    if any(c in path for c in "*?["):
        return bool(glob.glob(str(base / path)))
    target = base / path
    return target.is_dir() if path.endswith("/") else target.exists()


def check_path(path, root, binary_dir, trees, producers):
    """None when the path is there (or is made by a build or script), else what is wrong."""
    parts = path.rstrip("/").split("/")
    if parts[0] != "build":
        return None if exists(root, path) else "is not in the repository"
    if len(parts) >= 2 and parts[1] in trees:
        rest = "/".join(parts[2:]) + ("/" if path.endswith("/") and len(parts) > 2 else "")
        if not rest or exists(binary_dir, rest):
            return None
        return f"is not made by a build of the project (no {rest} in {binary_dir})"
    if any(path.rstrip("/") in text for text in producers):
        return None
    return "is not made by any script or CMake file"


def remote_commands(root):
    """The remote command strings of the end-to-end tests, f-string fields as "{}"."""
    texts = [p.read_text(errors="replace") for p in sorted((root / REMOTE_TESTS).glob("*.py"))]
    return {FSTRING_FIELD.sub("{}", m.group(1) if m.group(1) is not None else m.group(2))
            for text in texts for m in PYTHON_STRING.finditer(text)}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root, binary_dir = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve()
    trees, producers, tested = project_trees(root), producer_texts(root), remote_commands(root)
    faults, checked = [], 0
    for number, kind, text in read_readme(root / "README.md"):
        checked += 1
        if kind == "remote":
            if text not in tested:
                faults.append(f"README.md:{number}: \"{text}\" is sent by no test under {REMOTE_TESTS}/")
            continue
        fault = check_path(text, root, binary_dir, trees, producers)
        if fault:
            faults.append(f"README.md:{number}: {text} {fault}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"README check failed: {len(faults)} of {checked} names")
        return 1
    print(f"README check passed: {checked} names")
    return 0


if __name__ == "__main__":
    sys.exit(main())
