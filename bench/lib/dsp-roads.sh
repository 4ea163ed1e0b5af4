# Set-up shared by the scripts of bench/dsp; sourced after paired.sh, not run.
#
# find_numpy: sets python to a python3 that has numpy, or ends the script.
find_numpy() {
  python=
  local p
  for p in python3 /usr/bin/python3; do
    "$p" -c 'import numpy' 2>/dev/null && { python=$p; return; }
  done
  echo "python3 with numpy is needed (python3-numpy)" >&2
  exit 2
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
