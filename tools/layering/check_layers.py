#!/usr/bin/env python3
"""Checks that the modules and every #include under src/ keep to the ranked layers.

Modules are read from the hzvtxl_module() calls in src/*/CMakeLists.txt; their ranks from the
module table of docs/architecture.md, which lists them top-down (the first row is the highest
rank, one rank per row) with their DEPS. A file belongs to the module that lists it (a header
goes with its .cpp; a header without one goes with its folder's CORE module, or its only
module). Reported:

  - a module the table does not rank, a row naming no module, or a row whose folder or
    DEPS differ from CMakeLists.txt;
  - a DEPS entry on a module of the same rank or higher (only down the table);
  - a CORE module that depends on a GUI module or includes a Qt Widgets header;
  - an include of a header whose module its module does not depend on, directly or through
    its dependencies;
  - a cycle between modules, through DEPS or includes;
  - a module's source outside its folder, a file of two modules, or sources added to a
    module past its hzvtxl_module() call.

Every include spelling that reaches a file under src/ counts: "store/X.h",
<store/X.h>, "../store/X.h" and "X.h" beside the file.

Usage: check_layers.py <source root> <architecture.md> [<QtWidgets include folder>]
Prints one line per violation and exits 1 when there is any.
"""

import os
import re
import sys


def strip_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def read_modules(src):
    """Returns ({module: (layer, folder, [sources], [module deps])}, [problems]).

    A source is its path inside the module's folder; one the build makes (under
    ${CMAKE_CURRENT_BINARY_DIR}) is named after its template there. Deps that are no
    hzvtxl_module (Qt, pkg-config and ICU targets) are left out. A source outside its
    module's folder, one listed by two modules, and sources added past hzvtxl_module() are
    reported: a module's files live in its own folder, so the tree shows the layers."""
    found, problems, listed = {}, [], {}
    call = re.compile(r"hzvtxl_module\(\s*(\w+)\s+(CORE|GUI)(.*?)\)", re.S)
    setting = re.compile(r"\bset\(\s*(\w+)((?:\s+[^\s()]+)*)\s*\)")
    added = re.compile(r"\btarget_sources\(\s*(\w+)")
    texts = {}
    for here, dirs, files in os.walk(src):
        dirs.sort()
        if "CMakeLists.txt" not in files or here == src:
            continue
        folder = os.path.relpath(here, src).replace(os.sep, "/")
        with open(os.path.join(here, "CMakeLists.txt"), encoding="utf-8") as f:
            texts[folder] = strip_comments(f.read())
    for folder, text in texts.items():
        # Every value a variable is set to anywhere in the file (both arms of an if()).
        values = {}
        for var, words in setting.findall(text):
            values.setdefault(var, []).extend(words.split())
        for name, layer, body in call.findall(text):
            sources, deps, section = [], [], None
            for word in body.split():
                if word in ("SOURCES", "DEPS"):
                    section = word
                elif section == "DEPS":
                    deps.append(word)
                elif section == "SOURCES":
                    whole = re.fullmatch(r"\$\{(\w+)\}", word)
                    for entry in values.get(whole.group(1), []) if whole else [word]:
                        where = place_source(folder, entry)
                        if where is None:
                            problems.append(f"{folder}/CMakeLists.txt: {name} lists {entry}, "
                                            f"which is not in its folder {folder}/")
                            continue
                        if where in listed and listed[where] != name:
                            problems.append(f"{folder}/{where}: listed by both {listed[where]} "
                                            f"and {name}")
                        listed[where] = name
                        sources.append(where)
            found[name] = (layer, folder, sources, deps)
    for folder, text in texts.items():
        for target in added.findall(text):
            if target in found:
                problems.append(f"{folder}/CMakeLists.txt: target_sources() adds to {target}; "
                                f"its sources are listed in its hzvtxl_module() alone")
    modules = {name: (layer, folder, sources, [d for d in deps if d in found])
               for name, (layer, folder, sources, deps) in found.items()}
    return modules, problems


def place_source(folder, entry):
    """Gives a SOURCES entry's path inside its folder, or None when it lies outside."""
    for var in ("${CMAKE_CURRENT_SOURCE_DIR}/", "${CMAKE_CURRENT_LIST_DIR}/",
                "${CMAKE_CURRENT_BINARY_DIR}/"):
        if entry.startswith(var):
            entry = entry[len(var):]
            break
    if "$" in entry or os.path.isabs(entry):
        return None
    path = os.path.normpath(entry).replace(os.sep, "/")
    if path == ".." or path.startswith("../"):
        return None
    return path


def read_table(doc):
    """Returns [(module, folder, {deps})] from the module table, top row first."""
    rows = []
    with open(doc, encoding="utf-8") as f:
        lines = f.read().splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith("| Module |")), None)
    if start is None:
        return rows
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 3:
            break
        name = cells[0].strip("`")
        folder = cells[1].strip("`").rstrip("/")
        deps = set(re.findall(r"`(\w+)`", cells[-1]))
        rows.append((name, folder, deps))
    return rows


def owners(src, modules, problems):
    """Maps each file under src/ (relative path) to its module."""
    by_folder = {}
    for name, (layer, folder, _, _) in modules.items():
        by_folder.setdefault(folder, []).append((layer, name))
    owner = {}
    for name, (_, folder, sources, _) in modules.items():
        for source in sources:
            stem = source.rsplit(".", 1)[0] if source.endswith(".in") else source
            stem = stem.rsplit(".", 1)[0]
            for ext in (".cpp", ".h", ".cpp.in", ".inc"):
                rel = f"{folder}/{stem}{ext}"
                if not os.path.isfile(os.path.join(src, rel)):
                    continue
                if owner.get(rel, name) != name:
                    problems.append(f"{rel}: belongs to both {owner[rel]} and {name}")
                owner[rel] = name
    for folder, mods in by_folder.items():
        core = [n for layer, n in mods if layer == "CORE"]
        fallback = core[0] if core else mods[0][1]
        for entry in os.listdir(os.path.join(src, folder)):
            rel = f"{folder}/{entry}"
            if entry.endswith((".h", ".cpp", ".inc")) and rel not in owner:
                # A source that no module lists is built elsewhere (a generator); it still
                # obeys its folder's first module.
                owner[rel] = fallback
    return owner


def closure(modules, name):
    seen, todo = set(), [name]
    while todo:
        m = todo.pop()
        if m in seen:
            continue
        seen.add(m)
        todo.extend(modules[m][3])
    return seen


def cycles(edges):
    """Gives each cycle of the graph {node: {nodes}} once, as a list of its nodes."""
    found, state, path = [], {}, []

    def visit(node):
        state[node] = "open"
        path.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                ring = path[path.index(nxt):]
                first = ring.index(min(ring))  # told from its least name, so it reads alike
                ring = ring[first:] + ring[:first]
                found.append(ring + [ring[0]])
            elif nxt not in state:
                visit(nxt)
        path.pop()
        state[node] = "done"

    for node in sorted(edges):
        if node not in state:
            visit(node)
    return found


def check(src, doc, widgets):
    modules, problems = read_modules(src)
    owner = owners(src, modules, problems)

    rows = read_table(doc)
    rank = {name: len(rows) - i for i, (name, _, _) in enumerate(rows)}
    for name, folder, deps in rows:
        if name not in modules:
            problems.append(f"{doc}: the module table ranks {name}, which CMake does not build")
            continue
        if folder != modules[name][1]:
            problems.append(f"{doc}: {name} is in {modules[name][1]}/, the table says {folder}/")
        if deps != set(modules[name][3]):
            real = " ".join(sorted(modules[name][3])) or "none"
            problems.append(f"{doc}: the DEPS of {name} are {real}, the table says "
                            f"{' '.join(sorted(deps)) or 'none'}")
    for name in modules:
        if name not in rank:
            problems.append(f"{name}: not ranked in the module table of {doc}")

    edges = {name: set(deps) for name, (_, _, _, deps) in modules.items()}
    for name, (layer, _, _, deps) in modules.items():
        for dep in deps:
            if layer == "CORE" and modules[dep][0] == "GUI":
                problems.append(f"{name}: CORE module depends on GUI module {dep}")
            elif name in rank and dep in rank and rank[dep] >= rank[name]:
                problems.append(f"{name}: depends on {dep}, which is not ranked below it")

    include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
    for rel, name in sorted(owner.items()):
        layer = modules[name][0]
        allowed = closure(modules, name)
        with open(os.path.join(src, rel), encoding="utf-8") as f:
            text = f.read()
        for kind, target in include.findall(text):
            close = ">" if kind == "<" else '"'
            where = f"{rel}: #include {kind}{target}{close}"
            base = target.split("/")[-1]
            if base.startswith("ui_"):
                if layer == "CORE":
                    problems.append(f"{where}: window layout in CORE module {name}")
                continue
            # src/ is on every include path, so <store/X.h> and "../store/X.h" reach
            # the same file as "store/X.h"; a quoted name is looked for beside the file
            # first.
            candidates = [os.path.normpath(target).replace(os.sep, "/")]
            if kind == '"':
                candidates.insert(0, os.path.normpath(
                    os.path.join(os.path.dirname(rel), target)).replace(os.sep, "/"))
            found = next((c for c in candidates if c in owner), None)
            if found is None:
                if layer == "CORE" and (target.startswith("QtWidgets/") or base in widgets):
                    problems.append(f"{where}: Qt Widgets header in CORE module {name}")
                continue
            target_module = owner[found]
            if target_module != name:
                edges[name].add(target_module)
            if target_module not in allowed:
                problems.append(
                    f"{where}: {name} does not depend on {target_module}, which owns it")

    for cycle in cycles(edges):
        problems.append("cycle between modules: " + " -> ".join(cycle))
    return problems


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-2])
        return 2
    widgets = set()
    if len(sys.argv) > 3 and os.path.isdir(sys.argv[3]):
        widgets = set(os.listdir(sys.argv[3]))
    problems = check(sys.argv[1], sys.argv[2], widgets)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
