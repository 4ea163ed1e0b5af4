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
# Response: periodic white noise (a flat spectrum of random phases, a period of
# a second or more, two periods long, mono) at 8, 11.025, 22.05, 44.1, 48 and
# 96 kHz through the batch road and sox (sox gets the bands below the Nyquist
# frequency only: it refuses the others); one period's transform after over
# before, at the third-octave frequencies from 20 Hz to 0.9 x the Nyquist
# frequency, held against the sliders' curve (a monotone cubic through the
# sliders over the octaves, level beyond the outer bands): the worst deviation
# of each and where, and both at 20 Hz and at 0.9 x Nyquist.
#
# A failed or wrong run prints FAILED, never a figure, and makes the script
# exit non-zero. Needs sox and python3 with numpy (Debian's python3-numpy).
#   bench/dsp/equalizer-bands.sh [minutes] [runs] [setting ...]
# Settings: telephonic, notch (Notch Every 2nd Octave), lofi, boost (the
# settings of compare.sh), top (every band at +18 dB), bottom (every band at
# -18 dB), subbass (Remove Sub-Bass).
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
  [bottom]="-180,-180,-180,-180,-180,-180,-180,-180,-180,-180,-180,-180"
  [subbass]="-180,-50,0,0,0,0,0,0,0,0,0,0"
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
rates=(8000 11025 22050 44100 48000 96000)
for rate in "${rates[@]}"; do
  "$python" - "probe$rate.wav" "$rate" <<'EOF' || { echo "cannot write the probe" >&2; exit 1; }
import sys, wave
import numpy as np
rate = int(sys.argv[2])
period = 1 << int(np.ceil(np.log2(rate)))
phases = np.random.default_rng(1).uniform(0, 2 * np.pi, period // 2 + 1)
x = np.fft.irfft(np.exp(1j * phases), period)
x = np.tile(x / np.abs(x).max() * 0.02, 2)
with wave.open(sys.argv[1], 'wb') as w:
    w.setnchannels(1), w.setsampwidth(2), w.setframerate(rate)
    w.writeframes(np.round(x * 32767).astype('<i2').tobytes())
EOF
done

sox_chain() {  # the sox effects for comma-separated sliders, at rate $2 (44100 by default)
  local -a s
  IFS=, read -ra s <<<"$1"
  local i
  for i in "${!bands[@]}"; do
    (($(echo "${bands[$i]} < ${2:-44100} / 2" | bc))) || continue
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
  printf '  %-6s | %-26s | %-26s | %-20s | %-20s\n' "" "ours: worst dB at Hz" "sox: worst dB at Hz" \
    "20 Hz: curve ours sox" "0.9 x Nyquist: c o s"
  for rate in "${rates[@]}"; do
    if "$SONVELT_WINE" "$file_exe" file "$effect" "probe$rate.wav" "ours$rate.wav" >/dev/null 2>&1 &&
      sox -q "probe$rate.wav" "sox$rate.wav" $(sox_chain "${sliders[$name]}" "$rate"); then
      "$python" - "${sliders[$name]}" "$rate" "${bands[@]}" <<'EOF' || status=1
import sys, wave
import numpy as np
sliders = np.array([int(s) / 10 for s in sys.argv[1].split(',')])
rate = int(sys.argv[2])
x = np.log2([float(b) for b in sys.argv[3:]])
def curve(f):
    n = len(x)
    secant = np.diff(sliders) / np.diff(x)
    slope = np.zeros(n)
    for k in range(1, n - 1):
        if secant[k - 1] * secant[k] > 0:
            h0, h1 = x[k] - x[k - 1], x[k + 1] - x[k]
            w0, w1 = 2 * h1 + h0, h1 + 2 * h0
            slope[k] = (w0 + w1) / (w0 / secant[k - 1] + w1 / secant[k])
    t = np.log2(f)
    if t <= x[0]: return sliders[0]
    if t >= x[-1]: return sliders[-1]
    k = np.searchsorted(x, t, side='right') - 1
    h = x[k + 1] - x[k]; u = (t - x[k]) / h
    return ((2 * u**3 - 3 * u**2 + 1) * sliders[k] + (u**3 - 2 * u**2 + u) * h * slope[k] +
            (3 * u**2 - 2 * u**3) * sliders[k + 1] + (u**3 - u**2) * h * slope[k + 1])
def spectrum(path):
    with wave.open(path) as w:
        y = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2').astype(np.float64)
    period = len(y) // 2
    return np.fft.rfft(y[period // 2:period // 2 + period]), period
pin, period = spectrum('probe%d.wav' % rate)
rows = []
for road in ('ours', 'sox'):
    out, _ = spectrum('%s%d.wav' % (road, rate))
    db = lambda f: 20 * np.log10(abs(out[round(f * period / rate)]) / abs(pin[round(f * period / rate)]))
    at = lambda f: round(f * period / rate) * rate / period
    third = [1000 * 2 ** (k / 3) for k in range(-16, 30) if 1000 * 2 ** (k / 3) <= 0.45 * rate]
    dev = [(db(f) - curve(at(f)), at(f)) for f in third]
    worst = max(dev, key=lambda d: abs(d[0]))
    rows.append((worst, db(20), db(0.45 * rate)))
c20, cn = curve(at(20)), curve(at(0.45 * rate))
print('  %-6d | %+8.2f dB at %8.1f Hz | %+8.2f dB at %8.1f Hz | %6.1f %6.1f %6.1f | %6.1f %6.1f %6.1f' % (
    rate, rows[0][0][0], rows[0][0][1], rows[1][0][0], rows[1][0][1], c20, rows[0][1], rows[1][1],
    cn, rows[0][2], rows[1][2]))
EOF
    else
      echo "  $rate: response FAILED" >&2
      status=1
    fi
  done
done
exit $status
