#!/usr/bin/env bash
# From double-click to waveform, timed from outside: the real Sonvelt.exe under
# Wine on a private Xvfb display against Wine's notepad, in paired rounds (one
# warm-up round, then ROUNDS counted ones: notepad, Sonvelt, Sonvelt with a
# one-second file, Sonvelt with an hour file, in turn), medians printed beside
# the goals. Run by hand after scripts/build --target Sonvelt:
#
#   [DESKTOP=1] bench/startup/startup-bench.sh [ROUNDS] [SONVELT.EXE [BASELINE.EXE]]
#
# With a second program (an earlier build) both run in the same rounds, one
# after the other, and each gets its own table: a before and after that the
# machine's drifting load touches alike.
#
# probe.c (built here with the machine's C compiler) starts each program and
# watches the display: start-up is the time until the program's main window is
# viewable (the test of xdotool search --sync --onlyvisible, polled every 2 ms
# instead of every half second); "waveform drawn" is the time until that window
# shows 2000 pixels of the editor's wave colour, which nothing else on the
# window uses: the pixels the user sees, whatever road drew them, read every
# 5 ms through shared memory (needs the X extension library). The
# hour file (60 minutes of 44.1 kHz 16-bit stereo, 635 MB) is made in /tmp and
# read once before the rounds, so every round finds it in the page cache as the
# engine's own benchmark does; it is deleted at the end.
#
# The Wine prefix is prepared by scripts/setup as for the tests: with no window
# manager on Xvfb, a prefix in Wine's default managed mode waits two seconds
# for an absent manager each time a captioned window hides (the progress
# window after every long open), which no desktop user sees.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../scripts/setup" >&2
source "$here/../../scripts/lib/env.sh"
source "$here/../../scripts/lib/display.sh"
source "$here/../lib/own-prefix.sh"
rounds=${1:-7}
exes=("${2:-$SONVELT_BUILD_DIR/app/Sonvelt.exe}")
[ -n "${3:-}" ] && exes+=("$3")
for exe in "${exes[@]}"; do
  [ -f "$exe" ] || { echo "no $exe: build it first (scripts/build --target Sonvelt)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/sonvelt-startup.XXXXXX)
probe=$work/probe
cleanup() {
  stop_wineserver || true
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM
cc -O2 -o "$probe" "$here/probe.c" -lX11 -lXext

one=$work/one-second.wav
hour=$work/hour.wav
sox -n -r 44100 -c 2 -b 16 "$one" synth 1 sine 440 vol 0.6
echo "making the hour file ..." >&2
sox -n -r 44100 -c 2 -b 16 "$hour" synth 3600 sine 100-1000 vol 0.6
cat "$hour" >/dev/null

start_display
# A fresh Wine session for each round: after the hour file has been opened, a
# session starts notepad almost twice as slowly until its server restarts,
# which would flatter every ratio to notepad measured after it.
new_session() {
  start_wineserver || true  # "-k" fails when no server runs yet
  # DESKTOP=1 loads a resource into the display, as every desktop session
  # does: with none, Xlib looks for two absent files at each default lookup,
  # which Wine makes at every font selection. After the first Wine process,
  # which holds the display open: a display without clients resets and
  # forgets its resources.
  if [ -n "${DESKTOP:-}" ]; then
    "$probe" --resources "Xft.dpi:	96"
  fi
}
new_session
one_w=$(winepath -w "$one")
hour_w=$(winepath -w "$hour")

declare -A T
run() { # run NAME ROUND [EXE]: one probe; T[NAME:ROUND]="window wave peak"
  local out
  case $1 in
    notepad) out=$("$probe" "Untitled - Notepad" 0 30 "$SONVELT_WINE" notepad) ;;
    startup*) out=$("$probe" Sonvelt 0 30 "$SONVELT_WINE" "$3") ;;
    one*) out=$("$probe" Sonvelt 2000 60 "$SONVELT_WINE" "$3" "$one_w") ;;
    hour*) out=$("$probe" Sonvelt 2000 120 "$SONVELT_WINE" "$3" "$hour_w") ;;
  esac
  T[$1:$2]=$out
  # A killed program's working copy (635 MB after the hour file) is still being
  # dropped when the next program starts: let that finish first, or whichever
  # program comes next pays for it.
  local i
  for ((i = 0; i < 100; i++)); do
    compgen -G "$WINEPREFIX/drive_c/users/*/Temp/SonveltWork-*.tmp" >/dev/null || break
    sleep 0.1
  done
  sync
}
for ((r = 0; r <= rounds; r++)); do
  new_session
  run notepad "$r"
  line="round $r: notepad ${T[notepad:$r]%% *}"
  for kind in startup one hour; do
    for ((e = 0; e < ${#exes[@]}; e++)); do
      run "$kind$e" "$r" "${exes[$e]}"
      line+="  $kind$e $(cut -d' ' -f$([ $kind = startup ] && echo 1 || echo 2) <<<"${T[$kind$e:$r]}")"
    done
  done
  echo "$line" >&2
done

# med: the median of the numbers on standard input.
med() { sort -g | awk '{v[NR]=$1} END {printf "%.3f", (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
field() { # field NAME COLUMN: that column of every counted round
  local r
  for ((r = 1; r <= rounds; r++)); do cut -d' ' -f"$2" <<<"${T[$1:$r]}"; done
}
pairs() { # pairs EXPR NAME_A COL_A NAME_B COL_B: EXPR of a and b round by round
  paste -d' ' <(field "$2" "$3") <(field "$4" "$5") | awk "{a=\$1; b=\$2; print $1}"
}
verdict() { awk "BEGIN {print ($1) ? \"ok\" : \"OVER\"}"; }
printf '\n%d counted rounds after a warm-up, medians; load average %s; %s\n' "$rounds" \
  "$(cut -d' ' -f1-3 /proc/loadavg)" "$([ -n "${DESKTOP:-}" ] && echo "display with resources" || echo "bare display")"
np=$(field notepad 1 | med) peak_np=$(field notepad 3 | med)
printf '%-44s %8s   peak %s MB\n' "notepad: window visible" "$np s" "$peak_np"
for ((e = 0; e < ${#exes[@]}; e++)); do
  su=$(field startup$e 1 | med) w1=$(field one$e 2 | med) wh=$(field hour$e 2 | med)
  ratio=$(pairs "a/b" startup$e 1 notepad 1 | med)
  d1=$(pairs "a-b" one$e 2 startup$e 1 | med)
  dh=$(pairs "a-b" hour$e 2 startup$e 1 | med)
  peak=$(field hour$e 3 | med) peak_su=$(field startup$e 3 | med)
  printf '\n%s\n' "${exes[$e]}"
  printf '%-44s %8s   peak %s MB\n' "main window visible (start-up)" "$su s" "$peak_su"
  printf '%-44s %8s\n' "one-second file: waveform drawn" "$w1 s"
  printf '%-44s %8s\n' "hour file: waveform drawn" "$wh s"
  printf '%-44s %8s   goal <= 1.2   %s\n' "start-up / notepad (paired)" "$ratio" "$(verdict "$ratio <= 1.2")"
  printf '%-44s %8s   goal <= 0.1   %s\n' "one-second waveform - start-up (paired)" "$d1 s" "$(verdict "$d1 <= 0.1")"
  printf '%-44s %8s   goal <= 0.35  %s\n' "hour waveform - start-up (paired)" "$dh s" "$(verdict "$dh <= 0.35")"
  printf '%-44s %8s   goal <= 100   %s\n' "hour file: peak memory" "$peak MB" "$(verdict "$peak <= 100")"
done
