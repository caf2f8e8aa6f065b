#!/usr/bin/env python3
"""Checks that the library's folders stand in layers: every project include
runs to the same folder or one below, and no header pulls another namespace's
names into the files that include it (a namespace-scope using-directive or
using-declaration).

Usage: check_layers.py SOURCE_DIR

    include/dalv   the public headers; include nothing of the project but
                   each other
    base           the ground: logging, texts, numbers, files, JSON, maths
    catalog        base
    wave           base, catalog
    cloud          base
    core           base, catalog, wave, cloud (the design object and the
                   exports over it; it names no file format)
    designfiles    base, catalog, wave, cloud, core (the file formats'
                   readers and writers, through the design's own calls)
"""
import pathlib
import re
import sys

BELOW = {
    "include": set(),
    "base": {"include"},
    "catalog": {"include", "base"},
    "wave": {"include", "base", "catalog"},
    "cloud": {"include", "base"},
    "core": {"include", "base", "catalog", "wave", "cloud"},
    "designfiles": {"include", "base", "catalog", "wave", "cloud", "core"},
}
# A using-directive or using-declaration pulls another namespace's names into
# every includer; an alias declaration (`using Name = type;`) only adds its name.
PULLS_NAMES_IN = re.compile(r"\s*using\s+(namespace\b|[\w:]*::)")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def layer_of_include(target):
    """The layer a project include names, or None for a system header."""
    first = target.split("/", 1)[0]
    if first == "dalv":
        return "include"
    return first if first in BELOW and "/" in target else None


def namespace_scope_usings(text):
    """Lines of `using` declarations outside every class, function and
    initialiser: where each enclosing brace opens a namespace."""
    text = re.sub(r"//[^\n]*|/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group()), text,
                  flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    # Preprocessor lines end no statement; blank them so the first using after
    # the includes starts its own.
    text = re.sub(r"^[ \t]*#[^\n]*", ";", text, flags=re.M)
    stack, found, line = [], [], 1
    statement = ""
    for ch in text:
        if ch == "\n":
            line += 1
        if ch == "{":
            stack.append(bool(re.search(r"\bnamespace\b[\w\s:]*$", statement)))
            statement = ""
        elif ch == "}":
            if stack:
                stack.pop()
            statement = ""
        elif ch == ";":
            if all(stack) and PULLS_NAMES_IN.match(statement):
                found.append(line)
            statement = ""
        else:
            statement += ch
    return found


def main():
    root = pathlib.Path(sys.argv[1])
    problems = []
    for layer in BELOW:
        folder = root / ("include/dalv" if layer == "include" else layer)
        for path in sorted(folder.glob("*")):
            if path.suffix not in (".h", ".cpp", ".in"):
                continue
            text = path.read_text()
            for number, raw in enumerate(text.splitlines(), 1):
                m = INCLUDE.match(raw)
                if not m:
                    continue
                target = layer_of_include(m.group(1))
                if target and target != layer and target not in BELOW[layer]:
                    problems.append(f"{path.relative_to(root)}:{number}: {layer} includes "
                                    f"{m.group(1)} of {target}, a layer above it")
            if path.suffix == ".h":
                for number in namespace_scope_usings(text):
                    problems.append(f"{path.relative_to(root)}:{number}: namespace-scope "
                                    "`using` in a header")
    for p in problems:
        print(p)
    print(f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
