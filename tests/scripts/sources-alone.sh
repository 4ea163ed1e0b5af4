#!/usr/bin/env bash
# Each C++ source the build compiles in a batch after another one compiles on
# its own as well, so that it cannot lean unseen on what a batch-mate includes
# or declares: the tree as the build folder holds it passes, and a small build
# of its own fails on each source that leans (on a batch-mate's include, its
# using-directive, its own function) and on nothing else; a source that
# compiled is compiled again only when its command or a file it read changed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/env.sh"
check=$SONVELT_ROOT/scripts/lib/sources-alone.py
failed=0
command -v clang++ >/dev/null || { echo "FAIL: clang++ is missing (Debian's clang; scripts/setup installs it)"; exit 1; }

if [ ! -f "$SONVELT_BUILD_DIR/compile_commands.json" ]; then
  echo "FAIL: $SONVELT_BUILD_DIR holds no build (scripts/build makes it)"; failed=1
elif ! out=$(python3 "$check" --root "$SONVELT_ROOT" --build "$SONVELT_BUILD_DIR" \
               --out "$SONVELT_BUILD_DIR/sources-alone" --jobs "$(nproc)"); then
  echo "FAIL: these sources compile only in their batch:"; echo "$out"; failed=1
else
  echo "$out"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/tree build=$work/tree/build
mkdir -p "$root/src" "$build/pch" "$build/src/src_batches"
printf '#pragma once\ninline int Shared() { return 1; }\n' >"$root/src/Shared.h"
printf '#include <cstddef>\n' >"$build/pch/cmake_pch.hxx"
cat >"$root/src/A.cpp" <<'X'
#include <vector>
using namespace std;
int A() { return static_cast<int>(vector<int>(3).size()); }
X
# The five after A open alike, and share that opening precompiled. B leans on A's
# <vector> (its own comes too late, and is no part of its opening); C and F
# include what they use; D leans on A's using-directive, E on A's own function.
printf '#include <cstdint>\nint B() { return static_cast<int>(std::vector<int>(2).size()); }\n#include <vector>\n' \
  >"$root/src/B.cpp"
printf '#include <cstdint>\n#include <vector>\n#include "src/Shared.h"\nint C() { return Shared() + static_cast<int>(std::vector<int>(2).size()); }\n' \
  >"$root/src/C.cpp"
printf '#include <cstdint>\n#include <vector>\nint D() { return static_cast<int>(vector<int>(1).size()); }\n' >"$root/src/D.cpp"
printf '#include <cstdint>\nint E() { return A() + 1; }\n' >"$root/src/E.cpp"
printf '#include <cstdint>\n#include <vector>\nint F() { return static_cast<int>(std::vector<int>(4).size()); }\n' \
  >"$root/src/F.cpp"
printf '// Made by the build: these sources compile as one unit.\n' >"$build/src/src_batches/batch0.cpp"
for s in A B C D E F; do printf '#include "src/%s.cpp"\n' "$s" >>"$build/src/src_batches/batch0.cpp"; done
cat >"$build/compile_commands.json" <<X
[{"directory": "$build", "file": "$build/src/src_batches/batch0.cpp",
  "command": "x86_64-w64-mingw32-g++-posix -I$root -std=c++20 -Werror -include $build/pch/cmake_pch.hxx -o src/batch0.cpp.obj -c $build/src/src_batches/batch0.cpp"}]
X
# The compiler's words differ between its versions: the sources it names are compared.
run() { python3 "$check" --root "$root" --build "$build" --out "$build/sources-alone" --jobs 2 | grep -v '^  '; }
expect() {  # $1: what the case is; $2: the exit status wanted; $3: the output wanted
  local out status
  out=$(run); status=$?
  if [ "$status" != "$2" ] || [ "$out" != "$3" ]; then
    echo "FAIL: $1 gave (status $status):"; echo "$out"; echo "--- instead of:"; echo "$3"; failed=1
  fi
}
leaning='src/B.cpp: does not compile on its own
src/D.cpp: does not compile on its own
src/E.cpp: does not compile on its own'
expect "the small tree" 1 "sources-alone: 5 sources follow another in a batch; 0 unchanged since they compiled alone, 5 to compile, 2 at a time
$leaning"
# A source compiled with an opening precompiled reads that opening's header.
if ! grep -q 'sources-alone/pch/opening-' "$build/sources-alone/deps/src_C.cpp.d" 2>/dev/null; then
  echo "FAIL: the five sources that open alike share no precompiled opening"; failed=1
fi
if [ -n "$(find "$build/sources-alone" -name '*.pch')" ]; then
  echo "FAIL: the precompiled headers are left in the build folder"; failed=1
fi
expect "the small tree again" 1 "sources-alone: 5 sources follow another in a batch; 2 unchanged since they compiled alone, 3 to compile, 2 at a time
$leaning"
printf '#pragma once\ninline int Shared() { return 2; }\n' >"$root/src/Shared.h"
expect "the small tree after an edit of the header C reads" 1 "sources-alone: 5 sources follow another in a batch; 1 unchanged since they compiled alone, 4 to compile, 2 at a time
$leaning"
printf '#include <cstdint>\n#include <vector>\nint B() { return static_cast<int>(std::vector<int>(2).size()); }\n' \
  >"$root/src/B.cpp"
printf '#include <cstdint>\n#include <vector>\nusing std::vector;\nint D() { return static_cast<int>(vector<int>(1).size()); }\n' \
  >"$root/src/D.cpp"
printf '#include <cstdint>\n#include "src/Shared.h"\nint E() { return Shared() + 1; }\n' >"$root/src/E.cpp"
expect "the small tree mended" 0 "sources-alone: 5 sources follow another in a batch; 2 unchanged since they compiled alone, 3 to compile, 2 at a time"
expect "the mended tree again" 0 "sources-alone: 5 sources follow another in a batch; 5 unchanged since they compiled alone, 0 to compile, 2 at a time"

[ $failed = 0 ] && echo "sources-alone: passed"
exit $failed
