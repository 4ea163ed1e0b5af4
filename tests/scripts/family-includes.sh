#!/usr/bin/env bash
# The engine's families include only what the README's table lets them, and the
# table and the main headers say what is true: the tree as it is passes, and a
# small tree of its own fails on each fault it holds and on nothing else.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=$here/../../scripts/lib/family-includes.py
failed=0

if ! out=$(python3 "$check" "$here/../.."); then
  echo "FAIL: the tree breaks the families' rules:"; echo "$out"; failed=1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/engine/disk" "$work/engine/files/sub" "$work/engine/codecs" "$work/engine/store" "$work/engine/two" \
         "$work/net" "$work/app" "$work/framework"
# The row of engine/two names two main headers, which the check cannot read.
cat >"$work/README.md" <<'X'
| folder | what it holds |
| --- | --- |
| `engine/store/` | not the families' table |

| family | main header | may include | third-party libraries |
| --- | --- | --- | --- |
| `engine/disk` | `Disk.h` | `framework` | |
| `engine/files` | `Files.h` | `engine/disk` | `zlib.h` |
| `engine/codecs` | `Codecs.h` | `engine/disk` | `libfoo/`, `libbar/` |
| `engine/two` | `One.h`, `Two.h` | | |
X
printf '// Disk. It may include `framework`.\n#pragma once\n#include "framework/Object.h"\n' >"$work/engine/disk/Disk.h"
# The header's rule leaves out the library its row names.
printf '// Files. It may include\n// `engine/disk`.\n#pragma once\n#include "engine/disk/Disk.h"\n#include <zlib.h>\n' \
  >"$work/engine/files/Files.h"
# The header says nothing of its rule; libbar/ is named but never included.
printf '#pragma once\n#include <libfoo/foo.h>\n#include "engine/disk/Disk.h"\n' >"$work/engine/codecs/Codecs.h"
: >"$work/framework/Object.h"
: >"$work/net/Net.h"
# Every form an include can take, from the floor upwards: each reaches files/.
cat >"$work/engine/disk/Forms.cpp" <<'X'
#include <engine/files/Files.h>
#include "../files/Files.h"
#include "Disk.h"
# include \
  "engine/files/Files.h"
#include_next "engine/files/Files.h"
#include FILES_HEADER
// #include "engine/files/Files.h"
/* a block
#include "engine/files/Files.h" */
const char* s = R"(
#include "engine/files/Files.h"
)";
int n = 1'000'000; // '
#include <vector>
X
printf '#include "engine/files/Files.h"\n' >"$work/engine/disk/Inline.inl"
printf '#include "engine/files/Files.h"\n' >"$work/engine/disk/Other.cc"
# A library: another family's header, one no row names, one its row names.
printf '#include <zlib.h>\n#include <libbaz/baz.h>\n#include <libfoo/more.h>\n#include <windows.h>\n' \
  >"$work/engine/codecs/Libs.cpp"
# A subfolder belongs to its family.
printf '#include "../Files.h"\n#include "engine/disk/Disk.h"\n' >"$work/engine/files/sub/Sub.cpp"
# A folder the table does not name includes nothing outside itself.
printf '#include "engine/disk/Disk.h"\n#include "framework/Object.h"\n#include "net/Net.h"\n#include "Store.h"\n#include <libfoo/x.h>\n' \
  >"$work/engine/store/Store.cpp"
: >"$work/engine/store/Store.h"
printf '#include "engine/files/Files.h"\n' >"$work/net/Net.cpp"
printf '#include "engine/files/Files.h"\n#include "net/Net.h"\n' >"$work/app/App.cpp"
out=$(python3 "$check" "$work"); status=$?
want='README.md:10: cannot read this row of the families'"'"' table (a family, one main header, the folders, the third-party libraries): | `engine/two` | `One.h`, `Two.h` | | |
engine/codecs/Codecs.h: its opening comment does not say what engine/codecs may include
engine/files/Files.h: its rule names engine/disk; the README'"'"'s row engine/disk, zlib.h
engine/codecs/Libs.cpp:1: engine/codecs may not include the library zlib.h
engine/codecs/Libs.cpp:2: engine/codecs may not include the library libbaz/baz.h
engine/disk/Forms.cpp:1: engine/disk may not include engine/files/Files.h
engine/disk/Forms.cpp:2: engine/disk may not include ../files/Files.h
engine/disk/Forms.cpp:4: engine/disk may not include engine/files/Files.h
engine/disk/Forms.cpp:6: engine/disk may not include engine/files/Files.h
engine/disk/Forms.cpp:7: an include whose file this check cannot read
engine/disk/Inline.inl:1: engine/disk may not include engine/files/Files.h
engine/disk/Other.cc:1: engine/disk may not include engine/files/Files.h
engine/store/Store.cpp:1: engine/store may not include engine/disk/Disk.h
engine/store/Store.cpp:2: engine/store may not include framework/Object.h
engine/store/Store.cpp:3: engine/store may not include net/Net.h
engine/store/Store.cpp:5: engine/store may not include the library libfoo/x.h
net/Net.cpp:1: net may not include engine/files/Files.h
README.md: the row of engine/codecs names libbar/, which nothing of engine/codecs includes'
if [ $status != 1 ] || [ "$out" != "$want" ]; then
  echo "FAIL: the small tree gave (status $status):"; echo "$out"
  echo "--- instead of:"; echo "$want"; failed=1
fi

[ $failed = 0 ] && echo "family-includes: passed"
exit $failed
