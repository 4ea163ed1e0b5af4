#!/usr/bin/env bash
# The virtual-call check keeps each source's result under the hash of what it is
# analysed from. On a small tree of its own: an untouched tree is analysed again
# for nothing and reports what it reported; an edit of a header re-analyses the
# sources that include it, directly or not, and only those; so does a header that
# comes to hide another, a changed compile command and a changed configuration of
# the check; a mended call is gone from the report; a source that does not parse is
# analysed again every time. Exit status 77: skipped.
set -uo pipefail
runner=$(cd "$(dirname "$0")/../../scripts/lib" && pwd)/check-virtual-calls.py
if ! command -v clang-tidy >/dev/null; then echo "skipped: clang-tidy is missing"; exit 77; fi
tools=$(dirname "$(realpath "$(command -v clang-tidy)")")
if [ ! -x "$tools/clang-scan-deps" ] || [ ! -x "$tools/clang-query" ]; then
  echo "skipped: clang-scan-deps or clang-query is missing"; exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/tree
mkdir -p "$root/lib" "$root/src" "$root/build"
cat >"$root/lib/Deep.h" <<'X'
#pragma once
struct TDeep { virtual ~TDeep() = default; virtual int Size() const { return 1; } };
X
cat >"$root/lib/Shape.h" <<'X'
#pragma once
#include "Deep.h"
struct TShape : TDeep { TShape(); };
X
cat >"$root/lib/Other.h" <<'X'
#pragma once
inline int Other() { return 3; }
X
cat >"$root/shape.cpp" <<'X'
#include "lib/Shape.h"
TShape::TShape() { Size(); }
X
cat >"$root/box.cpp" <<'X'
#include "lib/Deep.h"
struct TBox : TDeep { TBox() { Grow(); } virtual void Grow() {} };
void MakeBox() { TBox b; }
X
cat >"$root/plain.cpp" <<'X'
int Plain() { return 2; }
X
cat >"$root/src/other.cpp" <<'X'
#include "lib/Other.h"
int UseOther() { return Other(); }
X
commands() {  # the build's compile commands; plain.cpp gets $1 in addition
  local f first=1
  printf '['
  for f in shape box plain src/other; do
    [ $first = 1 ] || printf ','
    first=0
    printf '{"directory":"%s","file":"%s/%s.cpp","arguments":["c++","-std=c++20",%s"-I%s","-c","%s/%s.cpp"]}' \
      "$root/build" "$root" "$f" "$([ $f = plain ] && [ -n "${1:-}" ] && printf '"%s",' "$1")" "$root" "$root" "$f"
  done
  printf ']\n'
}
commands >"$root/build/compile_commands.json"

check=$runner
run() {
  python3 "$check" --root "$root" --build "$root/build" --out "$root/build/out" --cache "$work/cache" --jobs 2 \
    >"$work/report.txt" 2>&1
  status=$?
  analysed=$(ls "$root/build/out/logs" | sed 's/\.cpp\.log$//' | sort | tr '\n' ' ')
  calls=$(grep ': warning: ' "$work/report.txt" | cut -d: -f1,2 | tr '\n' ' ')
}
failures=0
expect() {  # what, got, wanted
  if [ "$2" = "$3" ]; then echo "ok: $1"; else
    echo "FAILED: $1: got '$2', wanted '$3'"; sed 's/^/  | /' "$work/report.txt"; failures=$((failures + 1)); fi
}

run
expect "first run analyses every source" "$analysed" "box plain shape src_other "
expect "first run reports both calls" "$calls" "box.cpp:2 shape.cpp:2 "
expect "a call fails the check" "$status" 1
run
expect "an untouched tree is analysed for nothing" "$analysed" ""
expect "the cache reports the same calls" "$calls" "box.cpp:2 shape.cpp:2 "
expect "and fails the same" "$status" 1
echo '// edited' >>"$root/lib/Deep.h"
run
expect "a header edit re-analyses its includers, directly or not" "$analysed" "box shape "
echo '// edited' >>"$root/lib/Other.h"
run
expect "and only those" "$analysed" "src_other "
# src/other.cpp reads lib/Other.h through -I: one beside it comes first from now on.
mkdir -p "$root/src/lib"
cp "$root/lib/Other.h" "$root/src/lib/Other.h"
run
expect "a new header that hides the one read re-analyses" "$analysed" "src_other "
echo '// edited' >>"$root/lib/Other.h"
run
expect "the hidden header counts no more" "$analysed" ""
commands -DPLAIN >"$root/build/compile_commands.json"
run
expect "a changed compile command re-analyses its source" "$analysed" "plain "
check=$work/check-changed.py
sed 's/^ANALYZER_CONFIG = \[/ANALYZER_CONFIG = ["max-nodes=200000", /' "$runner" >"$check"
cp "$(dirname "$runner")/cross_commands.py" "$work/"
run
expect "a changed configuration re-analyses everything" "$analysed" "box plain shape src_other "
sed -i 's/TBox() { Grow(); }/TBox() { TBox::Grow(); }/' "$root/box.cpp"
run
expect "a mended call is analysed again" "$analysed" "box "
expect "and is gone from the report" "$calls" "shape.cpp:2 "
echo 'int Broken( {' >>"$root/plain.cpp"
run
expect "a source that does not parse is told" "$(grep -c '^does not parse: plain.cpp$' "$work/report.txt")" 1
run
expect "and analysed again" "$analysed" "plain "
[ "$failures" = 0 ]
