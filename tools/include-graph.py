#!/usr/bin/env python3
"""Checks the include graph of src/: platform code includes no app, core, subsystem or res/
header; model includes no sys or ui header and sys no ui header; no include circle between
folders. Prints the folder graph; exits 1 on a violation."""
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


def main():
    edges = {}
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
    # Folder cycles: Tarjan's strongly connected components.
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
    for v in sorted(edges):
        print(f"{v:15} -> {', '.join(sorted(edges[v]))}")
    for comp in sccs:
        bad.append("include circle between folders: " + " <-> ".join(comp))
    for b in bad:
        print("VIOLATION", b)
    print("ok" if not bad else f"{len(bad)} violation(s)")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
