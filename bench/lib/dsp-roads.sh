# Set-up shared by the scripts of bench/dsp; sourced after paired.sh, not run.
#
# find_numpy [MODULE ...]: sets python to a python3 that has numpy and the
# modules named, or ends the script.
find_numpy() {
  python=
  local p imports="import numpy${1:+, $(IFS=,; echo "$*")}"
  for p in python3 /usr/bin/python3; do
    "$p" -c "$imports" 2>/dev/null && { python=$p; return; }
  done
  echo "python3 with numpy${1:+ and $*} is needed (python3-numpy${1:+ python3-$*})" >&2
  exit 2
}

# make_speech SECONDS OUT: the speech of alsa-utils (/usr/share/sounds/alsa,
# 48 kHz mono) one sample after another, repeated to SECONDS at least.
make_speech() {
  local samples=(/usr/share/sounds/alsa/*.wav) list=() once i
  [ -r "${samples[0]}" ] || { echo "no recorded speech (alsa-utils)" >&2; exit 2; }
  sox "${samples[@]}" speech-once.wav || exit 1
  once=$(soxi -D speech-once.wav)
  for ((i = 0; i < $(echo "($1 + $once - 1) / $once" | bc) || i == 0; i++)); do list+=(speech-once.wav); done
  sox "${list[@]}" "$2" || exit 1
}

# make_music SECONDS OUT: the music of pitch-material.py (piano, guitar and
# drums, then voices in a room; 44.1 kHz stereo) repeated to SECONDS at least.
make_music() {
  local list=() once i
  mkdir -p music && "$python" "$root/bench/dsp/pitch-material.py" make music >/dev/null || exit 1
  once=$(soxi -D music/mix.wav)
  for ((i = 0; i < $(echo "($1 + $once - 1) / $once" | bc) || i == 0; i++)); do list+=(music/mix.wav); done
  sox "${list[@]}" "$2" || exit 1
}

# make_materials SECONDS RUNS: speech.wav (make_speech) and music.wav
# (make_music) of SECONDS at least, and a line that says what they are.
make_materials() {
  make_speech "$1" speech.wav
  make_music "$1" music.wav
  echo "speech $(soxi -D speech.wav) s 48 kHz mono, music $(soxi -D music.wav) s 44.1 kHz stereo;" \
    "$2 rounds after one warm-up; load $(cut -d' ' -f1-3 /proc/loadavg)"
}

# start_dsp_roads: builds bench_dsp and bench_dsp_editor (file_exe,
# editor_exe), moves into a new folder that goes with the script, and starts
# the Wine server and a resident desktop there. The editor's library uses the
# window system from its start, as a desktop program does: where no desktop is
# open Wine opens one for each run and closes it after, which a desktop session
# never does. One resident process keeps it open until the script ends (its
# input closes).
start_dsp_roads() {
  "$root/scripts/build" --target bench_dsp bench_dsp_editor >/dev/null || exit 1
  file_exe=$(find "$SONVELT_BUILD_DIR/bench/dsp" -name bench_dsp.exe | head -1)
  editor_exe=$(find "$SONVELT_BUILD_DIR/bench/dsp" -name bench_dsp_editor.exe | head -1)
  work=$(mktemp -d)
  holder=
  trap 'exec 9>&-; [ -n "$holder" ] && wait "$holder"; stop_bench_wineserver; rm -rf "$work"' EXIT
  cd "$work" || exit 1
  start_bench_wineserver
  mkfifo desktop.fifo
  "$SONVELT_WINE" "$editor_exe" desktop <desktop.fifo >/dev/null 2>&1 &
  holder=$!
  exec 9>desktop.fifo
}

# start_file_road: builds bench_dsp alone (file_exe), moves into a new folder
# that goes with the script, and starts the Wine server there.
start_file_road() {
  "$root/scripts/build" --target bench_dsp >/dev/null || exit 1
  file_exe=$(find "$SONVELT_BUILD_DIR/bench/dsp" -name bench_dsp.exe | head -1)
  start_bench_folder
}
