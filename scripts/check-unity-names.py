#!/usr/bin/env python3
"""Fails listing every name that two source files of one library (or program) give to file-local things.

A unity build compiles a library's sources a few at a time as one file, so two anonymous
namespaces (or two `static` definitions) in one namespace become one: the same name twice is a
redefinition where the batches happen to meet, and two overloads of one name quietly call each
other's body. Which files share a batch changes as files are added, so the rule is the whole
library: a file-local name is used by one file of it. Sources are clang-formatted, so what a
namespace declares starts at column 0. Aliases are left out: one repeated alike is allowed.
"""
import collections
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Names the test framework looks up by overload on purpose.
ALLOWED = {"PrintTo"}

OPEN = re.compile(r"^namespace ([\w:]*) ?\{")
CLOSE = re.compile(r"^\}  // namespace")
TYPE = re.compile(r"^(?:template <.*> )?(?:struct|class|enum class|enum|union) (\w+)\b(?!;)")
VALUE = re.compile(r"^(?:\[\[\w+\]\] )*(?:(?:static|inline|constexpr|const|thread_local|extern) )*[\w:<>,*& ]+?[\s*&](\w+)\s*(?:=|\{|\[|;)")
FUNCTION = re.compile(r"^(?:\[\[\w+\]\] )*(?:template <.*> )?(?:(?:static|inline|constexpr) )*[\w:<>,*& ]+?[\s*&](\w+)\(")
SKIP = ("return", "if ", "for ", "while ", "else", "TEST", "namespace", "}", "#", "//", "case ", "using ")


def targets():
    """Each library's folder: the top folders, but one per subfolder of game/ and tests/."""
    for top in ("engine", "kits", "services", "app", "frontend", "bench"):
        yield top, [top]
    for parent in ("game", "tests"):
        for sub in sorted(os.listdir(os.path.join(ROOT, parent))):
            if os.path.isdir(os.path.join(ROOT, parent, sub)):
                yield f"{parent}/{sub}", [f"{parent}/{sub}"]


def local_names(path):
    """(namespace, name) of what the file declares file-locally."""
    stack = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            opened = OPEN.match(line)
            if opened:
                stack.append(opened.group(1) or "{anonymous}")
                continue
            if CLOSE.match(line):
                if stack:
                    stack.pop()
                continue
            is_static = line.startswith("static ")
            if "{anonymous}" not in stack and not is_static:
                continue
            if line.startswith(SKIP) or line[:1].isspace() or not line.strip():
                continue
            where = "::".join(s for s in stack if s != "{anonymous}")
            for pattern in (TYPE, FUNCTION, VALUE):
                m = pattern.match(line)
                if m and not line[: m.start(1)].endswith("::"):
                    yield where, m.group(1)
                    break


def main():
    clashes = []
    for target, folders in targets():
        owners = collections.defaultdict(set)
        for folder in folders:
            for dirpath, _, files in os.walk(os.path.join(ROOT, folder)):
                for name in files:
                    if name.endswith(".cpp"):
                        path = os.path.join(dirpath, name)
                        for key in set(local_names(path)):
                            owners[key].add(os.path.relpath(path, ROOT))
        for (where, name), files in sorted(owners.items()):
            if len(files) > 1 and name not in ALLOWED:
                clashes.append(f"  {target}: {where + '::' if where else ''}{name} in {', '.join(sorted(files))}")
    if clashes:
        print("check-unity-names: file-local names used by more than one file of a library (rename or share one):")
        print("\n".join(clashes))
        return 1
    print("check-unity-names: every file-local name belongs to one file of its library")
    return 0


if __name__ == "__main__":
    sys.exit(main())
