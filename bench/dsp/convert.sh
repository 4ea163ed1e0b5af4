#!/usr/bin/env bash
# Convert Sample Rate and Channels on the editor's road (bench_dsp_editor
# convert:RATE:CHANNELS: open, convert, save) against sox's rate, in quality
# and in speed.
#
# Quality, on 32-bit float files free of the 16-bit floor, tones at -6 dBFS:
# - alias: a tone the new rate cannot hold (44.1 -> 22.05 kHz: 11.5 to 21 kHz;
#   48 -> 44.1 kHz: 22.5 and 23 kHz) must be gone; the strongest line left in
#   the output, in dB of the tone;
# - image: a 9 kHz tone raised from 22.05 to 44.1 kHz, the strongest line
#   besides it, in dB of the tone;
# - passband: the level of tones up to 0.9 of the lower Nyquist frequency
#   (44.1 -> 22.05 kHz: 100 Hz to 9.9 kHz), in dB: the lowest and the
#   highest, whose difference is the ripple.
# Lines are read from a Kaiser-windowed (beta 20) transform of 65536 frames of
# the steady middle, whose side lobes lie far below what is measured.
# Speed: MINUTES of the stereo 16-bit signal of bench_dsp, to 22050 Hz stereo
# and to 22050 Hz mono, whole process against whole process, RUNS rounds
# after one warm-up (sox with its default dither and with -D); medians of the
# wall seconds and of the round by round ratios (program / sox, below 1 is
# faster); RUNS 0 leaves the speed out. Each output's rate, channels and
# length are checked; a failed or wrong conversion prints FAILED, never a
# figure, and makes the script exit non-zero. Needs sox and python3 with numpy
# (Debian's python3-numpy).
#   bench/dsp/convert.sh [minutes] [runs]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/env.sh"
source "$root/bench/lib/paired.sh"
source "$root/bench/lib/dsp-roads.sh"
minutes=${1:-10} runs=${2:-5}
command -v sox >/dev/null || { echo "sox is not installed" >&2; exit 2; }
find_numpy
start_dsp_roads
status=0

# wrong FILE RATE CHANNELS IN_RATE IN_FRAMES: says what is wrong with a
# conversion's output (its rate, its channels, or a length other than
# round(IN_FRAMES * RATE / IN_RATE)); false when nothing is.
wrong() {
  local got want
  [ -s "$1" ] || { echo "no output"; return 0; }
  got=$(soxi -r "$1")/$(soxi -c "$1")/$(soxi -s "$1")
  want=$2/$3/$(((2 * $5 * $2 + $4) / (2 * $4)))
  [ "$got" != "$want" ] && echo "output of $got Hz/channels/frames, $want expected"
}

# convert IN RATE NAME: ours and sox's conversion of IN to RATE Hz, mono; an
# output that is missing or wrong is removed, and measures as FAILED.
convert() {
  local why=
  "$SONVELT_WINE" "$editor_exe" "convert:$2:1" "$1" "ours-$3.wav" || why="exit status $?"
  [ -n "$why" ] || why=$(wrong "ours-$3.wav" "$2" 1 "$(soxi -r "$1")" "$(soxi -s "$1")")
  if [ -n "$why" ]; then
    echo "$3: ours FAILED: $why" >&2
    rm -f "ours-$3.wav"
    status=1
  fi
  sox -q "$1" -e floating-point -b 32 "sox-$3.wav" rate "$2" || { echo "$3: sox FAILED" >&2; rm -f "sox-$3.wav"; status=1; }
}
tone() { sox -n -r "$1" -e floating-point -b 32 -c 1 "$3" synth 4 sine "$2" vol 0.5 || exit 1; }

alias_tones=(11500 13000 15000 18000 21000)
pass_tones=(100 1000 4000 7000 8000 9000 9900)
for hz in "${alias_tones[@]}"; do tone 44100 "$hz" a$hz.wav; convert a$hz.wav 22050 alias-$hz; done
for hz in 22500 23000; do tone 48000 "$hz" b$hz.wav; convert b$hz.wav 44100 alias48-$hz; done
tone 22050 9000 image.wav; convert image.wav 44100 image
for hz in "${pass_tones[@]}"; do tone 44100 "$hz" p$hz.wav; convert p$hz.wav 22050 pass-$hz; done

echo "quality, 32-bit float, tones at -6 dBFS; dB of the tone"
"$python" - "${alias_tones[*]}" "${pass_tones[*]}" <<'EOF' || status=1
import subprocess, sys
import numpy as np

def read(path):
    raw = subprocess.run(['sox', path, '-t', 'f32', '-'], capture_output=True, check=True).stdout
    return np.frombuffer(raw, dtype='<f4').astype(np.float64)

N = 65536
W = np.kaiser(N, 20)

# The amplitude of each line, from the power of the bins around it.
def lines(path, rate, lobe=16):
    x = read(path)
    power = np.abs(np.fft.rfft(x[len(x) // 2 - N // 2: len(x) // 2 + N // 2] * W)) ** 2
    summed = np.convolve(power, np.ones(2 * lobe + 1), mode='same')
    return 2 * np.sqrt(summed / (N * (W ** 2).sum()))

def db(v):
    return 20 * np.log10(max(v, 1e-12) / 0.5)

def bin_of(hz, rate):
    return int(round(hz * N / rate))

# The strongest line but DC and, when given, the tone itself.
def strongest(path, rate, tone_hz=None):
    a = lines(path, rate)
    a[:40] = 0
    if tone_hz is not None:
        k = bin_of(tone_hz, rate)
        a[k - 40:k + 41] = 0
    return db(a.max())

def level(path, rate, hz):
    return db(lines(path, rate)[bin_of(hz, rate)])

sides = ('ours', 'sox')
alias_tones = sys.argv[1].split()
pass_tones = sys.argv[2].split()
failed = False

# measure(side) for each side; None where the side's output is missing.
def each(measure):
    global failed
    values = []
    for side in sides:
        try:
            values.append(measure(side))
        except subprocess.CalledProcessError:
            values.append(None)
            failed = True
    return values

print('%-40s %9s %9s' % ('', 'ours', 'sox rate'))
def row(label, values, form='%9.1f'):
    print('%-40s %s' % (label, ' '.join('%9s' % 'FAILED' if v is None else form % v for v in values)))
for hz in alias_tones:
    row('alias 44.1 -> 22.05 kHz of %s Hz' % hz, each(lambda s: strongest('%s-alias-%s.wav' % (s, hz), 22050)))
for hz in (22500, 23000):
    row('alias 48 -> 44.1 kHz of %s Hz' % hz, each(lambda s: strongest('%s-alias48-%s.wav' % (s, hz), 44100)))
row('image 22.05 -> 44.1 kHz of 9000 Hz', each(lambda s: strongest('%s-image.wav' % s, 44100, 9000)))
levels = [each(lambda s: level('%s-pass-%s.wav' % (s, hz), 22050, float(hz))) for hz in pass_tones]
for hz, values in zip(pass_tones, levels):
    row('passband 44.1 -> 22.05 kHz, %s Hz' % hz, values, '%9.3f')
row('passband ripple (highest - lowest)', [None if None in l else max(l) - min(l) for l in zip(*levels)], '%9.3f')
sys.exit(1 if failed else 0)
EOF

[ "$runs" -gt 0 ] || exit $status
"$SONVELT_WINE" "$file_exe" signal sig.wav "$minutes" || { echo "cannot write the signal" >&2; exit 1; }
frames=$(soxi -s sig.wav) || { echo "cannot read the signal" >&2; exit 1; }
echo "speed: $minutes min stereo 44.1 kHz 16-bit; $runs rounds after one warm-up; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-22s %7s %7s %7s %8s %8s %6s %6s\n' conversion ours sox sox-D ours/sox ours/soxD oursMB soxMB
for channels in 2 1; do
  unset WALL USER PEAK FAILED
  declare -A WALL USER PEAK FAILED
  paired_runs "$runs" "ours=$SONVELT_WINE $editor_exe convert:22050:$channels sig.wav ours.wav" \
    "sox=sox -q sig.wav -c $channels sox.wav rate 22050" "soxD=sox -q -D sig.wav -c $channels soxD.wav rate 22050"
  # The outputs of the last round.
  for side in ours sox soxD; do
    [ -z "${FAILED[$side]:-}" ] && why=$(wrong $side.wav 22050 "$channels" 44100 "$frames") && FAILED[$side]=$why
  done
  printf '%-22s %7s %7s %7s %8s %8s %6s %6s\n' "44.1 -> 22.05 kHz, $channels ch" "$(figure ours WALL "$runs")" \
    "$(figure sox WALL "$runs")" "$(figure soxD WALL "$runs")" "$(ratio ours sox "$runs")" "$(ratio ours soxD "$runs")" \
    "$(figure ours PEAK "$runs")" "$(figure sox PEAK "$runs")"
  report_failures || status=1
done
exit $status
