#!/usr/bin/env bash
# Every C++ source of the tree is laid out as the root's .clang-format says
# (Debian's clang-format): the tree as it is passes, and a small tree of its
# own fails on the one source that differs and on nothing else.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
failed=0
command -v clang-format >/dev/null || { echo "FAIL: clang-format is missing (Debian's clang-format)"; exit 1; }

# The sources the tree keeps: those git knows, or every file in a copy without git.
sources() {
  if git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$1" ls-files --cached --others --exclude-standard
  else
    (cd "$1" && find . -path ./build -prune -o -type f -print | sed 's|^\./||')
  fi | grep -E '\.(c|cc|cpp|h|hpp|inl)$' | grep -v '^build/'
}

# Prints each source of $1 that differs from its layout; fails when one does.
# clang-format names each such file in its warnings, many files a call.
check() {
  local out
  out=$(cd "$1" && sources . | while IFS= read -r f; do [ -f "$f" ] && printf '%s\0' "$f"; done |
    xargs -0 -r -n 64 -P "$(nproc)" clang-format --dry-run 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
  [ -z "$out" ] || { echo "$out"; return 1; }
}

if ! out=$(check "$root"); then
  echo "FAIL: these sources differ from .clang-format (clang-format -i FILE lays them out):"; echo "$out"; failed=1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/.clang-format" "$work/"
mkdir -p "$work/engine" "$work/app"
printf '#include <vector>\n\nint Twice(int x) { return 2 * x; }\n' >"$work/engine/Good.cpp"
printf 'int  Twice(int x) {return 2*x;}\n' >"$work/app/Bad.inl"
printf '#pragma once\nint* Pointer(int& x);\n' >"$work/app/Good.h"
out=$(check "$work"); status=$?
if [ $status != 1 ] || [ "$out" != "app/Bad.inl" ]; then
  echo "FAIL: the small tree gave (status $status):"; echo "$out"; failed=1
fi

[ $failed = 0 ] && echo "code-format: passed"
exit $failed
