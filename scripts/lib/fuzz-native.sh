# Native libFuzzer runs of the parsers of what servers send, with the address
# and undefined-behaviour sanitizers; sourced by scripts/fuzz-*, not run.
#   fuzz_native_setup NAME        # $FUZZ_OUT (build/fuzz-NAME), $FUZZ_OUT/corpus, clang
#   fuzz_native_build BINARY SOURCE...
#   fuzz_native_run BINARY SECONDS JOBS MAX_LEN [DICT]
# A failing input is left in the corpus folder as crash-*, leak-* or timeout-*;
# with several jobs each writes fuzz-N.log there.
set -euo pipefail
FUZZ_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

fuzz_native_setup() {
  FUZZ_OUT=${SONVELT_BUILD_DIR:-$FUZZ_ROOT/build}/fuzz-$1
  mkdir -p "$FUZZ_OUT/corpus"
  if ! command -v clang++ >/dev/null; then
    as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
    as_root apt-get update -q
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends clang
  fi
}

fuzz_native_build() {
  local binary=$1
  shift
  local sources=()
  for s in "$@"; do sources+=("$FUZZ_ROOT/$s"); done
  clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$FUZZ_ROOT" "${sources[@]}" -o "$FUZZ_OUT/$binary"
}

fuzz_native_run() {
  local binary=$1 seconds=$2 jobs=$3 max_len=$4 dict=${5:-}
  cd "$FUZZ_OUT"
  "$FUZZ_OUT/$binary" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 ${dict:+-dict="$dict"} -print_final_stats=1 "$FUZZ_OUT/corpus"
}
