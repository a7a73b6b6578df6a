#!/usr/bin/env python3
"""Adds the files of src/ that src/CMakeLists.txt does not name to the list of their layer
(platform/<x> to nivra_platform_<x>; CMainDlg* and the controllers to nivra_ui; the rest of
the subsystem folders to nivra_core) and reports names whose file is gone."""
import os
import re
import sys

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
LISTS = os.path.join(SRC, "CMakeLists.txt")


def target_of(rel):
    if rel.startswith("platform/"):
        return "nivra_platform_" + rel.split("/")[1]
    name = os.path.basename(rel)
    if name.startswith("CMainDlg") or re.search(r"Controller\.(h|cpp)$", name) \
            or rel.startswith("app/PromptTexts"):
        return "nivra_ui"
    return "nivra_core"


def main():
    text = open(LISTS).read()
    named = set(re.findall(r"^    ([\w/]+\.(?:cpp|h))$", text, re.M))
    files = set()
    for dirpath, _, names in os.walk(SRC):
        for n in names:
            if n.endswith((".cpp", ".h")):
                files.add(os.path.relpath(os.path.join(dirpath, n), SRC))
    files.discard("app/main.cpp")
    for gone in sorted(named - files):
        print("named but gone:", gone)
    for rel in sorted(files - named):
        target = target_of(rel)
        m = re.search(r"add_library\(%s STATIC\n((?:    .*\n)*)\)" % target, text)
        entries = m.group(1).splitlines()
        entries.append("    " + rel)
        order = [e for e in entries if not e.strip().startswith("$")]
        rest = [e for e in entries if e.strip().startswith("$")]
        body = "\n".join(sorted(order) + rest) + "\n"
        text = text[:m.start(1)] + body + text[m.end(1):]
        print(f"added {rel} to {target}")
    open(LISTS, "w").write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
