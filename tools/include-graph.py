#!/usr/bin/env python3
"""Checks the include graph of src/: platform code includes no app, core, subsystem or res/
header; model includes no sys or ui header and sys no ui header; no include circle between
headers, nor between folders once each folder is split by layer (the dialog and the
controllers of nivra_ui, and the pure logic of nivra_core, share the subsystem folders);
and no include climbs a floor (FLOORS): a folder includes only folders on the floors below
its own, never one beside it, and only the controllers and the frame include platform/ui.
Prints the folder graph; exits 1 on a violation."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


# The floors, bottom up. A folder stands on the floors below it: it may include any folder
# there, none on its own floor but itself, none above. res/ is beside every floor (platform
# code excepted). A new folder needs a floor here.
FLOORS = [
    ["platform/model"],
    ["platform/sys", "platform/ui"],
    ["core"],
    ["display", "persist", "plot", "utils"],
    ["serial"],
    ["send"],
    ["display [ui]", "persist [ui]", "plot [ui]", "send [ui]", "serial [ui]", "utils [ui]"],
    ["app"],
    ["app [ui]"],
]
FLOOR = {name: i for i, names in enumerate(FLOORS) for name in names}


def climbs(src, dst):
    """Why the include from node src to node dst is not downward, or None."""
    if src == dst:
        return None
    for n in (src, dst):
        if n not in FLOOR:
            return f"{n} has no floor in tools/include-graph.py"
    if dst == "platform/ui" and not src.endswith("[ui]") and not src.startswith("platform/"):
        return "core code includes platform/ui"
    if FLOOR[dst] > FLOOR[src]:
        return f"climbs from {src} up to {dst}"
    if FLOOR[dst] == FLOOR[src]:
        return f"{src} includes {dst} beside it on its floor"
    return None


def folder(path):
    parts = path.split("/")
    if parts[0] == "platform":
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 else "."


def is_ui(path):
    name = os.path.basename(path)
    return (name.startswith("CMainDlg") or re.search(r"Controller\.(h|cpp)$", name) is not None
            or path.startswith("app/PromptTexts") or path.startswith("plot/CPlotPane")
            or path == "app/main.cpp")


def node(path):
    f = folder(path)
    if f.startswith("platform/") or f == "res":
        return f
    return f + (" [ui]" if is_ui(path) else "")


def cycles(edges):
    index, low, stack, on, sccs = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                sccs.append(sorted(comp))

    for v in list(edges):
        if v not in index:
            visit(v)
    return sccs


def check(root, quiet=False):
    edges = {}
    layered = {}
    units = {}
    bad = []
    for dirpath, _, files in os.walk(root):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, root)
            src = folder(rel)
            with open(full, encoding="utf-8") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    dst = folder(target)
                    if src.startswith("platform/"):
                        allowed = {"platform/model": {"platform/model"},
                                   "platform/sys": {"platform/model", "platform/sys"},
                                   "platform/ui": {"platform/model", "platform/ui"}}[src]
                        if dst not in allowed:
                            bad.append(f"{rel}: includes {target}")
                    if dst != src and dst != "res":
                        edges.setdefault(src, set()).add(dst)
                    if node(rel) != node(target) and dst != "res":
                        layered.setdefault(node(rel), set()).add(node(target))
                        why = climbs(node(rel), node(target))
                        if why and not src.startswith("platform/"):
                            bad.append(f"{rel}: includes {target}: {why}")
                    if rel.endswith(".h"):
                        units.setdefault(rel, set()).add(target)
    for v in sorted(layered) if not quiet else ():
        print(f"{v:15} -> {', '.join(sorted(layered[v]))}")
    for comp in cycles(layered):
        bad.append("include circle between folders: " + " <-> ".join(comp))
    for comp in cycles({k: v - {k} for k, v in units.items()}):
        bad.append("include circle between headers: " + " <-> ".join(comp))
    if quiet:
        return bad
    for b in bad:
        print("VIOLATION", b)
    print("ok" if not bad else f"{len(bad)} violation(s)")
    return 1 if bad else 0


# Small trees with one include each: (file, included header, whether the check takes it).
SELF_TEST = [
    ("serial/A.cpp", "display/B.h", True),
    ("send/A.cpp", "serial/B.h", True),
    ("display/CDisplayController.cpp", "persist/B.h", True),
    ("app/CMainDlg.cpp", "serial/CSerialController.h", True),
    ("persist/A.cpp", "display/B.h", False),  # beside it on its floor
    ("display/A.cpp", "serial/B.h", False),  # up a floor
    ("display/CDisplayController.cpp", "app/B.h", False),  # a controller climbing to app
    ("serial/CSerialController.cpp", "send/CSendController.h", False),  # controller beside
    ("core/A.cpp", "display/B.h", False),
    ("send/A.cpp", "platform/ui/B.h", False),  # core code on the widgets
    ("platform/sys/A.cpp", "core/B.h", False),
    ("gadget/A.cpp", "core/B.h", False),  # a folder without a floor
]


def self_test():
    import tempfile
    failed = 0
    for src, target, ok in SELF_TEST:
        with tempfile.TemporaryDirectory() as root:
            for rel, text in ((src, f'#include "{target}"\n'), (target, "#pragma once\n")):
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                    f.write(text)
            bad = check(root, quiet=True)
            if (not bad) != ok:
                failed += 1
                print(f"FAIL {src} -> {target}: expected {'ok' if ok else 'a violation'}, "
                      f"got {bad or 'ok'}")
    print("self test ok" if not failed else f"self test: {failed} case(s) failed")
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    return check(sys.argv[1] if len(sys.argv) > 1 else ROOT)


if __name__ == "__main__":
    sys.exit(main())
