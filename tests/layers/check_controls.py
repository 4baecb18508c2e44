#!/usr/bin/env python3
"""Checks that window classes keep their child controls private: prints every public data
member of a widget class that holds a control (a pointer, a QPointer, or an array or list of
them) and fails when there is one.

usage: check_controls.py SRC_DIR
"""
import pathlib
import re
import sys

# A base that makes a class a window or control: Qt's widgets and the program's own.
WIDGET_BASE = re.compile(
    r"\b(QWidget|QDialog|QMainWindow|QFrame|QAbstractScrollArea|Q\w*(Button|View|Bar|Box|Edit|Label|Widget))\b"
)
CLASS_HEAD = re.compile(r"^\s*(class|struct)\s+(\w+)\s*(final\s*)?(:\s*([^{;]*))?\{")
ACCESS = re.compile(r"^\s*(public|protected|private|signals|Q_SIGNALS)\b[^:]*:(?!:)")
HOLDS_CONTROL = re.compile(r"\*|\bQPointer\s*<")


def strip_comment(line):
    return line.split("//", 1)[0]


def project_widgets(headers):
    """Names of the program's own widget classes, so a class built on one counts too."""
    names = set()
    found = True
    while found:
        found = False
        for text in headers.values():
            for line in text:
                m = CLASS_HEAD.match(strip_comment(line))
                if not m or not m.group(5) or m.group(2) in names:
                    continue
                bases = m.group(5)
                if WIDGET_BASE.search(bases) or any(re.search(rf"\b{n}\b", bases) for n in names):
                    names.add(m.group(2))
                    found = True
    return names


def check(src):
    headers = {p: p.read_text(encoding="utf-8").split("\n") for p in sorted(src.rglob("*.h"))}
    widgets = project_widgets(headers)
    faults = []
    for path, lines in headers.items():
        stack = []  # [name, access, depth at its opening brace, is a widget]
        depth = 0
        for number, raw in enumerate(lines, 1):
            line = strip_comment(raw)
            m = CLASS_HEAD.match(line)
            if m:
                stack.append([m.group(2), "public" if m.group(1) == "struct" else "private", depth,
                              m.group(2) in widgets])
            else:
                a = ACCESS.match(line)
                if a and stack:
                    stack[-1][1] = a.group(1)
                elif (stack and stack[-1][3] and stack[-1][1] == "public" and depth == stack[-1][2] + 1
                      and line.rstrip().endswith(";") and "(" not in line
                      and not re.match(r"\s*(using|typedef|friend|static|enum)\b", line)
                      and HOLDS_CONTROL.search(line)):
                    faults.append(f"{path.relative_to(src)}:{number}: {stack[-1][0]} has a public control:"
                                  f" {raw.strip()}")
            depth += line.count("{") - line.count("}")
            while stack and depth <= stack[-1][2]:
                stack.pop()
    return faults


def main():
    faults = check(pathlib.Path(sys.argv[1]))
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} public control(s) in window classes")
        return 1
    print("window classes keep their controls private")
    return 0


if __name__ == "__main__":
    sys.exit(main())
