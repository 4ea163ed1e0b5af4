#!/usr/bin/env bash
# Save As MP3 and OGG at 192 kbit/s in the document's rate and channels (the
# CD Quality preset): the program's editor road (bench_dsp_editor none IN OUT
# kept: open the WAV, save it) against lame's and oggenc's own command lines
# on the same WAV at the same settings (lame --quiet -b 192, with -m s on
# stereo; oggenc -Q -b 192), whole process against whole process, on recorded
# speech (the alsa-utils voices, 48 kHz mono) and on music (pitch-material.py's
# mix, 44.1 kHz stereo), each repeated to about MINUTES minutes. Per format and
# material the median wall seconds of RUNS rounds after a warm-up, taken in
# turn, the median of the round by round ratios of wall times (below 1 is
# faster), and an MD5 sum of the program's file (the same sum before and after
# a change: the same bytes).
# Each output is read back; one of the wrong length (encoders pad a frame's
# worth at the ends) or a failed run prints FAILED, never a figure, and makes
# the script exit non-zero. Needs lame, oggenc (vorbis-tools), sox,
# fluidsynth, fluid-soundfont-gm, alsa-utils, python3 with numpy and mido.
#   RUNS=5 bench/codecs/save-as.sh [minutes]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/env.sh"
source "$root/bench/lib/paired.sh"
source "$root/bench/lib/dsp-roads.sh"
minutes=${1:-10}
for tool in lame oggenc sox fluidsynth; do
  command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
find_numpy mido
# bench_codecs reads back what was written.
"$root/scripts/build" --target bench_codecs >/dev/null || exit 1
codecs_exe=$(find "$SONVELT_BUILD_DIR/bench/codecs" -name bench_codecs.exe | head -1)
start_dsp_roads
seconds=$(echo "$minutes * 60" | bc)
runs=${RUNS:-3}
make_materials "$seconds" "$runs"
printf '%-4s %-7s %8s %8s %9s   %s\n' format material 'editor s' 'tool s' editor/tool 'editor md5'
# A road's output goes before its next run, and the disk is flushed, so that
# no run waits for the writing of the one before it.
PAIRED_BEFORE='rm -f "$name".*; sync'
status=0
for format in mp3 ogg; do
  for material in speech music; do
    if [ $format = mp3 ]; then
      # The preset keeps two channels apart, as lame's -m s does.
      mode=; [ $material = music ] && mode="-m s"
      tool="lame --quiet -b 192 $mode $material.wav tool.mp3"
    else
      tool="oggenc -Q -b 192 -o tool.ogg $material.wav"
    fi
    unset WALL USER PEAK FAILED
    declare -A WALL USER PEAK FAILED
    paired_runs "$runs" "editor=$SONVELT_WINE $editor_exe none $material.wav editor.$format kept" "tool=$tool"
    sum=FAILED
    if [ -z "${FAILED[editor]:-}" ]; then
      read -r _ frames _ < <("$SONVELT_WINE" "$codecs_exe" describe $material.wav | tr -d '\r')
      read -r _ got _ < <("$SONVELT_WINE" "$codecs_exe" describe editor.$format 2>&1 | tr -d '\r')
      if [ -z "${got:-}" ] || [ $((got > frames ? got - frames : frames - got)) -gt 4096 ]; then
        FAILED[editor]="output of ${got:-no} frames, about $frames expected"
      else
        sum=$(md5sum <editor.$format | cut -c1-16)
      fi
    fi
    printf '%-4s %-7s %8s %8s %9s   %s\n' $format $material "$(figure editor WALL "$runs")" \
      "$(figure tool WALL "$runs")" "$(ratio editor tool "$runs")" "$sum"
    report_failures || status=1
  done
done
exit $status
