#!/usr/bin/env bash
# Speed Change on steady tones and a sweep, the program's file road against
# sox's speed at its best quality (sox -D IN OUT speed PERCENT/100 rate -v
# 44100), on the same 32-bit float mono files at 44.1 kHz, so that no 16-bit
# floor hides the filter. Per percent and tone: the frequency that came out,
# its level against the input's (the pass band; "gone" where the new
# frequency lies above the Nyquist frequency, then the level of what is left,
# which is what folded back) and the signal to noise and distortion ratio of
# the output's middle (images and folded lines count as noise; see tones.py).
# Below 100 % also a sweep from 20 Hz to the Nyquist frequency: the energy
# above the slowed sweep's top (the images), against the whole. Needs sox and
# python3 with numpy.
#   bench/dsp/speed-tones.sh [percent ...]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/env.sh"
source "$root/bench/lib/paired.sh"
source "$root/bench/lib/dsp-roads.sh"
percents=("$@")
[ ${#percents[@]} -gt 0 ] || percents=(1 20 70 150 200 300)
tones=(200 1000 5000 10000 15000 19000 20000 20500 21000 21500)
command -v sox >/dev/null || { echo "sox is not installed" >&2; exit 2; }
find_numpy
start_file_road
float=(-e floating-point -b 32)
status=0
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
for percent in "${percents[@]}"; do
  factor=$(echo "scale=4; $percent / 100" | bc)
  # Ten seconds, or two below 50 %: a hundredth of the speed makes 200 s.
  seconds=10
  [ "$(echo "$percent < 50" | bc)" = 1 ] && seconds=2
  inputs=()
  for hz in "${tones[@]}"; do inputs+=("tone$hz"); done
  [ "$(echo "$percent < 100" | bc)" = 1 ] && inputs+=(sweep)
  for name in "${inputs[@]}"; do
    if [ "$name" = sweep ]; then
      sox -n -r 44100 "${float[@]}" -c 1 in-$name.wav synth "$seconds" sine 20:22050 vol 0.5 || exit 1
    else
      sox -n -r 44100 "${float[@]}" -c 1 in-$name.wav synth "$seconds" sine "${name#tone}" vol 0.5 || exit 1
    fi
    "$SONVELT_WINE" "$file_exe" file speed:"$percent" in-$name.wav ours-$name.wav >/dev/null ||
      { echo "$percent % $name: FAILED" >&2; status=1; }
    sox -D in-$name.wav sox-$name.wav speed "$factor" rate -v 44100 || { echo "sox FAILED" >&2; exit 1; }
  done
  "$python" - "$root/bench/dsp" "$percent" "${inputs[@]}" <<'PY' || status=1
import sys
sys.path.insert(0, sys.argv[1])
import numpy as np
from tones import read, sinad, level, kaiser20

percent = float(sys.argv[2])
print('Speed Change %g %%' % percent)
print('%8s %9s %26s %26s' % ('tone Hz', 'out Hz', 'ours level, SINAD dB', 'sox level, SINAD dB'))
for name in sys.argv[3:]:
    cells = []
    for side in ('ours', 'sox'):
        x = read('%s-%s.wav' % (side, name))[:, 0]
        if name == 'sweep':
            # The images: all above the slowed sweep's top, against all.
            power = np.abs(np.fft.rfft(x.astype(np.float64))) ** 2
            top = int(len(power) * percent / 100)
            cells.append('%26s' % ('%.1f' % (10 * np.log10(power[top + len(power) // 100:].sum() / power.sum()))))
            continue
        out = float(name[4:]) * percent / 100
        if out > 22050:
            cells.append('%26s' % ('gone, %.1f' % level(x)))
            continue
        n = 1 << min(20, int(np.log2(len(x) // 2)))
        hz, ratio = sinad(x, 44100, n, window=kaiser20)
        cells.append('%26s' % ('%.4f %.1f' % (level(x) - level(read('in-%s.wav' % name)[:, 0]), ratio)))
    label = name[4:] if name != 'sweep' else 'sweep'
    print('%8s %9s %s' % (label, '%.1f' % (float(name[4:]) * percent / 100) if name != 'sweep' else 'images',
                          ' '.join(cells)))
PY
done
exit $status
