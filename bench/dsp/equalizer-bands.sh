#!/usr/bin/env bash
# The Equalizer against sox's equalizer run once per band (one sox process with
# a chain of twelve "equalizer F 1o G" effects, each at its slider's gain), on
# the same files, whole process against whole process.
#
# Speed: a stereo 44.1 kHz 16-bit white noise of MINUTES, through the program's
# batch road (bench_dsp), its editor road (bench_dsp_editor: open, select all,
# effect, save) and sox; one warm-up round, then RUNS rounds in turn; medians of
# wall seconds and of the round by round ratios (program / sox, below 1 is
# faster). Each output's length is checked and must differ from the input.
#
# Response: a sum of sines at the twelve band centres and halfway between them
# (4 seconds, mono) through the batch road and sox; each sine's level after over
# before, from a Blackman-Harris windowed transform of the last two seconds,
# in dB beside the slider's own gain.
#
# A failed or wrong run prints FAILED, never a figure, and makes the script
# exit non-zero. Needs sox and python3 with numpy (Debian's python3-numpy).
#   bench/dsp/equalizer-bands.sh [minutes] [runs] [setting ...]
# Settings: telephonic, notch (Notch Every 2nd Octave), lofi, boost (the
# settings of compare.sh), top (every band at +18 dB).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/env.sh"
source "$root/bench/lib/paired.sh"
source "$root/bench/lib/dsp-roads.sh"
minutes=${1:-5} runs=${2:-5}
shift $(($# < 2 ? $# : 2))
declare -A sliders=(
  [telephonic]="-180,-180,0,0,0,0,-40,-100,-160,-180,-180,-180"
  [notch]="-180,90,-180,90,-180,90,-180,90,-180,90,-180,90"
  [lofi]="-180,-180,-180,-90,90,90,90,-90,-180,-180,-180,-180"
  [boost]="30,55,30,15,0,0,0,0,30,40,50,60"
  [top]="180,180,180,180,180,180,180,180,180,180,180,180"
)
settings=("$@")
[ ${#settings[@]} -gt 0 ] || settings=(telephonic notch boost)
bands=(31.25 62.5 125 250 500 1000 2000 4000 6000 9000 12000 16000)
command -v sox >/dev/null || { echo "sox is not installed" >&2; exit 2; }
find_numpy
start_dsp_roads
seconds=$(echo "$minutes * 60" | bc)
sox -n -r 44100 -b 16 -c 2 sig.wav synth "$seconds" whitenoise vol 0.1 || { echo "cannot write the signal" >&2; exit 1; }
read -r _ frames _ in_sum < <("$SONVELT_WINE" "$file_exe" describe sig.wav | tr -d '\r')
[ -n "${frames:-}" ] || { echo "cannot read the signal" >&2; exit 1; }
"$python" - probe.wav "${bands[@]}" <<'EOF' || { echo "cannot write the probe" >&2; exit 1; }
import sys, wave
import numpy as np
bands = [float(b) for b in sys.argv[2:]]
hz = sorted(bands + [np.sqrt(a * b) for a, b in zip(bands, bands[1:])])
t = np.arange(4 * 44100) / 44100.0
x = sum(np.sin(2 * np.pi * f * t + np.pi * i * i / len(hz)) for i, f in enumerate(hz))
x = np.round(x / np.abs(x).max() * 0.1 * 32767).astype('<i2')
with wave.open(sys.argv[1], 'wb') as w:
    w.setnchannels(1), w.setsampwidth(2), w.setframerate(44100), w.writeframes(x.tobytes())
EOF

sox_chain() {  # the sox effects for comma-separated sliders
  local -a s
  IFS=, read -ra s <<<"$1"
  local i
  for i in "${!bands[@]}"; do
    printf 'equalizer %s 1o %s ' "${bands[$i]}" "$(echo "scale=1; ${s[$i]} / 10" | bc)"
  done
}

echo "signal: $minutes min stereo 44.1 kHz 16-bit white noise, $frames frames; $runs rounds after one warm-up; load $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
for name in "${settings[@]}"; do
  [ -n "${sliders[$name]:-}" ] || { echo "$name: no such setting" >&2; status=1; continue; }
  effect="equalizer:${sliders[$name]}"
  chain=$(sox_chain "${sliders[$name]}")
  unset WALL USER PEAK FAILED
  declare -A WALL USER PEAK FAILED
  paired_runs "$runs" "file=$SONVELT_WINE $file_exe file $effect sig.wav file.wav" "sox=sox -q sig.wav sox.wav $chain" \
    "editor=$SONVELT_WINE $editor_exe $effect sig.wav editor.wav"
  for road in file editor; do
    [ -n "${FAILED[$road]:-}" ] && continue
    read -r _ got _ sum < <("$SONVELT_WINE" "$file_exe" describe $road.wav 2>&1 | tr -d '\r')
    if [ "${got:-}" != "$frames" ]; then
      FAILED[$road]="output of ${got:-no} frames, $frames expected"
    elif [ "$sum" = "$in_sum" ]; then
      FAILED[$road]="output equals the input"
    fi
  done
  echo
  echo "$name: sliders ${sliders[$name]}"
  printf '  %-8s %8s %8s %8s %9s %9s %7s %7s %7s\n' "" file editor sox file/sox edit/sox fileMB editMB soxMB
  printf '  %-8s %8s %8s %8s %9s %9s %7s %7s %7s\n' "wall s" "$(figure file WALL "$runs")" "$(figure editor WALL "$runs")" \
    "$(figure sox WALL "$runs")" "$(ratio file sox "$runs")" "$(ratio editor sox "$runs")" \
    "$(figure file PEAK "$runs")" "$(figure editor PEAK "$runs")" "$(figure sox PEAK "$runs")"
  report_failures || status=1
  if "$SONVELT_WINE" "$file_exe" file "$effect" probe.wav probe-ours.wav >/dev/null 2>&1 &&
    sox -q probe.wav probe-sox.wav $chain; then
    "$python" - "${sliders[$name]}" "${bands[@]}" <<'EOF' || status=1
import sys, wave
import numpy as np
sliders = [int(s) / 10 for s in sys.argv[1].split(',')]
bands = [float(b) for b in sys.argv[2:]]
def read(path):
    with wave.open(path) as w:
        return np.frombuffer(w.readframes(w.getnframes()), dtype='<i2').astype(np.float64)
def level(x, hz):
    seg = x[-2 * 44100:]
    n = np.arange(len(seg))
    return abs(np.sum(np.blackman(len(seg)) * seg * np.exp(-2j * np.pi * hz * n / 44100)))
x, ours, sox = read('probe.wav'), read('probe-ours.wav'), read('probe-sox.wav')
db = lambda y, hz: 20 * np.log10(level(y, hz) / level(x, hz))
print('  %9s %7s %7s %7s   %9s %7s %7s' % ('band Hz', 'slider', 'ours', 'sox', 'halfway', 'ours', 'sox'))
for i, f in enumerate(bands):
    row = '  %9g %7.1f %7.1f %7.1f' % (f, sliders[i], db(ours, f), db(sox, f))
    if i + 1 < len(bands):
        h = np.sqrt(f * bands[i + 1])
        row += '   %9.0f %7.1f %7.1f' % (h, db(ours, h), db(sox, h))
    print(row)
EOF
  else
    echo "  response: FAILED" >&2
    status=1
  fi
done
exit $status
