#!/usr/bin/env bash
# Add Folder... of the batch converter against the directory listing a user
# would run instead (cmd's dir, names and sizes, under the same Wine), whole
# process against whole process, on a folder of COUNT WAV files of a second:
# bench_batch (the batch window shown, the folder added until the list has
# drawn its files) and "cmd /c dir FOLDER". One warm-up round, then RUNS rounds
# in turn; prints the medians of wall seconds, their round by round ratio
# (batch / dir) and the batch's own milliseconds from the folder to the drawn
# list. A run that lists another number of files prints FAILED, never a figure.
#   bench/batch/addfolder.sh [count] [runs]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/env.sh"
source "$root/scripts/lib/display.sh"
source "$root/bench/lib/paired.sh"
count=${1:-200} runs=${2:-5}
command -v sox >/dev/null || { echo "sox is not installed" >&2; exit 2; }
"$root/scripts/build" --target bench_batch >/dev/null || exit 1
batch_exe=$(find "$SONVELT_BUILD_DIR/bench/batch" -name bench_batch.exe | head -1)
work=$(mktemp -d)
start_display
trap 'stop_bench_wineserver; stop_display; rm -rf "$work"' EXIT
mkdir "$work/in"
for ((i = 1; i <= count; i++)); do
  sox -n -r 44100 -c 2 -b 16 "$(printf '%s/in/f%03d.wav' "$work" "$i")" synth 1 sine $((200 + i)) gain -12
done
folder=$(winepath -w "$work/in" 2>/dev/null)
[ -n "$folder" ] || { echo "FAILED: no Windows path for $work/in" >&2; exit 1; }
start_bench_wineserver
echo "$count WAV files of a second; $runs rounds after one warm-up; load $(cut -d' ' -f1-3 /proc/loadavg)"
paired_runs "$runs" "batch=$SONVELT_WINE $batch_exe addfolder $folder $count" "dir=$SONVELT_WINE cmd /c dir $folder"
# The batch's own figure, from runs of their own: paired_runs keeps no output.
declare -A INSIDE
for ((r = 1; r <= runs; r++)); do
  [ -n "${FAILED[inside]:-}" ] && break
  ms=$("$SONVELT_WINE" "$batch_exe" addfolder "$folder" "$count" 2>/dev/null | tr -d '\r')
  rc=$?
  if [ $rc -ne 0 ] || ! [[ $ms =~ ^[0-9]+(\.[0-9]+)?$ ]]; then FAILED[inside]="exit $rc, printed '$ms'"; else INSIDE[batch:$r]=$ms; fi
done
printf '%-8s %7s %7s %9s %s\n' what batch dir batch/dir "batch ms (folder to drawn list)"
printf '%-8s %7s %7s %9s %s\n' wall "$(figure batch WALL "$runs")" "$(figure dir WALL "$runs")" \
  "$(ratio batch dir "$runs")" "$(if [ -n "${FAILED[inside]:-}" ]; then echo FAILED; else median INSIDE batch "$runs"; fi)"
report_failures
