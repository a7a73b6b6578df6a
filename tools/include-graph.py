#!/usr/bin/env python3
"""Checks the include graph of src/: platform code includes no app, core, subsystem or res/
header; model includes no sys or ui header and sys no ui header; no include circle between
headers, nor between folders once each folder is split by layer (the dialog and the
controllers of nivra_ui, and the pure logic of nivra_core, share the subsystem folders).
Prints the folder graph; exits 1 on a violation."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder(path):
    parts = path.split("/")
    if parts[0] == "platform":
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 else "."


def is_ui(path):
    name = os.path.basename(path)
    return (name.startswith("CMainDlg") or re.search(r"Controller\.(h|cpp)$", name) is not None
            or path.startswith("app/PromptTexts") or path == "app/main.cpp")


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


def main():
    edges = {}
    layered = {}
    units = {}
    bad = []
    for dirpath, _, files in os.walk(ROOT):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, ROOT)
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
                    if rel.endswith(".h"):
                        units.setdefault(rel, set()).add(target)
    for v in sorted(layered):
        print(f"{v:15} -> {', '.join(sorted(layered[v]))}")
    for comp in cycles(layered):
        bad.append("include circle between folders: " + " <-> ".join(comp))
    for comp in cycles({k: v - {k} for k, v in units.items()}):
        bad.append("include circle between headers: " + " <-> ".join(comp))
    for b in bad:
        print("VIOLATION", b)
    print("ok" if not bad else f"{len(bad)} violation(s)")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
