#!/usr/bin/env bash
# The working folder through the road of bench_space (Echo, the Equalizer,
# Pitch 150, Speed 70, Convert Sample Rate and Echo again on the whole file,
# each undone before the next) on a stereo 44.1 kHz 16-bit WAV of MINUTES
# minutes, made in a folder of its own under /tmp and deleted at the end.
# Prints the folder's size after each step beside the most the history may
# hold; exits non-zero when it ever held more, or a step failed.
#   bench/engine/space-road.sh [minutes]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/env.sh"
source "$root/bench/lib/paired.sh"
source "$root/bench/lib/dsp-roads.sh"
minutes=${1:-60}
command -v sox >/dev/null || { echo "sox is not installed" >&2; exit 2; }
"$root/scripts/build" --target bench_space >/dev/null || exit 1
space_exe=$(find "$SONVELT_BUILD_DIR/bench/engine" -name bench_space.exe | head -1)
start_dsp_roads
sox -n -r 44100 -c 2 -b 16 long.wav synth $((minutes * 60)) pinknoise synth $((minutes * 60)) sine amod 0.3 0.5 \
  vol 0.5 || exit 1
mkdir work
"$SONVELT_WINE" "$space_exe" long.wav work | tr -d '\r'
exit "${PIPESTATUS[0]}"
