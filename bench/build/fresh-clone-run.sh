#!/usr/bin/env bash
# What a new machine or CI meets: the README's test command in a fresh clone of
# this repository's committed HEAD, with an empty cache of its own (libraries
# built from Debian's sources, a new Wine prefix, an empty compiler cache; the
# user's cache is untouched), pinned to the given processors. Prints the phases
# (set-up, build, tests), the total, the CPU time of the whole run and the load
# average before and after; the run's output goes to the log it names.
#   bench/build/fresh-clone-run.sh [cpus]    # default 0,1; e.g. 0-7
# The Debian packages must be installed already (a first scripts/setup does it).
# SONVELT_KEEP=1 keeps the clone and its cache for a look afterwards.
set -euo pipefail
cpus=${1:-0,1}
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/sonvelt-fresh.XXXXXX")
log=$work.log
cleanup() { [ "${SONVELT_KEEP:-0}" = 1 ] || rm -rf "$work"; }
trap cleanup EXIT
git clone -q --no-hardlinks "$repo" "$work/clone"
echo "commit $(git -C "$work/clone" log -1 --format='%h %s')"
echo "cpus $cpus; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Nothing of the caller's environment may point the run at existing caches.
unset SONVELT_BUILD_DIR SONVELT_WINEPREFIX SONVELT_DEPS_PREFIX CCACHE_DIR CCACHE_BASEDIR
export SONVELT_CACHE=$work/cache
start=$(date +%s)
set +e
/usr/bin/time -f 'cpu: user %U s, system %S s' -o "$work/cpu.txt" \
  taskset -c "$cpus" bash "$work/clone/.ci/run" >"$log" 2>&1
rc=$?
set -e
total=$(( $(date +%s) - start ))
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
grep '^phases:' "$log" || echo "(no phase line: see $log)"
printf 'total: %dm %02ds, exit code %d\n' $((total / 60)) $((total % 60)) "$rc"
cat "$work/cpu.txt"
tail -n 1 "$log"
echo "log: $log"
exit "$rc"
