#!/usr/bin/env bash
# Opening a file in the editor (bench_open: create the editor control, open,
# free), whole process against whole process, beside the tool a user would
# read the same file with: a 96 kHz 24-bit stereo WAV of MINUTES minutes
# against "sox FILE -n", and a 128 kbit/s stereo MP3 of HOURS hours against
# ffmpeg decoding it to nothing. One warm-up round, then RUNS rounds in turn;
# prints medians of wall seconds and of the round by round ratios (program /
# other, below 1 is faster), and the median milliseconds from the open call
# to its first progress report (the progress window shows then). Both files
# are made in a folder of their own under /tmp and deleted at the end (the
# MP3 takes some minutes to encode). A failed run prints FAILED, never a
# figure, and makes the script exit non-zero. Needs sox, lame and ffmpeg.
#   bench/engine/open-compare.sh [minutes] [hours] [runs]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/env.sh"
source "$root/bench/lib/paired.sh"
source "$root/bench/lib/dsp-roads.sh"
minutes=${1:-10} hours=${2:-2} runs=${3:-5}
for tool in sox lame ffmpeg; do
  command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
"$root/scripts/build" --target bench_open >/dev/null || exit 1
open_exe=$(find "$SONVELT_BUILD_DIR/bench/engine" -name bench_open.exe | head -1)
# The desktop the editor control needs stays open, as on a user's machine.
start_dsp_roads

echo "making the files ..." >&2
sox -n -r 96000 -c 2 -b 24 hires.wav synth $((minutes * 60)) pinknoise synth $((minutes * 60)) sine amod 0.3 0.5 \
  vol 0.5 || exit 1
sox -n -r 44100 -c 2 -b 16 -t wav - synth $((hours * 3600)) pinknoise synth $((hours * 3600)) sine amod 0.3 0.5 \
  vol 0.5 | lame --quiet -b 128 - long.mp3 || exit 1
cat hires.wav long.mp3 >/dev/null

# name | file | their program | their command
tasks=(
  "wav 24-bit|hires.wav|sox|sox hires.wav -n"
  "mp3|long.mp3|ffmpeg|ffmpeg -v error -i long.mp3 -f null -"
)
echo "$minutes min of 96 kHz 24-bit stereo WAV, $hours h of 128 kbit/s MP3; $runs rounds after one warm-up;" \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-12s %8s %8s %7s %8s  %s\n' file ours theirs ratio progress program
status=0
for t in "${tasks[@]}"; do
  IFS='|' read -r name file program theirs <<<"$t"
  unset WALL USER PEAK FAILED
  declare -A WALL USER PEAK FAILED
  paired_runs "$runs" "ours=$SONVELT_WINE $open_exe $file" "theirs=$theirs"
  # The first progress report, from runs of their own.
  progress=()
  for ((i = 0; i < runs; i++)); do
    ms=$("$SONVELT_WINE" "$open_exe" "$file" phases 2>&1 | tr -d '\r' | sed -n 's/.*first progress \(-\?[0-9]*\) ms.*/\1/p')
    [ -n "$ms" ] && progress+=("$ms")
  done
  shown=$(printf '%s\n' "${progress[@]}" | sort -g | awk '{v[NR]=$1} END {print NR ? v[int((NR+1)/2)] : "-"}')
  printf '%-12s %8s %8s %7s %8s  %s\n' "$name" "$(figure ours WALL "$runs")" "$(figure theirs WALL "$runs")" \
    "$(ratio ours theirs "$runs")" "$shown" "$program"
  report_failures || status=1
done
exit $status
