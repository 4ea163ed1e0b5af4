#!/usr/bin/env python3
"""Finds virtual calls made while an object is built or torn down, source by source,
and keeps each source's result keyed by everything it is analysed from, so that a
run after an edit analyses only the sources the edit reaches.

  check-virtual-calls.py --root DIR --build DIR --out DIR --cache DIR [--jobs N] [SOURCE...]

Two passes look at each source: the static analyzer's optin.cplusplus.VirtualCall,
which follows calls from a constructor or destructor into what they call (also on
other objects under construction), and a match of the calls a constructor or
destructor makes itself, unqualified, to a virtual operation of its own object,
which the analyzer cannot see where the operation is declared in a base class
(it keeps the object under construction apart from the object seen as its base).
The analyzer is given two helps: loops of a known count are unrolled (a loop of
four rounds or more would otherwise end its path, and nothing after it is seen),
and it never meets typeid (framework/Object.h gives it a stand-in: typeid ends
every path that reaches it).

A source's key is the hash of the check's configuration (tools, options, the
match), its compile command and the contents of every file it reads: the source
and each header it includes, directly or not, as clang-scan-deps lists them
afresh on every run. Paths inside the tree and the build folder are hashed
relative to them, so that trees with the same contents share their entries.
Entries are written whole (a temporary file renamed), only when none of the files
changed while the source was analysed, and those unused for 30 days are dropped.
A source that does not parse is analysed again every time.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cross_commands import cross_include_dirs, source_commands  # noqa: E402

CACHE_FORMAT = 1
CHECK = "clang-analyzer-optin.cplusplus.VirtualCall"
ANALYZER_CONFIG = ["unroll-loops=true"]
# Calls a constructor or destructor makes on its own object to a virtual operation
# that is not final, written without qualification, outside lambdas (those run later).
DIRECT_QUERY = """set output diag
match cxxMemberCallExpr(on(cxxThisExpr()), \
unless(callee(memberExpr(hasDescendant(nestedNameSpecifierLoc())))), \
callee(cxxMethodDecl(isVirtual(), unless(isFinal()), unless(ofClass(isFinal())))), \
forFunction(anyOf(cxxConstructorDecl(ofClass(unless(isFinal()))).bind("constructor"), \
cxxDestructorDecl(ofClass(unless(isFinal()))).bind("destructor"))), \
unless(isExpansionInSystemHeader()))
"""
ENTRY_LIFETIME = 30 * 86400


def tool(name):
    """The tool of that name from the folder of the clang-tidy on the path."""
    tidy = shutil.which("clang-tidy")
    if not tidy:
        sys.exit("check-virtual-calls: clang-tidy is missing")
    path = os.path.join(os.path.dirname(os.path.realpath(tidy)), name)
    if not os.access(path, os.X_OK):
        sys.exit(f"check-virtual-calls: {path} is missing (Debian's clang-tools)")
    return path


def resource_dir(tidy):
    """Clang's own headers beside the tools, named outright so that the scan and
    the analysis read the same ones."""
    base = os.path.join(os.path.dirname(tidy), "..", "lib", "clang")
    versions = sorted(os.listdir(base))
    return os.path.realpath(os.path.join(base, versions[-1]))


class Keys:
    """Hashes of what each source is analysed from."""

    def __init__(self, root, build, config):
        self.places = [(os.path.realpath(build) + os.sep, "<build>/"), (os.path.realpath(root) + os.sep, "<root>/")]
        self.config = config
        self.contents = {}
        self.stats = {}

    def place(self, text):
        for where, name in self.places:
            text = text.replace(where, name)
        return text

    @staticmethod
    def stat(path):
        st = os.stat(path)
        return st.st_mtime_ns, st.st_size

    def content(self, path):
        path = os.path.realpath(path)
        if path not in self.contents:
            self.stats[path] = self.stat(path)
            h = hashlib.sha256()
            with open(path, "rb") as f:
                for block in iter(lambda: f.read(1 << 20), b""):
                    h.update(block)
            self.contents[path] = h.hexdigest()
        return self.contents[path]

    def unchanged(self, deps):
        """Whether the files are as they were hashed: an edit during the run must
        not be filed under the key of the contents before it."""
        try:
            return all(self.stat(os.path.realpath(d)) == self.stats[os.path.realpath(d)] for d in deps)
        except (OSError, KeyError):
            return False

    def key(self, command, deps):
        h = hashlib.sha256()
        h.update(json.dumps(self.config, sort_keys=True).encode())
        h.update(self.place(json.dumps([command["directory"], command["file"], command["arguments"]])).encode())
        for dep in sorted(set(os.path.realpath(d) for d in deps)):
            h.update(f"\n{self.place(dep)}\0{self.content(dep)}".encode())
        return h.hexdigest()


def scan_dependencies(scan, commands, extra, jobs, out):
    """Every file each source reads, by clang's own include search: source -> list
    (missing for a source the scan could not follow, which is then analysed)."""
    clangxx = os.path.join(os.path.dirname(scan), "clang++")
    db = [{"directory": c["directory"], "file": c["file"], "arguments": [clangxx] + extra + c["arguments"][1:]}
          for c in commands]
    dbdir = os.path.join(out, "scan")
    os.makedirs(dbdir, exist_ok=True)
    with open(os.path.join(dbdir, "compile_commands.json"), "w") as f:
        json.dump(db, f)
    run = subprocess.run([scan, "-compilation-database", os.path.join(dbdir, "compile_commands.json"), "-j",
                          str(jobs), "-format", "experimental-full"], capture_output=True, text=True)
    with open(os.path.join(dbdir, "errors.log"), "w") as f:
        f.write(run.stderr)
    deps = {}
    try:
        for unit in json.loads(run.stdout).get("translation-units", []):
            deps[os.path.normpath(unit["input-file"])] = unit["file-deps"]
    except json.JSONDecodeError:
        pass
    # A source with errors is left without a list, whatever the scan printed for it.
    for failed in re.findall(r"^Error while scanning dependencies for (.*):$", run.stderr, re.M):
        deps.pop(os.path.normpath(failed), None)
    return deps


def relative(root, path):
    path = os.path.normpath(path)
    return os.path.relpath(path, root) if path.startswith(root + os.sep) else path


def analyse(src, ctx):
    """Both passes over one source; its result, and whether it parsed."""
    root, out = ctx["root"], ctx["out"]
    name = relative(root, src).replace(os.sep, "_")
    log = os.path.join(out, "logs", name + ".log")
    tidy = subprocess.run([ctx["tidy"], "--quiet", "-p", out, f"--checks=-*,{CHECK}",
                           f"--header-filter=^{root}/"] +
                          [f"--extra-arg={a}" for a in ctx["extra"] + ctx["analyzer"]] + [src],
                          capture_output=True, text=True)
    query = subprocess.run([ctx["query"], "-p", out, "-f", ctx["query_file"]] +
                           [f"--extra-arg={a}" for a in ctx["extra"]] + [src], capture_output=True, text=True)
    with open(log, "w") as f:
        f.write(tidy.stdout + tidy.stderr + "\n---- direct calls ----\n" + query.stdout + query.stderr)
    errors = [l for l in (tidy.stdout + tidy.stderr).splitlines() if re.match(r"(\S+:\d+:\d+: )?(fatal )?error: ", l)]
    calls = {}
    for m in re.finditer(r"^(/[^:\n]+):(\d+):(\d+): warning: (.*) \[" + re.escape(CHECK) + r"\]$", tidy.stdout, re.M):
        path, line, col, text = m.groups()
        if path.startswith(root + os.sep):
            calls[f"{relative(root, path)}:{line}:{col}"] = text
    # Each match names the call ("root") and the constructor or destructor it is in.
    for block in re.split(r"^Match #\d+:$", query.stdout, flags=re.M)[1:]:
        call = re.search(r'^(/[^:\n]+):(\d+):(\d+): note: "root" binds here', block, re.M)
        kind = re.search(r'note: "(constructor|destructor)" binds here\n(.*)', block)
        if not call or not kind:
            continue
        path, line, col = call.groups()
        if not path.startswith(root + os.sep) or path.startswith(ctx["build"] + os.sep):
            continue
        where = f"{relative(root, path)}:{line}:{col}"
        if where not in calls:
            calls[where] = (f"Unqualified call to virtual method '{called_name(path, int(line), int(col))}' in the "
                            f"{kind.group(1)} of {class_of(kind.group(1), kind.group(2))}")
    parsed = tidy.returncode == 0 and query.returncode == 0
    return {"source": relative(root, src), "calls": calls, "errors": errors[:5], "parsed": parsed}


def class_of(kind, declaration):
    """The class of a constructor or destructor, from the first line of its declaration."""
    m = re.search(r"~(\w+)\s*\(", declaration) if kind == "destructor" else \
        re.search(r"(\w+)::\1\s*\(", declaration) or re.search(r"(?:explicit\s+)?(\w+)\s*\(", declaration)
    return m.group(1) if m else "?"


def called_name(path, line, col):
    try:
        with open(path, errors="replace") as f:
            text = f.read().splitlines()[line - 1][col - 1:]
    except (OSError, IndexError):
        return "?"
    m = re.match(r"(?:\(?\*?this\)?\s*(?:->|\.)\s*)?(~?\w+)", text)
    return m.group(1) if m else "?"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--cache", required=True)
    p.add_argument("--jobs", type=int, default=os.cpu_count())
    p.add_argument("sources", nargs="*", help="only these sources (paths in the tree)")
    a = p.parse_args()
    root, build, out = (os.path.realpath(d) for d in (a.root, a.build, a.out))
    started = time.time()

    tidy, query, scan = tool("clang-tidy"), tool("clang-query"), tool("clang-scan-deps")
    extra = ["--target=x86_64-w64-mingw32", "-nostdinc++", "-nostdlibinc", f"-resource-dir={resource_dir(tidy)}"]
    extra += [f"-isystem{d}" for d in cross_include_dirs()]
    analyzer = [x for c in ANALYZER_CONFIG for x in ("-Xclang", "-analyzer-config", "-Xclang", c)]

    shutil.rmtree(os.path.join(out, "logs"), ignore_errors=True)
    os.makedirs(os.path.join(out, "logs"))
    os.makedirs(a.cache, exist_ok=True)
    commands = source_commands(root, build, out)
    if a.sources:
        wanted = {os.path.normpath(os.path.join(root, s)) for s in a.sources}
        unknown = wanted - {c["file"] for c in commands}
        if unknown:
            sys.exit("check-virtual-calls: not compiled by the build: " + ", ".join(sorted(unknown)))
        commands = [c for c in commands if c["file"] in wanted]
    with open(os.path.join(out, "compile_commands.json"), "w") as f:
        json.dump(commands, f, indent=1)
    query_file = os.path.join(out, "direct-calls.query")
    with open(query_file, "w") as f:
        f.write(DIRECT_QUERY)

    versions = {t: subprocess.run([t, "--version"], capture_output=True, text=True).stdout for t in (tidy, query)}
    config = {"format": CACHE_FORMAT, "check": CHECK, "analyzer": ANALYZER_CONFIG, "query": DIRECT_QUERY,
              "extra": extra, "versions": versions}
    keys = Keys(root, build, config)
    deps = scan_dependencies(scan, commands, extra, a.jobs, out)

    results, todo = {}, []
    for c in commands:
        src = c["file"]
        key = keys.key(c, deps[src]) if src in deps else None
        entry = os.path.join(a.cache, key + ".json") if key else None
        if entry and os.path.exists(entry):
            with open(entry) as f:
                results[src] = json.load(f)
            os.utime(entry)
        else:
            todo.append((src, entry, deps.get(src, [])))
    print(f"check-virtual-calls: {len(commands)} sources, {len(commands) - len(todo)} from the cache, "
          f"{len(todo)} to analyse, {a.jobs} at a time", flush=True)

    ctx = {"root": root, "build": build, "out": out, "tidy": tidy, "query": query, "query_file": query_file,
           "extra": extra, "analyzer": analyzer}

    def work(item):
        src, entry, read = item
        r = analyse(src, ctx)
        if entry and r["parsed"] and keys.unchanged(read):
            fd, tmp = tempfile.mkstemp(dir=a.cache, suffix=".tmp")
            with os.fdopen(fd, "w") as f:
                json.dump(r, f)
            os.replace(tmp, entry)
        return src, r

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for src, r in pool.map(work, todo):
            results[src] = r

    now = time.time()
    for name in os.listdir(a.cache):
        path = os.path.join(a.cache, name)
        try:
            if now - os.path.getmtime(path) > ENTRY_LIFETIME:
                os.remove(path)
        except OSError:
            pass

    failed = sorted(r["source"] for r in results.values() if not r["parsed"])
    for src in failed:
        print(f"does not parse: {src}")
        for line in next(r for r in results.values() if r["source"] == src)["errors"]:
            print(f"  | {line.replace(root + os.sep, '')}")
    calls = {}
    for r in results.values():
        calls.update(r["calls"])

    def order(where):
        path, line, col = where.rsplit(":", 2)
        return path, int(line), int(col)

    lines = [f"{w}: warning: {calls[w]}" for w in sorted(calls, key=order)]
    with open(os.path.join(out, "calls.txt"), "w") as f:
        f.writelines(l + "\n" for l in lines)
    for l in lines:
        print(l)
    print(f"check-virtual-calls: {len(calls)} calls, {len(failed)} sources that do not parse, "
          f"{len(todo)} analysed, {round(time.time() - started)} s (logs in {relative(root, out)}/logs)")
    return 1 if calls or failed else 0


if __name__ == "__main__":
    sys.exit(main())
