"""The build's compile commands, one for each C++ source of the tree, as the
clang tools take them for the cross compiler's target: shared by the checks
that look at each source on its own (scripts/lib/check-virtual-calls.py,
scripts/lib/sources-alone.py)."""
import json
import os
import re
import shlex
import shutil
import subprocess

CROSS_CXX = "x86_64-w64-mingw32-g++-posix"


def cross_include_dirs():
    """The cross compiler's C++ and mingw-w64 headers; clang brings its own
    intrinsics in place of GCC's (its include and include-fixed folders)."""
    if not shutil.which(CROSS_CXX):
        return []
    gccdir = os.path.dirname(subprocess.run([CROSS_CXX, "-print-libgcc-file-name"], capture_output=True,
                                            text=True, check=True).stdout.strip())
    err = subprocess.run([CROSS_CXX, "-v", "-x", "c++", "-E", "/dev/null"], capture_output=True, text=True).stderr
    dirs, inside = [], False
    for line in err.splitlines():
        if line.startswith("#include <...> search starts here:"):
            inside = True
        elif line.startswith("End of search list."):
            inside = False
        elif inside:
            d = os.path.realpath(line.strip())
            if d not in (os.path.join(gccdir, "include"), os.path.join(gccdir, "include-fixed")):
                dirs.append(d)
    return dirs


def source_commands(root, build, out):
    """One compile command per C++ source of the tree: a batch's command serves each
    source it includes; the precompiled header is read as text, from a copy (clang
    would take GCC's binary beside it for its own); GCC's warning options and -Werror
    are left out."""

    def header_copy(pch):
        copy = os.path.join(out, "pch", os.path.relpath(pch, build))
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        shutil.copyfile(pch, copy)
        return copy

    commands = {}
    for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
        args = entry.get("arguments") or shlex.split(entry["command"])
        unit = entry["file"]
        sources = [unit]
        if is_batch(unit):
            sources = [os.path.join(root, m) for m in batch_members(unit)]
        for src in map(os.path.normpath, sources):
            if src in commands or not src.endswith(".cpp") or not src.startswith(root + os.sep) \
                    or src.startswith(build + os.sep):
                continue
            kept, i = [], 0
            while i < len(args):
                a = args[i]
                if a == "-include" and args[i + 1].endswith("cmake_pch.hxx"):
                    kept += ["-include", header_copy(args[i + 1])]
                    i += 2
                elif a == "-o":
                    i += 2
                elif a in ("-c", unit) or a.startswith("-W"):
                    i += 1
                else:
                    kept.append(a)
                    i += 1
            commands[src] = {"directory": entry["directory"], "file": src, "arguments": kept + ["-c", src]}
    return [commands[s] for s in sorted(commands)]


def is_batch(unit):
    return "_batches" + os.sep in unit


def batch_members(unit):
    """The sources a batch the build made compiles as one unit, in order
    (paths relative to the root)."""
    with open(unit) as f:
        return re.findall(r'^#include "([^"]+)"', f.read(), re.M)


def batches(build):
    """The sources of each batch of the build, in order."""
    return [batch_members(e["file"]) for e in json.load(open(os.path.join(build, "compile_commands.json")))
            if is_batch(e["file"])]
