#!/usr/bin/env bash
# The engine's families include only what the README's table lets them: the
# tree as it is passes, and a small tree of its own with an upward include, an
# include of the engine from outside it and a family the table does not name
# fails on each of them and on nothing else.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=$here/../../scripts/lib/family-includes.py
failed=0

if ! out=$(python3 "$check" "$here/../.."); then
  echo "FAIL: the tree breaks the families' rules:"; echo "$out"; failed=1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/engine/disk" "$work/engine/files" "$work/engine/store" "$work/net" "$work/app"
cat >"$work/README.md" <<'X'
| family | main header | may include |
| --- | --- | --- |
| `engine/disk` | `Disk.h` | |
| `engine/files` | `Files.h` | `engine/disk` |
X
printf '#include "engine/disk/Disk.h"\n' >"$work/engine/files/Files.h"
printf '#include "engine/files/Files.h"\n#include <vector>\n' >"$work/engine/disk/Disk.h"
printf '#include "engine/disk/Disk.h"\n' >"$work/engine/store/Store.h"
printf '#include "engine/files/Files.h"\n' >"$work/net/Net.cpp"
printf '#include "engine/files/Files.h"\n#include "net/Net.h"\n' >"$work/app/App.cpp"
out=$(python3 "$check" "$work"); status=$?
want='engine/disk/Disk.h:1: engine/disk may not include engine/files/Files.h
engine/store/Store.h:1: engine/store may not include engine/disk/Disk.h
net/Net.cpp:1: net may not include engine/files/Files.h'
if [ $status != 1 ] || [ "$out" != "$want" ]; then
  echo "FAIL: the small tree gave (status $status):"; echo "$out"; failed=1
fi

[ $failed = 0 ] && echo "family-includes: passed"
exit $failed
