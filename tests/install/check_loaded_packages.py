#!/usr/bin/env python3
"""Checks a running copy of the program against the Depends of its Debian package.

Every file the process has mapped (libraries, plugins, fonts, Qt's translations) must come
from a package that the Depends field brings in, directly or through the dependencies of
those packages; and every package named in Depends that no library links (the ones the
program reads at run time, not those dpkg-shlibdeps found) must have a file mapped, so
nothing is depended on that the program never loads.

Usage: check_loaded_packages.py <pid> <package.deb>
"""

import os
import re
import subprocess
import sys


# Loaded when present, not needed: Qt's X plugin opens libXcursor for themed mouse pointers
# and falls back to the server's own without it.
OPTIONAL = {"libxcursor1", "libxrender1"}


def field(deb, name):
    return subprocess.run(["dpkg-deb", "-f", deb, name], check=True, capture_output=True,
                          text=True).stdout.strip()


def alternatives(relations):
    """[[name, ...], ...]: one list of alternatives per relation, versions and arches dropped."""
    result = []
    for relation in filter(None, (r.strip() for r in relations.split(","))):
        result.append([re.split(r"[\s(:]", a.strip())[0] for a in relation.split("|")])
    return result


def installed_packages():
    """Package -> (its dependencies, the virtual names it provides), for installed packages."""
    out = subprocess.run(
        ["dpkg-query", "-W", "-f", "${db:Status-Status}\t${Package}\t${Depends}, "
         "${Pre-Depends}\t${Provides}\n"], check=True, capture_output=True, text=True).stdout
    packages, providers = {}, {}
    for line in out.splitlines():
        status, name, depends, provides = line.split("\t")
        if status != "installed":
            continue
        packages[name] = alternatives(depends)
        for virtual in alternatives(provides):
            providers.setdefault(virtual[0], set()).add(name)
    return packages, providers


def closure(roots, packages, providers):
    """Every installed package that installing `roots` brings in."""
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        for real in ({name} if name in packages else providers.get(name, set())):
            if real not in seen:
                seen.add(real)
                todo.extend(a for relation in packages[real] for a in relation)
    return seen


def owners(paths):
    """Path -> the package that installed it, for the paths a package installed (not the
    program itself, caches, memfds)."""
    asked = {}
    for path in paths:
        real = os.path.realpath(path)
        asked[real] = path
        # With merged /usr, dpkg may know a library under /lib.
        if real.startswith("/usr/lib/"):
            asked[real[len("/usr"):]] = path
    out = subprocess.run(["dpkg-query", "-S", *sorted(asked)], capture_output=True,
                         text=True).stdout
    result = {}
    for line in out.splitlines():
        packages, _, found = line.partition(": ")
        if found in asked:
            result[asked[found]] = packages.split(",")[0].split(":")[0].strip()
    return result


def mapped_files(pid):
    files = set()
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            parts = line.split(None, 5)
            if len(parts) == 6 and parts[5].startswith("/") and not parts[5].endswith(
                    "(deleted)\n"):
                files.add(parts[5].strip())
    return files


def main():
    pid, deb = sys.argv[1], sys.argv[2]
    depends = alternatives(field(deb, "Depends"))
    packages, providers = installed_packages()
    wanted = closure({a for relation in depends for a in relation}, packages, providers)

    files = [path for path in mapped_files(pid)
             # caches and the locale archive: made on this machine, owned by no package
             if not path.startswith(("/var/cache/", "/usr/lib/locale/"))]
    owner = owners(files)
    loaded = {}
    for path in sorted(owner):
        loaded.setdefault(owner[path], []).append(path)
    faults = []
    for package, paths in sorted(loaded.items()):
        if package not in wanted and package not in OPTIONAL:
            faults.append(f"{paths[0]} comes from {package}, which Depends does not bring in")

    linked = {owner[path] for path in owner if ".so" in os.path.basename(path)}
    for relation in depends:
        if any(name in linked for name in relation):
            continue
        if not any(name in loaded for name in relation):
            faults.append(f"Depends names {' | '.join(relation)}, but nothing of it is loaded")

    for fault in faults:
        print("FAIL:", fault)
    if faults:
        return 1
    print(f"loaded files come from {len(loaded)} packages, all brought in by Depends")
    return 0


if __name__ == "__main__":
    sys.exit(main())
