#!/usr/bin/env bash
# Speed Change on recorded speech (the alsa-utils voices, 48 kHz mono) and on
# music (pitch-material.py's mix, 44.1 kHz stereo), each repeated to about
# MINUTES minutes: the program's editor road (bench_dsp_editor: open, select
# all, the effect, save) and batch road (bench_dsp) against sox's speed at its
# best quality (sox -D IN OUT speed PERCENT/100 rate -v RATE), whole process
# against whole process, on the same file. Below 50 % the material is cut to
# MINUTES * PERCENT / 50 minutes, so that no output is longer than twice
# MINUTES. Per percent and material the median wall seconds of RUNS rounds
# after a warm-up, taken in turn, and the median of the round by round ratios
# of wall times (below 1 is faster than sox); then the frames and a checksum
# of the samples of each road's output (the same checksum before and after a
# change: the same output, sample for sample). An output of the wrong length
# (ceil(frames * 100 / PERCENT)) or a failed run prints FAILED, never a
# figure, and makes the script exit non-zero. Needs sox, fluidsynth,
# fluid-soundfont-gm, alsa-utils, python3 with numpy and mido.
#   RUNS=5 bench/dsp/speed-material.sh [minutes] [percent ...]
# The percentages: the dialog's presets (70, 150, 200) and the ends of its
# range (1 and 300), unless named.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/env.sh"
source "$root/bench/lib/paired.sh"
source "$root/bench/lib/dsp-roads.sh"
minutes=${1:-2}
shift $(($# < 1 ? $# : 1))
percents=("$@")
[ ${#percents[@]} -gt 0 ] || percents=(1 70 150 200 300)
for tool in sox fluidsynth; do
  command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
find_numpy mido
start_dsp_roads
seconds=$(echo "$minutes * 60" | bc)
runs=${RUNS:-3}
make_materials "$seconds" "$runs"
printf '%5s %-7s %8s %8s %8s %9s %9s   %10s %-16s %-16s\n' % material 'editor s' 'file s' 'sox s' edit/sox file/sox \
  frames 'editor sum' 'file sum'
status=0
for percent in "${percents[@]}"; do
  factor=$(echo "scale=4; $percent / 100" | bc)
  for material in speech music; do
    source=$material.wav
    if [ "$(echo "$percent < 50" | bc)" = 1 ]; then
      source=$material-cut.wav
      sox $material.wav $source trim 0 "$(echo "scale=3; $seconds * $percent / 50" | bc)" || exit 1
    fi
    rate=$(soxi -r $source)
    read -r _ frames _ < <("$SONVELT_WINE" "$file_exe" describe $source | tr -d '\r')
    expected=$(echo "($frames * 100 + $percent - 1) / $percent" | bc)
    unset WALL USER PEAK FAILED
    declare -A WALL USER PEAK FAILED
    paired_runs "$runs" "editor=$SONVELT_WINE $editor_exe speed:$percent $source editor.wav" \
      "file=$SONVELT_WINE $file_exe file speed:$percent $source file.wav" \
      "sox=sox -D $source sox.wav speed $factor rate -v $rate"
    declare -A sums=()
    for road in editor file; do
      [ -n "${FAILED[$road]:-}" ] && continue
      read -r _ got _ sum < <("$SONVELT_WINE" "$file_exe" describe $road.wav 2>&1 | tr -d '\r')
      [ "${got:-}" = "$expected" ] || FAILED[$road]="output of ${got:-no} frames, $expected expected"
      sums[$road]=${sum:-}
    done
    printf '%5s %-7s %8s %8s %8s %9s %9s   %10s %-16s %-16s\n' "$percent" "$material" \
      "$(figure editor WALL "$runs")" "$(figure file WALL "$runs")" "$(figure sox WALL "$runs")" \
      "$(ratio editor sox "$runs")" "$(ratio file sox "$runs")" "$expected" "${sums[editor]:-FAILED}" \
      "${sums[file]:-FAILED}"
    report_failures || status=1
  done
done
exit $status
