#!/usr/bin/python3
"""Keeps README.md true to the repository: every path, command and menu item it names must exist.

Read from README.md:
- every word of inline code that names a path (holds a "/"), and the targets of relative links and
  images;
- every word of the shell blocks (```sh) that names a path, e.g. the script of `bash scripts/run`;
- in the Python blocks (```python), every quoted path and every remote command ("RCVR:..."): a command
  must be one that the end-to-end tests under tests/remote/endtoend/ send, with the same arguments
  (f-string fields count as any value), so that the session shown is a session the tests run;
- every italic span (*...*) outside code, which names an item of the main window's menus: "Menu > Item"
  an item of that menu, a bare "Item" an item of any menu. The menus are read from the code that builds
  them (MENUS_SOURCE), the receivers' items from the rows of RECEIVER_TABLE they are drawn from.

A path outside build/ must exist in ROOT. Paths under build/ are made by a build or a script:
- build/<tree>/... of a tree that a script configures with the project's options (-DPELTA_...) must
  exist in BINARY_DIR, a tree of the same project after its build (the trees share their layout);
- any other path under build/ must be named, as written, by the script or CMake file that makes it.

Usage: check_readme.py ROOT BINARY_DIR [README]   (ROOT holds scripts/ and, unless README names
another file, README.md)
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
MENUS_SOURCE = "app/MainFrameCommands.cpp"
RECEIVER_TABLE = "app/AppReceiverTable.h"
# A span between single stars, which may run over a line end but not over a blank line.
ITALIC = re.compile(r"(?<![*\w\\])\*(?![*\s])((?:[^*\n]|\n(?![ \t]*\n))+?)(?<![*\s\\])\*(?![*\w])")
CPP_STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
CPP_COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"', re.S)
RECEIVER_ITEMS = re.compile(r"AppReceiverItems<\s*&AppReceiverRow::\w+\s*,\s*&AppReceiverRow::(\w+)")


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


def readme_lines(lines):
    """Yields (line number, line, language): the language of the fenced block the line is in, None
    outside; the fence lines themselves are left out."""
    language = None
    for number, line in enumerate(lines, start=1):
        fence = FENCE.match(line)
        if fence:
            language = None if language is not None else fence.group(1).lower()
        else:
            yield number, line, language


def read_readme(readme):
    """Yields (line number, kind, text): kind "path" or "remote" (a Python block's remote command)."""
    for number, line, language in readme_lines(readme.read_text().splitlines()):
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


def read_menu_items(readme):
    """Yields (line number, menu or None, item) of every italic span outside code and fenced blocks."""
    lines = readme.read_text().splitlines()
    # Code is blanked rather than dropped, so that line numbers hold and a block ends a span as a blank
    # line does.
    prose = [""] * len(lines)
    for number, line, language in readme_lines(lines):
        if language is None:
            prose[number - 1] = INLINE_CODE.sub(lambda code: " " * len(code.group()), line)
    text = "\n".join(prose)
    for span in ITALIC.finditer(text):
        number = text.count("\n", 0, span.start()) + 1
        menu, _, item = " ".join(span.group(1).split()).rpartition(" > ")
        yield number, menu or None, item


def without_comments(code):
    """C++ text with its comments blanked; string literals, which may hold "//", are kept."""
    return CPP_COMMENT_OR_STRING.sub(lambda m: m.group() if m.group().startswith('"') else " ", code)


def brace_groups(code, start):
    """The texts of the brace groups directly inside the group that opens at code[start]."""
    groups, depth, opened = [], 0, None
    for token in re.finditer(r'"(?:[^"\\\n]|\\.)*"|[{}]', code[start:]):
        if token.group() == "{":
            depth += 1
            if depth == 2:
                opened = start + token.start()
        elif token.group() == "}":
            depth -= 1
            if depth == 1:
                groups.append(code[opened:start + token.end()])
            if depth == 0:
                return groups
    raise ValueError("unbalanced braces")


def top_level_fields(group):
    """The comma-separated fields of a brace group's own level."""
    fields, depth, field = [], 0, ""
    for token in re.findall(r'"(?:[^"\\\n]|\\.)*"|[{}(),]|[^"{}(),]+', group[1:-1]):
        if token == "," and depth == 0:
            fields.append(field.strip())
            field = ""
            continue
        depth += {"{": 1, "(": 1, "}": -1, ")": -1}.get(token, 0)
        field += token
    return fields + [field.strip()]


def menu_text(literal):
    """A menu text as shown: "&" marks the access key, "&&" is a plain "&"."""
    return re.sub(r"&(&?)", r"\1", literal)


def receiver_texts(root, field):
    """The texts of one field of the receiver rows (RECEIVER_TABLE) that have one."""
    code = without_comments((root / RECEIVER_TABLE).read_text())
    struct = re.search(r"struct AppReceiverRow\s*{(.*?)};", code, re.S)
    names = re.findall(r"(\w+)\s*;", struct.group(1))
    rows = brace_groups(code, code.index("{", code.index("kAppReceivers")))
    texts = [CPP_STRING.fullmatch(top_level_fields(row)[names.index(field)]) for row in rows]
    return {menu_text(text.group(1)) for text in texts if text and text.group(1)}


def program_menus(root):
    """{menu title: its item texts} of the main window, as MENUS_SOURCE builds the menu bar."""
    code = without_comments((root / MENUS_SOURCE).read_text())
    body = code.index("{", code.index("MainFrameMenus()"))
    menus = {}
    for group in brace_groups(code, code.index("{", code.index("return", body))):
        texts = [menu_text(t) for t in CPP_STRING.findall(group)]
        items = {t for t in texts[1:] if t}
        for field in RECEIVER_ITEMS.findall(group):
            items |= receiver_texts(root, field)
        menus[texts[0]] = items
    if not menus:
        raise ValueError("no menus")
    return menus


def check_menu_item(menu, item, menus):
    """None when the main window has the item (in the menu named), else what is wrong."""
    if menu is None:
        return None if any(item in items for items in menus.values()) else "is in none of the program's menus"
    if menu not in menus:
        return f"names no menu of the program (its menus: {', '.join(menus)})"
    return None if item in menus[menu] else f"is not in the program's {menu} menu"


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
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    root, binary_dir = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve()
    readme = pathlib.Path(sys.argv[3]).resolve() if len(sys.argv) == 4 else root / "README.md"
    trees, producers, tested = project_trees(root), producer_texts(root), remote_commands(root)
    faults, checked = [], 0
    for number, kind, text in read_readme(readme):
        checked += 1
        if kind == "remote":
            if text not in tested:
                faults.append(f"{readme.name}:{number}: \"{text}\" is sent by no test under {REMOTE_TESTS}/")
            continue
        fault = check_path(text, root, binary_dir, trees, producers)
        if fault:
            faults.append(f"{readme.name}:{number}: {text} {fault}")
    menu_items = list(read_menu_items(readme))
    if menu_items:
        try:
            menus = program_menus(root)
        except (OSError, ValueError, IndexError, AttributeError) as error:
            sys.exit(f"README check cannot read the menus from {MENUS_SOURCE} and {RECEIVER_TABLE}: {error!r}")
    for number, menu, item in menu_items:
        checked += 1
        fault = check_menu_item(menu, item, menus)
        if fault:
            named = f"{menu} > {item}" if menu else item
            faults.append(f"{readme.name}:{number}: menu item \"{named}\" {fault}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"README check failed: {len(faults)} of {checked} names")
        return 1
    print(f"README check passed: {checked} names")
    return 0


if __name__ == "__main__":
    sys.exit(main())
