#!/usr/bin/env bash
# Pitch Change on recorded speech and music (pitch-material.py says what they hold), the
# editor's road (bench_dsp_editor: open, select all, the effect, save) and the batch's road
# (bench_dsp) against sox's pitch at the same ratio (1200 * log2(100 / PERCENT) cents) on the
# same file. Per percent and material:
#   onsets    the source's onsets in each part of the material, and of them how many the
#             editor's result and sox's bring early (more than 10 dB above the source in a 5 ms
#             window of the 20 ms before), and how many the editor's brings early in a window
#             where sox's does not (ours alone: 0 is the mark);
#   time      whole process against whole process, taken in turn, on the material repeated to
#             about two minutes (speech four times, the mix twice): median wall seconds of RUNS
#             rounds after a warm-up, and the median of the round by round ratios (below 1 is
#             faster than sox).
# Needs sox, fluidsynth, fluid-soundfont-gm, alsa-utils, python3 with numpy and mido.
#   RUNS=3 bench/dsp/pitch-onsets.sh [percent ...]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/env.sh"
source "$root/bench/lib/paired.sh"
source "$root/bench/lib/dsp-roads.sh"
percents=("$@")
[ ${#percents[@]} -gt 0 ] || percents=(50 70 150 200)
for tool in sox fluidsynth; do
  command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
find_numpy mido
start_dsp_roads
declare -A parts
while read -r file list; do parts[$file]=$list; done < <("$python" "$root/bench/dsp/pitch-material.py" make "$PWD") || exit 1
sox speech.wav speech.wav speech.wav speech.wav speech-long.wav && sox mix.wav mix.wav mix-long.wav || exit 1
runs=${RUNS:-3}
echo "speech.wav $(soxi -D speech.wav) s 48 kHz mono, mix.wav $(soxi -D mix.wav) s 44.1 kHz stereo" \
  "(timed: $(soxi -D speech-long.wav) s and $(soxi -D mix-long.wav) s);" \
  "$runs rounds after one warm-up; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%5s %-8s %-14s %6s %5s %5s %5s   %8s %8s %8s %9s %9s\n' % file part onsets ours sox alone \
  'editor s' 'file s' 'sox s' edit/sox file/sox
status=0
for percent in "${percents[@]}"; do
  cents=$(echo "1200 * l(100 / $percent) / l(2)" | bc -l)
  for material in speech mix; do
    unset WALL USER PEAK FAILED
    declare -A WALL USER PEAK FAILED
    paired_runs "$runs" "editor=$SONVELT_WINE $editor_exe pitch:$percent $material-long.wav editor.wav" \
      "file=$SONVELT_WINE $file_exe file pitch:$percent $material-long.wav file.wav" \
      "sox=sox -q $material-long.wav sox.wav pitch $cents"
    report_failures || { status=1; continue; }
    # The onsets on the material once.
    "$SONVELT_WINE" "$editor_exe" pitch:$percent $material.wav editor.wav >/dev/null 2>&1 &&
      sox -q $material.wav sox.wav pitch $cents || { echo "$material at $percent: FAILED" >&2; status=1; continue; }
    first=1
    while read -r part count ours sox alone; do
      if [ $first = 1 ]; then
        times=$(printf '%8s %8s %8s %9s %9s' "$(figure editor WALL "$runs")" "$(figure file WALL "$runs")" \
          "$(figure sox WALL "$runs")" "$(ratio editor sox "$runs")" "$(ratio file sox "$runs")")
      else
        times=
      fi
      printf '%5s %-8s %-14s %6s %5s %5s %5s   %s\n' "$percent" "$material" "$part" "$count" "$ours" "$sox" "$alone" "$times"
      first=0
      [ "$alone" = 0 ] || status=1
    done < <("$python" "$root/bench/dsp/pitch-material.py" onsets $material.wav "${parts[$material.wav]}" editor.wav sox.wav)
  done
done
exit $status
