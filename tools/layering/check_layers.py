#!/usr/bin/env python3
"""Checks that every #include under src/ respects the module layers.

Modules are read from the hzvtxl_module() calls in src/*/CMakeLists.txt. A file belongs to
the module that lists it (a header goes with its .cpp; a header without one goes with its
folder's CORE module, or its only module). A file may include headers of its own module and
of the modules its module depends on, directly or through their dependencies. Besides:

  - a module depends only on modules of its own rank or below
    (base -> xls -> data -> subsystem cores -> toolkit -> skin and windows -> shell);
  - a CORE module includes no Qt Widgets header and depends on no GUI module.

Usage: check_layers.py <source root> [<QtWidgets include folder>]
Prints one line per violation and exits 1 when there is any.
"""

import os
import re
import sys

RANKS = {"core_base": 0, "core_xls": 1, "core_data": 2, "gui_toolkit": 4, "gui_app": 6}


def rank(module, layer):
    if module in RANKS:
        return RANKS[module]
    return 3 if layer == "CORE" else 5


def strip_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def read_modules(src):
    """Returns {module: (layer, folder, [source basenames], [deps])}."""
    modules = {}
    call = re.compile(r"hzvtxl_module\(\s*(\w+)\s+(CORE|GUI)(.*?)\)", re.S)
    for folder in sorted(os.listdir(src)):
        cmake = os.path.join(src, folder, "CMakeLists.txt")
        if not os.path.isfile(cmake):
            continue
        with open(cmake, encoding="utf-8") as f:
            text = strip_comments(f.read())
        for name, layer, body in call.findall(text):
            sources, deps, section = [], [], None
            for word in body.split():
                if word in ("SOURCES", "DEPS"):
                    section = word
                elif section == "SOURCES":
                    sources.append(os.path.basename(word))
                elif section == "DEPS":
                    deps.append(word)
            modules[name] = (layer, folder, sources, deps)
    return modules


def owners(src, modules):
    """Maps each file under src/ (relative path) to its module."""
    by_folder = {}
    for name, (layer, folder, _, _) in modules.items():
        by_folder.setdefault(folder, []).append((layer, name))
    owner = {}
    for name, (_, folder, sources, _) in modules.items():
        for source in sources:
            stem = source.split(".", 1)[0]
            for ext in (".cpp", ".h", ".cpp.in", ".inc"):
                rel = f"{folder}/{stem}{ext}"
                if os.path.isfile(os.path.join(src, rel)):
                    owner[rel] = name
    for folder, mods in by_folder.items():
        core = [n for layer, n in mods if layer == "CORE"]
        fallback = core[0] if core else mods[0][1]
        for entry in os.listdir(os.path.join(src, folder)):
            rel = f"{folder}/{entry}"
            if entry.endswith((".h", ".cpp", ".inc")) and rel not in owner:
                # A source that no module lists is built elsewhere (the other platform's
                # file, a generator); it still obeys its folder's first module.
                owner[rel] = fallback
    return owner


def closure(modules, name):
    seen, todo = set(), [name]
    while todo:
        m = todo.pop()
        if m in seen:
            continue
        seen.add(m)
        if m in modules:
            todo.extend(d for d in modules[m][3] if d in modules)
    return seen


def main():
    src = sys.argv[1]
    widgets = set()
    if len(sys.argv) > 2 and os.path.isdir(sys.argv[2]):
        widgets = set(os.listdir(sys.argv[2]))
    modules = read_modules(src)
    owner = owners(src, modules)
    problems = []

    for name, (layer, _, _, deps) in modules.items():
        for dep in deps:
            if dep not in modules:
                continue
            dep_layer = modules[dep][0]
            if layer == "CORE" and dep_layer == "GUI":
                problems.append(f"{name}: CORE module depends on GUI module {dep}")
            elif rank(dep, dep_layer) > rank(name, layer):
                problems.append(f"{name}: depends on {dep}, which sits above it")

    include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
    for rel, name in sorted(owner.items()):
        layer = modules[name][0]
        allowed = closure(modules, name)
        with open(os.path.join(src, rel), encoding="utf-8") as f:
            text = f.read()
        for kind, target in include.findall(text):
            close = ">" if kind == "<" else '"'
            where = f"{rel}: #include {kind}{target}{close}"
            if kind == "<":
                base = target.split("/")[-1]
                if layer == "CORE" and (target.startswith("QtWidgets/") or base in widgets):
                    problems.append(f"{where}: Qt Widgets header in CORE module {name}")
                continue
            if target.startswith("ui_"):
                if layer == "CORE":
                    problems.append(f"{where}: window layout in CORE module {name}")
                continue
            candidates = [target, f"{os.path.dirname(rel)}/{target}"]
            found = next((c for c in candidates if c in owner), None)
            if found is None:
                continue
            target_module = owner[found]
            if target_module not in allowed:
                problems.append(
                    f"{where}: {name} does not depend on {target_module}, which owns it")

    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
