#!/usr/bin/env python3
"""Holds every include of the tree at ROOT against the table of the engine's
families in ROOT/README.md: a family includes its own headers, the standard and
system headers, and the folders and third-party libraries its row names; a
folder of engine/ the table does not name includes nothing outside itself;
app/, tests/ and bench/ include any family; no other folder the engine. The
table must be true: a row naming what its family never includes fails, and so
does a row it cannot read, or a family's main header whose rule is not the
row's. Prints each fault and exits 1 when there is one."""
import os
import re
import sys

OPEN = ("app", "tests", "bench")  # may include any family
# Every file the build compiles or a source may include: C, C++ and their
# headers, the pieces sources include, and resource scripts.
SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".h++", ".inl", ".ipp", ".tcc", ".inc",
            ".c", ".cc", ".cpp", ".cxx", ".c++", ".C", ".rc")
HEAD = re.compile(r"\|\s*family\s*\|")
NAME = re.compile(r"`([^`]+)`")


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def names(cell):
    """The backticked names of a cell; None when it holds anything else."""
    found = NAME.findall(cell)
    rest = re.sub(r"[\s,]", "", NAME.sub("", cell))
    return None if rest else found


def families(readme, faults):
    """{family: (main header, folders, libraries)} from the README's table."""
    table = {}
    inside = False
    for n, line in enumerate(open(readme, encoding="utf-8"), 1):
        if not inside:
            inside = bool(HEAD.match(line))
            continue
        if not line.startswith("|"):
            break
        row = cells(line)
        if all(re.fullmatch(r":?-+:?", c) for c in row):
            continue
        parts = [names(c) for c in row]
        if len(row) != 4 or None in parts or len(parts[0]) != 1 or len(parts[1]) != 1:
            faults.append(f"README.md:{n}: cannot read this row of the families' table "
                          "(a family, one main header, the folders, the third-party libraries): "
                          f"{line.strip()}")
            continue
        family, header, folders, libraries = parts[0][0], parts[1][0], parts[2], parts[3]
        bad = [lib for lib in libraries if not re.fullmatch(r"[\w.+-]+(/|\.h)", lib)]
        if bad:
            faults.append(f"README.md:{n}: a third-party library is named by its include folder "
                          f"(`name/`) or header (`name.h`), not {', '.join(bad)}")
        table[family.rstrip("/")] = (header, set(f.rstrip("/") for f in folders), set(libraries))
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


def logical_lines(text):
    """(line number, text) of each line with its continuations joined and its
    comments blanked, as the compiler's preprocessor sees them; the text of
    string literals and raw strings is blanked too."""
    out = []
    state = None  # None, "comment" or the end of a raw string
    pending, first = "", 1
    for n, physical in enumerate(text.splitlines(), 1):
        if not pending:
            first = n
        if physical.endswith("\\") and state in (None, "comment"):
            pending += physical[:-1]
            continue
        line, pending = pending + physical, ""
        kept, i = [], 0
        while i < len(line):
            if state == "comment":
                end = line.find("*/", i)
                if end < 0:
                    i = len(line)
                    break
                i, state = end + 2, None
                kept.append(" ")
                continue
            if state is not None:
                end = line.find(state, i)
                if end < 0:
                    i = len(line)
                    break
                i, state = end + len(state), None
                kept.append('""')
                continue
            c = line[i]
            if line.startswith("//", i):
                break
            if line.startswith("/*", i):
                state, i = "comment", i + 2
                continue
            raw = re.match(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(', line[i:])
            if raw and (i == 0 or not (line[i - 1].isalnum() or line[i - 1] == "_")):
                state, i = ")" + raw.group(1) + '"', i + raw.end()
                continue
            if c in "\"'":
                word = re.search(r"[\w.']*$", line[:i]).group(0)
                if c == "'" and word[:1].isdigit():
                    i += 1  # a digit separator
                    continue
                j = i + 1
                while j < len(line) and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                # The operand of an include is no literal: keep it whole.
                if re.match(r"\s*#\s*(include|include_next|import)\b", "".join(kept)):
                    kept.append(line[i:j + 1])
                else:
                    kept.append(c + c)
                i = j + 1
                continue
            kept.append(c)
            i += 1
        out.append((first, "".join(kept)))
    return out


def includes(text):
    """(line number, form, name) of each include; name None where the
    directive names its file through a macro."""
    for n, line in logical_lines(text):
        m = re.match(r"\s*#\s*(?:include|include_next|import)\b\s*(.*)", line)
        if not m:
            continue
        operand = m.group(1).strip()
        q = re.match(r'"([^"]+)"|<([^>]+)>', operand)
        if not q:
            yield n, None, None
        else:
            yield n, '"' if q.group(1) else "<", (q.group(1) or q.group(2)).strip()


def resolve(root, path, form, name, tops):
    """The path in the tree an include reaches, as the compiler finds it (the
    including file's folder first for the quoted form, then the root, which is
    on the include path); None for a file outside the tree."""
    here = os.path.dirname(path)
    candidates = ([os.path.normpath(os.path.join(here, name))] if form == '"' else []) + [os.path.normpath(name)]
    for c in candidates:
        if not c.startswith("..") and os.path.isfile(os.path.join(root, c)):
            return c.replace(os.sep, "/")
    guess = candidates[0] if name.startswith(".") else candidates[-1]
    guess = guess.replace(os.sep, "/")
    return guess if guess.split("/")[0] in tops else None


def library_of(name):
    return name.split("/")[0] + "/" if "/" in name else name


def rule_of(header):
    """The backticked names of the rule in a main header's opening comment
    (its sentence that says what the family may include); None when it states
    none."""
    lines = []
    for line in open(header, encoding="utf-8", errors="replace"):
        s = line.strip()
        if s.startswith("//"):
            lines.append(s[2:].strip())
        elif s and not s.startswith("#pragma"):
            break
    m = re.search(r"\bmay\s+include\b", " ".join(lines), re.I)
    if not m:
        return None
    found = []
    for token in re.finditer(r"`([^`]*)`|\.(?:\s|$)", " ".join(lines)[m.end():]):
        if token.group(1) is None:
            break
        found.append(token.group(1))
    return set(found)


def main(root):
    faults = []
    table = families(os.path.join(root, "README.md"), faults)
    if not table and not faults:
        print("README.md has no table of the engine's families")
        return 1
    tops = {d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d)) and not d.startswith(".")}
    tops.discard("build")
    named_libraries = set().union(*(row[2] for row in table.values())) if table else set()
    used = {family: set() for family in table}
    for family, (header, folders, libraries) in sorted(table.items()):
        for f in sorted(folders):
            if f not in table and f not in tops:
                faults.append(f"README.md: the row of {family} names {f}, which is no folder of the tree")
        path = os.path.join(root, family, header)
        if not os.path.isfile(path):
            faults.append(f"{family}/{header}: the main header of {family} is missing")
            continue
        rule = rule_of(path)
        want = folders | libraries
        if rule is None:
            faults.append(f"{family}/{header}: its opening comment does not say what {family} may include")
        elif {r.rstrip("/") if r.startswith("engine/") else r for r in rule} != want:
            faults.append(f"{family}/{header}: its rule names {', '.join(sorted(rule)) or 'nothing'}; "
                          f"the README's row {', '.join(sorted(want)) or 'nothing'}")
    for top in sorted(tops):
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d != "build")
            for name in sorted(files):
                if not name.endswith(SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/")
                source = folder_of(path, table)
                in_engine = source.split("/")[0] == "engine"
                folders, libraries = (table[source][1], table[source][2]) if source in table else (set(), set())
                text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
                for n, form, included in includes(text):
                    if included is None:
                        faults.append(f"{path}:{n}: an include whose file this check cannot read")
                        continue
                    target_path = resolve(root, path, form, included, tops)
                    if target_path is None:
                        if not in_engine:
                            continue
                        library = library_of(included)
                        if library in libraries:
                            used[source].add(library)
                        elif "/" in library or library in named_libraries:
                            faults.append(f"{path}:{n}: {source} may not include the library {included}")
                        continue
                    target = folder_of(target_path, table)
                    if target == source:
                        continue
                    if in_engine:
                        allowed = target in folders
                        if allowed:
                            used[source].add(target)
                    else:
                        allowed = target.split("/")[0] != "engine" or source in OPEN
                    if not allowed:
                        faults.append(f"{path}:{n}: {source} may not include {included}")
    for family, (header, folders, libraries) in sorted(table.items()):
        for unused in sorted((folders | libraries) - used[family]):
            faults.append(f"README.md: the row of {family} names {unused}, which nothing of {family} includes")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
