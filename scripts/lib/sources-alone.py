#!/usr/bin/env python3
"""Compiles on its own each C++ source that the build compiles in a batch after
another one, as a build without batches would, and fails on each that does not
compile so: in a batch a source sees everything the sources before it include
and declare, and may lean on it unseen.

  sources-alone.py --root DIR --build DIR --out DIR [--jobs N]

Each source is compiled with its batch's compile command, by clang for the
cross compiler's target and headers (only its syntax and meaning are checked,
no code is made), with the build's precompiled header made once for clang.
Sources that open with the same includes (most tests open with the test
library's) share those too, precompiled once with the build's header: a
source reads them first whichever way, so what it sees is the same.
The first source of a batch sees nothing of another and is left out, as is a
source the build compiles alone. A source that compiled is kept in the record
with every file it read and their hashes, and is compiled again only when its
command or one of those files changed.
"""
import argparse
import collections
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cross_commands import batches, cross_include_dirs, source_commands  # noqa: E402

RECORD_FORMAT = 1
# Sources that open with the same includes share them precompiled from this many on.
SHARED_OPENING = 4


def compiler():
    for name in ("clang++", "clang++-14"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("sources-alone: clang++ is missing (Debian's clang; scripts/setup installs it)")


def digest(path, memo):
    if path not in memo:
        h = hashlib.sha256()
        try:
            with open(path, "rb") as f:
                for block in iter(lambda: f.read(1 << 20), b""):
                    h.update(block)
            memo[path] = h.hexdigest()
        except OSError:
            memo[path] = None
    return memo[path]


def depfile_paths(text):
    """The files a make-style dependency list names after its target."""
    body = text.replace("\\\n", " ").split(":", 1)[1]
    return [p.replace("\\ ", " ") for p in re.findall(r"(?:\\ |\S)+", body)]


def opening(path, options):
    """The includes a source opens with, before any other line but blank lines
    and comments, as the lines a header made of them holds: a quoted name with
    the file it names (each must be guarded, as it is read a second time),
    angle brackets as written (the same options find the same file)."""
    with open(path, errors="replace") as f:
        text = re.sub(r"/\*.*?\*/", " ", f.read(), flags=re.S)
    dirs = [os.path.dirname(path)] + [o[2:] for o in options if o.startswith("-I") and len(o) > 2]
    lines = []
    for line in text.splitlines():
        line = line.split("//", 1)[0].strip()
        if not line:
            continue
        m = re.fullmatch(r'#\s*include\s*(<[^>]+>|"([^"]+)")', line)
        if not m:
            break
        if m.group(2) is None:
            lines.append(f"#include {m.group(1)}")
            continue
        found = next((os.path.normpath(os.path.join(d, m.group(2))) for d in dirs
                      if os.path.isfile(os.path.join(d, m.group(2)))), None)
        if found is None:
            break
        with open(found, errors="replace") as f:
            header = f.read()
        if not re.search(r"^\s*#\s*pragma\s+once\b|^\s*#\s*ifndef\s+(\w+)\s*\n\s*#\s*define\s+\1\b", header, re.M):
            break
        lines.append(f'#include "{found}"')
    return lines


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--jobs", type=int, default=os.cpu_count())
    a = p.parse_args()
    root, build, out = (os.path.realpath(d) for d in (a.root, a.build, a.out))
    os.makedirs(out, exist_ok=True)
    clang = compiler()
    version = subprocess.run([clang, "--version"], capture_output=True, text=True).stdout
    extra = ["--target=x86_64-w64-mingw32", "-nostdinc++", "-nostdlibinc"]
    extra += [f"-isystem{d}" for d in cross_include_dirs()]

    followers = {os.path.normpath(os.path.join(root, s)) for batch in batches(build) for s in batch[1:]}
    commands = [c for c in source_commands(root, build, out) if c["file"] in followers]

    # The build's precompiled header, made once for each set of options that
    # reads it, and each opening that enough sources share, made with it.
    def split(c):
        args = c["arguments"][1:-2]
        if "-include" not in args:
            return args, None
        i = args.index("-include")
        return args[:i] + args[i + 2:], args[i + 1]

    def options_key(c):
        return hashlib.sha256(json.dumps([version, c["arguments"][1:-2]]).encode()).hexdigest()[:16]

    openings = {c["file"]: opening(c["file"], split(c)[0]) for c in commands}
    counts = collections.Counter((options_key(c), tuple(openings[c["file"]][:n]))
                                 for c in commands for n in range(1, len(openings[c["file"]]) + 1))

    def shared_opening(c):
        lines = openings[c["file"]]
        for n in range(len(lines), 0, -1):
            if counts[(options_key(c), tuple(lines[:n]))] >= SHARED_OPENING:
                return lines[:n]
        return []

    def make(c, pch, source):
        options, _ = split(c)
        os.makedirs(os.path.dirname(pch), exist_ok=True)
        made = subprocess.run([clang] + extra + options + ["-w"] +
                              ["-x", "c++-header", source, "-o", pch], cwd=c["directory"], capture_output=True,
                              text=True)
        return made.returncode == 0, made.stderr

    headers = {}

    def build_header(c):
        key = options_key(c)
        if key not in headers:
            options, header = split(c)
            headers[key] = None
            if header:
                pch = os.path.join(out, "pch", key + ".pch")
                ok, err = make(c, pch, header)
                if not ok:
                    sys.exit(f"sources-alone: the precompiled header {header} does not compile:\n{err}")
                headers[key] = pch
        return headers[key]

    shared = {}

    def shared_header(c, lines):
        key = hashlib.sha256(json.dumps([options_key(c), lines]).encode()).hexdigest()[:16]
        if key not in shared:
            source = os.path.join(out, "pch", "opening-" + key + ".h")
            os.makedirs(os.path.dirname(source), exist_ok=True)
            # The build's header as text, not its precompiled form: clang loses macros of a
            # precompiled header that another is made on top of (libstdc++'s __N).
            header = split(c)[1]
            with open(source, "w") as f:
                f.write("".join(f'#include "{h}"\n' for h in [header] if h) + "\n".join(lines) + "\n")
            pch = os.path.join(out, "pch", "opening-" + key + ".pch")
            # One that does not compile is left to the sources that open with it to say.
            shared[key] = pch if make(c, pch, source)[0] else headers[options_key(c)]
        return shared[key]

    def precompiled(c):
        options, _ = split(c)
        lines = shared_opening(c)
        pch = shared[hashlib.sha256(json.dumps([options_key(c), lines]).encode()).hexdigest()[:16]] if lines \
            else headers[options_key(c)]
        return (["-include-pch", pch] if pch else []) + options

    records_path = os.path.join(out, "records.json")

    def save(sources):
        with open(records_path + ".tmp", "w") as f:
            json.dump({"format": RECORD_FORMAT, "sources": sources}, f)
        os.replace(records_path + ".tmp", records_path)

    try:
        with open(records_path) as f:
            records = json.load(f)
        if records.get("format") != RECORD_FORMAT:
            records = {}
    except (OSError, ValueError):
        records = {}
    kept = records.get("sources", {})
    memo = {}
    todo = []
    for c in commands:
        rel = os.path.relpath(c["file"], root)
        # The options, not yet the header made for them: it is made only when needed.
        key = hashlib.sha256(json.dumps([version, extra, c["directory"], c["arguments"]]).encode()).hexdigest()
        r = kept.get(rel)
        if r and r["key"] == key and all(digest(path, memo) == h for path, h in r["read"]):
            continue
        todo.append((c, rel, key))
    print(f"sources-alone: {len(commands)} sources follow another in a batch; {len(commands) - len(todo)} "
          f"unchanged since they compiled alone, {len(todo)} to compile, {a.jobs} at a time", flush=True)

    def work(item):
        c, rel, key = item
        deps = os.path.join(out, "deps", rel.replace(os.sep, "_") + ".d")
        os.makedirs(os.path.dirname(deps), exist_ok=True)
        run = subprocess.run([clang] + extra + precompiled(c) + ["-fsyntax-only", "-w", "-ferror-limit=5", "-MD",
                                                                  "-MF", deps, c["file"]],
                             cwd=c["directory"], capture_output=True, text=True)
        read = []
        if run.returncode == 0:
            with open(deps) as f:
                paths = sorted({os.path.normpath(os.path.join(c["directory"], p)) for p in depfile_paths(f.read())})
            read = [[path, digest(path, memo)] for path in paths if not path.endswith(".pch")]
        return rel, key, run, read

    failed = []
    # The headers are made before the sources that share them: the build's one by one,
    # the openings side by side.
    for item in todo:
        build_header(item[0])
    with concurrent.futures.ThreadPoolExecutor(max(1, a.jobs)) as pool:
        wanted = {}
        for c, _, _ in todo:
            lines = shared_opening(c)
            if lines:
                wanted.setdefault(json.dumps([options_key(c), lines]), (c, lines))
        list(pool.map(lambda w: shared_header(*w), wanted.values()))
        for done, (rel, key, run, read) in enumerate(pool.map(work, todo), 1):
            if run.returncode == 0:
                kept[rel] = {"key": key, "read": read}
            else:
                kept.pop(rel, None)
                errors = [line for line in run.stderr.splitlines() if re.search(r"\b(fatal )?error: ", line)]
                failed.append((rel, errors[:5] or run.stderr.splitlines()[-5:]))
            # Kept as it goes, so that a run cut short leaves what it did to the next.
            if done % 25 == 0 or done == len(todo):
                save(kept)
    save(kept)
    # Most of a gigabyte for the whole tree, and made afresh by every run that needs them.
    for folder, _, names in os.walk(os.path.join(out, "pch")):
        for name in names:
            if name.endswith(".pch"):
                os.remove(os.path.join(folder, name))
    for rel, errors in sorted(failed):
        print(f"{rel}: does not compile on its own")
        for e in errors:
            print("  " + e.replace(root + os.sep, ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
