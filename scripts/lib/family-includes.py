#!/usr/bin/env python3
"""Holds every include of the tree at ROOT against the table of the engine's
families in ROOT/README.md: a family includes its own headers and the folders
its row names; app/, tests/ and bench/ any of them; no other folder the engine.
Prints each include that breaks a rule and exits 1 when there is one."""
import os
import re
import sys

OPEN = ("app", "tests", "bench")  # may include any family


def families(readme):
    """{family: set of folders it may include} from the README's table."""
    table = {}
    for line in open(readme, encoding="utf-8"):
        m = re.match(r"\|\s*`(engine/[\w/]+)`\s*\|\s*`[^`]+`\s*\|(.*)\|\s*$", line)
        if m:
            table[m.group(1)] = set(re.findall(r"`([\w/]+)`", m.group(2)))
    return table


def folder_of(path, table):
    """The family (or top folder) a path of the tree belongs to."""
    best = ""
    for family in table:
        if (path + "/").startswith(family + "/") and len(family) > len(best):
            best = family
    if best:
        return best
    parts = path.split("/")
    # A folder of the engine the table does not name is a family of its own.
    return "/".join(parts[:2]) if parts[0] == "engine" and len(parts) > 2 else parts[0]


def main(root):
    table = families(os.path.join(root, "README.md"))
    if not table:
        print("README.md has no table of the engine's families")
        return 1
    tops = {d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d)) and not d.startswith(".")}
    tops.discard("build")
    broken = []
    for top in sorted(tops):
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if d != "build"]
            for name in files:
                if not name.endswith((".h", ".cpp", ".c", ".hpp")):
                    continue
                path = os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/")
                source = folder_of(path, table)
                text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
                for n, line in enumerate(text.splitlines(), 1):
                    m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                    if not m or m.group(1).split("/")[0] not in tops:
                        continue
                    target = folder_of(m.group(1), table)
                    if target == source:
                        continue
                    if source in table:
                        allowed = target in table[source]
                    else:
                        allowed = not target.startswith("engine") or source in OPEN
                    if not allowed:
                        broken.append(f"{path}:{n}: {source} may not include {m.group(1)}")
    for b in broken:
        print(b)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
