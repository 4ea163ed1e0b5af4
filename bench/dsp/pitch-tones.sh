#!/usr/bin/env bash
# Pitch Change on steady tones, the program's file road against sox's pitch at
# the same ratio, on the same files: 16-bit stereo sines at -6 dBFS, ten
# seconds, moved by PERCENT as the program means it, to f * 100 / PERCENT
# (sox: 1200 * log2(100 / PERCENT) cents; 140 lowers, 60 raises). Prints
# per tone the frequency that came out and the signal to noise and distortion
# ratio of its steady middle: a Blackman-windowed transform of 65536 frames,
# the tone taken as the 32 bins either side of its peak, everything else
# (but the lowest bins) as noise; the worse channel counts. With float, the
# files are 32-bit float, free of the 16-bit floor. Then the time each side
# takes per file, whole process against whole process, taken in turn: median
# wall seconds of RUNS rounds after a warm-up and the median of the round by
# round ratios (wall time: the Windows process under Wine is not accounted to
# the command that starts it, so its CPU seconds cannot be read from outside;
# both sides run on one core each, so on a quiet machine the two agree). Needs
# sox and python3 with numpy (Debian's python3-numpy).
#   RUNS=3 bench/dsp/pitch-tones.sh [percent] [float] [hz ...]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/env.sh"
source "$root/bench/lib/paired.sh"
source "$root/bench/lib/dsp-roads.sh"
percent=${1:-140}
encoding=(-b 16)
[ "${2:-}" = float ] && encoding=(-e floating-point -b 32)
shift $(($# < 2 ? $# : 2))
tones=("$@")
[ ${#tones[@]} -gt 0 ] || tones=(220 1000 3000 10000)
command -v sox >/dev/null || { echo "sox is not installed" >&2; exit 2; }
find_numpy
start_file_road
cents=$(echo "1200 * l(100 / $percent) / l(2)" | bc -l)
status=0
for hz in "${tones[@]}"; do
  sox -n -r 44100 "${encoding[@]}" -c 2 in$hz.wav synth 10 sine "$hz" vol 0.5 || exit 1
  "$SONVELT_WINE" "$file_exe" file pitch:"$percent" in$hz.wav ours$hz.wav || { echo "$hz Hz: FAILED" >&2; status=1; }
  sox -q in$hz.wav "${encoding[@]}" sox$hz.wav pitch "$cents" || status=1
  sox -q -D in$hz.wav "${encoding[@]}" soxD$hz.wav pitch "$cents" || status=1
done
echo "Pitch Change $percent % (sox pitch $(printf %.1f "$cents")), ${encoding[*]}; load $(cut -d' ' -f1-3 /proc/loadavg)"
"$python" - "$root/bench/dsp" "${tones[@]}" <<'EOF' || status=1
import sys
sys.path.insert(0, sys.argv[1])
from tones import read, sinad

print('%8s %18s %18s %18s' % ('tone Hz', 'ours Hz  dB', 'sox Hz  dB', 'sox -D Hz  dB'))
for hz in sys.argv[2:]:
    row = []
    for side in ('ours', 'sox', 'soxD'):
        x = read('%s%s.wav' % (side, hz))
        results = [sinad(x[:, c]) for c in range(x.shape[1])]
        row.append('%9.1f %6.1f' % (results[0][0], min(r[1] for r in results)))
    print('%8s %s' % (hz, ' '.join('%18s' % r for r in row)))
EOF
runs=${RUNS:-3}
printf '%8s %10s %10s %8s\n' 'tone Hz' 'ours s' 'sox s' 'ratio'
for hz in "${tones[@]}"; do
  unset WALL USER PEAK FAILED
  declare -A WALL USER PEAK FAILED
  paired_runs "$runs" "ours=$SONVELT_WINE $file_exe file pitch:$percent in$hz.wav time-ours.wav" \
    "sox=sox -q in$hz.wav ${encoding[*]} time-sox.wav pitch $cents"
  report_failures || { status=1; continue; }
  printf '%8s %10s %10s %8s\n' "$hz" "$(figure ours WALL "$runs")" "$(figure sox WALL "$runs")" "$(ratio ours sox "$runs")"
done
exit $status
