#!/usr/bin/env bash
# The editor's roads on long files against the tool a user would pick
# instead, whole process against whole process, paired round by round:
#   open an MP3 of HOURS hours (128 kbit/s)   ffmpeg -i FILE -f null -
#   open a WAV of MINUTES minutes             sox FILE -n
#   open a 96 kHz 24-bit WAV of MINUTES/6     sox FILE -n
#   Save As MP3 (the default 192 kbit/s)      lame -b 192 -m s
#     the default preset writes plain stereo; the tool's own default, joint
#     stereo, writes another file with less work: save-mp3-joint compares
#     against that too
#   Save As OGG (192 kbit/s)                  oggenc -b 192
#   Save As WAV                               sox FILE out.wav
#   Speed Change 70 %, saved as WAV           sox FILE out.wav speed 0.7
# The saves and the effect start from the same WAV, opened first (bench_open,
# bench_dsp_editor). One warm-up round, then RUNS rounds in turn; prints the
# medians of wall seconds, of the round by round ratios (program / tool, below
# 1 is faster) and of peak memory, and beside them the operation alone as the
# user waits for it in the running program: the open, or the effect and the
# save, from the program's own clock, without the start of a process under
# Wine and the document's open before a save ("op s", "op/tool"). Each of our
# outputs is read back and its length checked; a failed or wrong run prints
# FAILED, never a figure, and makes the script exit non-zero.
# Needs sox, lame, ffmpeg and oggenc (vorbis-tools).
#   bench/engine/tool-roads.sh [minutes] [hours] [runs] [road ...]
# Roads: open-mp3 open-wav open-hires save-mp3 save-mp3-joint save-ogg save-wav speed.
# SONVELT_BENCH_FILES=DIR keeps the files made in DIR, named by their length,
# for the next run (another build's, say): the two-hour MP3 takes minutes.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/env.sh"
source "$root/bench/lib/paired.sh"
source "$root/bench/lib/dsp-roads.sh"
minutes=${1:-60} hours=${2:-2} runs=${3:-5}
shift $(($# < 3 ? $# : 3))
for tool in sox lame ffmpeg oggenc; do
  command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
"$root/scripts/build" --target bench_open >/dev/null || exit 1
open_exe=$(find "$SONVELT_BUILD_DIR/bench/engine" -name bench_open.exe | head -1)
start_dsp_roads

roads=("$@")
[ ${#roads[@]} -gt 0 ] || roads=(open-mp3 open-wav open-hires save-mp3 save-mp3-joint save-ogg save-wav speed)
wanted() { [[ " ${roads[*]} " == *" $1 "* ]]; }

echo "making the files ..." >&2
seconds=$((minutes * 60))
files=${SONVELT_BENCH_FILES:-}
# make NAME KEPT COMMAND...: runs COMMAND, which writes NAME, unless the kept
# folder holds it already as KEPT.
make() {
  local name=$1 kept=$2; shift 2
  if [ -n "$files" ] && [ -s "$files/$kept" ]; then ln -s "$files/$kept" "$name"; return; fi
  "$@" || return 1
  if [ -n "$files" ]; then mkdir -p "$files" && mv "$name" "$files/$kept" && ln -s "$files/$kept" "$name"; fi
}
if wanted open-wav || wanted save-mp3 || wanted save-mp3-joint || wanted save-ogg || wanted save-wav || wanted speed; then
  make long.wav "long-${minutes}m.wav" sox -n -r 44100 -c 2 -b 16 long.wav synth $seconds pinknoise synth $seconds \
    sine amod 0.3 0.5 vol 0.5 || exit 1
fi
if wanted open-hires; then
  make hires.wav "hires-${minutes}m.wav" sox -n -r 96000 -c 2 -b 24 hires.wav synth $((seconds / 6)) pinknoise \
    synth $((seconds / 6)) sine amod 0.3 0.5 vol 0.5 || exit 1
fi
if wanted open-mp3; then
  make long.mp3 "long-${hours}h.mp3" bash -c "sox -n -r 44100 -c 2 -b 16 -t wav - synth $((hours * 3600)) pinknoise \
    synth $((hours * 3600)) sine amod 0.3 0.5 vol 0.5 2>/dev/null | lame --quiet -b 128 - long.mp3" || exit 1
fi
cat ./*.wav ./*.mp3 >/dev/null 2>&1

# road | our command | tool | tool's command | our output | frames expected in it (empty: as the input's)
ed() { echo "$SONVELT_WINE $editor_exe $1 long.wav $2 phases"; }
tasks=(
  "open-mp3|$SONVELT_WINE $open_exe long.mp3 phases|ffmpeg|ffmpeg -v error -i long.mp3 -f null -||"
  "open-wav|$SONVELT_WINE $open_exe long.wav phases|sox|sox long.wav -n||"
  "open-hires|$SONVELT_WINE $open_exe hires.wav phases|sox|sox hires.wav -n||"
  "save-mp3|$(ed none ours.mp3)|lame|lame --quiet -b 192 -m s long.wav theirs.mp3|ours.mp3|"
  "save-mp3-joint|$(ed none ours.mp3)|lame|lame --quiet -b 192 long.wav theirs.mp3|ours.mp3|"
  "save-ogg|$(ed none ours.ogg)|oggenc|oggenc -Q -b 192 -o theirs.ogg long.wav|ours.ogg|"
  "save-wav|$(ed none ours.wav)|sox|sox long.wav theirs.wav|ours.wav|"
  "speed|$(ed speed speed.wav)|sox|sox long.wav theirs.wav speed 0.7|speed.wav|speed"
)
[ -e long.wav ] && read -r _ frames _ < <("$SONVELT_WINE" "$file_exe" describe long.wav | tr -d '\r')

# op_seconds ROUND: the operation's seconds in what our run of that round
# printed: the open, or the effect and the save.
op_seconds() {
  local text=${ERR[ours:$1]:-}
  if [[ $text =~ open\ ([0-9]+)\ ms\ \(cpu.*effect\ ([0-9]+)\ ms.*save\ ([0-9]+)\ ms ]]; then
    echo "scale=3; (${BASH_REMATCH[2]} + ${BASH_REMATCH[3]}) / 1000" | bc
  elif [[ $text =~ open\ ([0-9]+)\ ms ]]; then
    echo "scale=3; ${BASH_REMATCH[1]} / 1000" | bc
  fi
}
median_of() { sort -g | awk '{v[NR]=$1} END {if (NR) printf "%.2f", (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2; else print "-"}'; }

echo "WAV $minutes min 44.1 kHz 16-bit stereo, 96 kHz 24-bit $((minutes / 6)) min, MP3 $hours h 128 kbit/s;" \
  "$runs rounds after one warm-up; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-14s %8s %8s %7s %7s %7s %7s %7s  %s\n' road ours tool ratio "op s" op/tool oursMB toolMB tool
status=0
for t in "${tasks[@]}"; do
  IFS='|' read -r name mine program theirs output expect <<<"$t"
  wanted "$name" || continue
  unset WALL USER PEAK ERR FAILED
  declare -A WALL USER PEAK ERR FAILED
  # Both sides write up to the input's size: each run starts with the disk
  # done with the run before, and with its own output gone.
  PAIRED_BEFORE='case $name in ours) rm -f ours.* speed.wav ;; *) rm -f theirs.* ;; esac; sync' paired_runs "$runs" "ours=$mine" "theirs=$theirs"
  if [ -n "$output" ] && [ -z "${FAILED[ours]:-}" ]; then
    want=$frames
    [ "$expect" = speed ] && want=$(((frames * 100 + 69) / 70))
    if [[ $output == *.wav ]]; then
      read -r _ got _ < <("$SONVELT_WINE" "$file_exe" describe "$output" 2>&1 | tr -d '\r')
    else
      got=$(($(ffmpeg -v error -i "$output" -f s16le -ac 2 - | wc -c) / 4))
    fi
    # An encoder may pad or trim a frame's worth at the ends.
    if [ -z "${got:-}" ] || [ $((got > want ? got - want : want - got)) -gt 4096 ]; then
      FAILED[ours]="output of ${got:-no} frames, about $want expected"
    fi
  fi
  op=- opratio=-
  if [ -z "${FAILED[ours]:-}${FAILED[theirs]:-}" ]; then
    op=$(for ((i = 1; i <= runs; i++)); do op_seconds $i; done | median_of)
    opratio=$(for ((i = 1; i <= runs; i++)); do
      s=$(op_seconds $i)
      [ -n "$s" ] && echo "scale=4; $s / ${WALL[theirs:$i]}" | bc
    done | median_of)
  fi
  printf '%-14s %8s %8s %7s %7s %7s %7s %7s  %s\n' "$name" "$(figure ours WALL "$runs")" \
    "$(figure theirs WALL "$runs")" "$(ratio ours theirs "$runs")" "$op" "$opratio" \
    "$(figure ours PEAK "$runs")" "$(figure theirs PEAK "$runs")" "$program"
  report_failures || status=1
done
exit $status
