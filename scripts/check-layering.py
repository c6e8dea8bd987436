#!/usr/bin/env python3
"""Checks that the modules of the tree include each other bottom-up.

    scripts/check-layering.py [--list] [ROOT]

A module is a top folder of the tree (Commons/CommonsLib with its sub-folders is one module,
"Commons"); tests/, bench/ and build folders are not modules. Each quoted #include is found the
way the build finds it: beside the including file first, else the one file of the tree whose
path ends with the included name (the module folders are include folders). Fails when two
modules reach each other through includes (a circle), or when a module includes one that
scripts/layers.txt puts above it. --list prints every include between two modules.
"""
import os
import re
import sys
from collections import defaultdict


def read_layers(path):
    """The rows of scripts/layers.txt, bottom-up."""
    rows = []
    with open(path, encoding="utf-8") as text:
        for line in text:
            names = line.split("#", 1)[0].split()
            if names:
                rows.append(names)
    return rows


NOT_MODULES = {"tests", "bench", "resources", "scripts", "cmake", ".git", ".ci"}
SOURCE = (".h", ".hpp", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def module_of(path):
    return path.split("/", 1)[0]


def sources(root):
    for folder, subfolders, names in os.walk(root):
        rel = os.path.relpath(folder, root).replace(os.sep, "/")
        top = rel.split("/", 1)[0]
        if (top in NOT_MODULES or top.startswith("build") or "/build" in rel
                or "node_modules" in rel.split("/")):
            subfolders[:] = []
            continue
        for name in names:
            if name.endswith(SOURCE) and rel != ".":
                yield f"{rel}/{name}"


def include_graph(root):
    files = sorted(sources(root))
    by_name = defaultdict(list)
    for path in files:
        by_name[path.rsplit("/", 1)[-1]].append(path)
    edges = defaultdict(list)  # (from module, to module) -> [(file, included file)]
    for path in files:
        here = path.rsplit("/", 1)[0]
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for line in text:
                match = INCLUDE.match(line)
                if not match:
                    continue
                name = os.path.normpath(os.path.join(here, match.group(1))).replace(os.sep, "/")
                if name in by_name[name.rsplit("/", 1)[-1]]:
                    target = name
                else:
                    wanted = "/" + match.group(1)
                    found = [c for c in by_name[wanted.rsplit("/", 1)[-1]]
                             if ("/" + c).endswith(wanted)]
                    if len(found) != 1:
                        continue  # outside headers, or a name the build would not find alone
                    target = found[0]
                a, b = module_of(path), module_of(target)
                if a != b:
                    edges[(a, b)].append((path, target))
    return edges


def circles(modules, edges):
    """Groups of modules that reach each other (strongly connected, more than one)."""
    reach = {m: set() for m in modules}
    for (a, b) in edges:
        reach[a].add(b)
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(m):
        index[m] = low[m] = len(index)
        stack.append(m)
        on_stack.add(m)
        for n in sorted(reach[m]):
            if n not in index:
                visit(n)
                low[m] = min(low[m], low[n])
            elif n in on_stack:
                low[m] = min(low[m], index[n])
        if low[m] == index[m]:
            group = []
            while True:
                n = stack.pop()
                on_stack.discard(n)
                group.append(n)
                if n == m:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for m in sorted(modules):
        if m not in index:
            visit(m)
    return groups


def main(argv):
    listing = "--list" in argv
    args = [a for a in argv if a != "--list"]
    if any(a.startswith("-") for a in args):
        print(__doc__.strip())
        return 0 if "--help" in args or "-h" in args else 2
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    edges = include_graph(root)
    modules = {m for pair in edges for m in pair}
    failed = False
    layers = read_layers(os.path.join(root, "scripts", "layers.txt"))
    rank = {m: row for row, names in enumerate(layers) for m in names}
    if listing:
        for (a, b), uses in sorted(edges.items()):
            for path, target in uses:
                print(f"{a} -> {b}: {path} -> {target}")
    for m in sorted(modules - rank.keys()):
        print(f"module {m}/ has no row in scripts/layers.txt")
        failed = True
    for (a, b), uses in sorted(edges.items()):
        if a in rank and b in rank and rank[b] > rank[a]:
            path, target = uses[0]
            print(f"{a} includes {b}, which is above it ({len(uses)} includes, "
                  f"e.g. {path} -> {target})")
            failed = True
    for group in circles(modules, edges):
        print("modules that include each other: " + ", ".join(group))
        for a in group:
            for b in group:
                if (a, b) in edges:
                    path, target = edges[(a, b)][0]
                    print(f"    {a} -> {b}: {len(edges[(a, b)])} includes, "
                          f"e.g. {path} -> {target}")
        failed = True
    if failed:
        return 1
    print(f"layering holds: {len(modules)} modules, no include upward, no circle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
