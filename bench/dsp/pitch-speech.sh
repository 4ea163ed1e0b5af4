#!/usr/bin/env bash
# Pitch Change on recorded speech, whose words set in at once and cut the
# sound into many short pieces: the program's batch road (bench_dsp) and
# editor road (bench_dsp_editor) against sox's pitch at the same ratio
# (1200 * log2(100 / PERCENT) cents), whole process against whole process, on
# the same file: the speech of alsa-utils (/usr/share/sounds/alsa, 48 kHz
# mono) one sample after another, repeated to about MINUTES minutes. Per
# percent the median wall seconds and processor seconds (user and system) of
# RUNS rounds after a warm-up, taken in turn, and the median of the round by
# round ratios of wall times. Needs sox and alsa-utils.
#   RUNS=3 bench/dsp/pitch-speech.sh [minutes] [percent ...]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/env.sh"
source "$root/bench/lib/paired.sh"
source "$root/bench/lib/dsp-roads.sh"
minutes=${1:-2}
shift $(($# < 1 ? $# : 1))
percents=("$@")
[ ${#percents[@]} -gt 0 ] || percents=(50 70 150 200)
command -v sox >/dev/null || { echo "sox is not installed" >&2; exit 2; }
start_dsp_roads
make_speech "$(echo "$minutes * 60" | bc)" speech.wav
runs=${RUNS:-3}
echo "speech: $(soxi -D speech.wav) s, 48 kHz mono; $runs rounds after one warm-up; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%5s %9s %9s %9s %9s %9s %9s %9s %9s\n' % 'file s' 'file cpu' 'editor s' 'edit cpu' 'sox s' 'sox cpu' file/sox edit/sox
status=0
for percent in "${percents[@]}"; do
  cents=$(echo "1200 * l(100 / $percent) / l(2)" | bc -l)
  unset WALL USER PEAK FAILED
  declare -A WALL USER PEAK FAILED
  paired_runs "$runs" "file=$SONVELT_WINE $file_exe file pitch:$percent speech.wav file.wav" \
    "editor=$SONVELT_WINE $editor_exe pitch:$percent speech.wav editor.wav" \
    "sox=sox -q speech.wav sox.wav pitch $cents"
  report_failures || status=1
  printf '%5s %9s %9s %9s %9s %9s %9s %9s %9s\n' "$percent" "$(figure file WALL "$runs")" "$(figure file USER "$runs")" \
    "$(figure editor WALL "$runs")" "$(figure editor USER "$runs")" "$(figure sox WALL "$runs")" \
    "$(figure sox USER "$runs")" "$(ratio file sox "$runs")" "$(ratio editor sox "$runs")"
done
exit $status
