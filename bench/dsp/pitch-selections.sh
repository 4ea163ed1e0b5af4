#!/usr/bin/env bash
# Pitch Change on selections of many lengths, the editor's road (a selection
# of a 16-bit stereo 44.1 kHz file changed in place) against sox's pitch on
# the same cut, at the same ratio (1200 * log2(100 / PERCENT) cents). The
# sounds: 440 Hz left and 620 Hz right at -6 and -11 dBFS (tones), plucked
# notes E3 left and C3 right, six harmonics, struck every second and dying
# away (plucked), bursts of noise about 2 kHz (speech) and that noise
# (noise). Each selection lies half a second into its file, or at its first
# or last frame, the file half a second longer at the other end (a second
# inside). Away from the first and last 12 ms of the selection, per row the
# worst of both channels: the pitch's deviation from the asked in % (tones:
# zero crossings; plucked: the peak of the fundamental; speech and noise: the
# spectral centre's ratio to the asked), and for tones the quietest 5 ms
# window against the quietest such window of the new tone, in dB. Then per
# length the worst over the pitches, places and sounds asked, ours and sox.
# Needs sox and python3 with numpy (Debian's python3-numpy).
#   bench/dsp/pitch-selections.sh [sounds] [percents] [lengths] [places]
#   e.g. bench/dsp/pitch-selections.sh tones,plucked 50,80,125,150,200 0.419,0.421,2 inside,first,last
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/env.sh"
source "$root/bench/lib/paired.sh"
source "$root/bench/lib/dsp-roads.sh"
command -v sox >/dev/null || { echo "sox is not installed" >&2; exit 2; }
find_numpy
start_dsp_roads
export SONVELT_WINE editor_exe
"$python" - "${1:-tones,plucked,speech,noise}" "${2:-50,80,125,150,200}" \
  "${3:-0.05,0.3,0.419,0.421,0.5,0.75,1,1.5,2,3,5,10}" "${4:-inside,first,last}" <<'PYEOF'
import math, os, subprocess, sys
import numpy as np
R = 44100
sounds, percents, lengths, places = (a.split(',') for a in sys.argv[1:5])
percents = [float(p) for p in percents]; lengths = [float(l) for l in lengths]

def make(sound, frames):
    t = np.arange(frames) / R
    if sound == 'tones':
        return np.stack([0.5 * np.sin(2 * np.pi * 440 * t), 0.28 * np.sin(2 * np.pi * 620 * t)], 1)
    if sound == 'plucked':
        since = np.mod(t, 1.0)
        return np.stack([0.25 * np.exp(-2 * since) * sum(np.sin(2 * np.pi * k * f * t) / k for k in range(1, 7))
                         for f in (164.81, 130.81)], 1)
    rng = np.random.default_rng(1)
    x = rng.standard_normal((frames, 2))
    spectrum = np.fft.rfft(x, axis=0)
    spectrum *= (np.abs(np.fft.rfftfreq(frames, 1 / R) - 2000) < 1000)[:, None]
    x = np.fft.irfft(spectrum, frames, axis=0)
    if sound == 'speech':
        phase = np.mod(t, 0.035)
        x *= np.where(phase < 0.02, np.sin(np.pi * phase / 0.02), 0)[:, None]
    return 0.5 * x / np.abs(x).max()

def write(path, x):
    np.round(np.clip(x, -1, 1) * 32767).astype('<i2').tofile(path + '.raw')
    subprocess.run(['sox', '-t', 's16', '-r', str(R), '-c', '2', path + '.raw', path], check=True)

def read(path):
    raw = subprocess.run(['sox', path, '-t', 'f32', '-'], capture_output=True, check=True).stdout
    return np.frombuffer(raw, dtype='<f4').reshape(-1, 2).astype(np.float64)

def crossing_hz(y):
    s = np.signbit(y); i = np.nonzero(s[:-1] != s[1:])[0]
    at = i + y[i] / (y[i] - y[i + 1])
    return (len(at) - 1) * R / (2 * (at[-1] - at[0])) if len(at) > 2 else float('nan')

def peak_hz(y, near):
    n = 1
    while n < 4 * len(y): n *= 2
    s = np.abs(np.fft.rfft(y * np.hanning(len(y)), n)); f = np.arange(len(s)) * R / n
    band = np.nonzero((f > 0.9 * near) & (f < 1.1 * near))[0]; i = band[np.argmax(s[band])]
    a, b, c = np.log(s[i - 1:i + 2])
    return (i + 0.5 * (a - c) / (a - 2 * b + c)) * R / n

def centre(y):
    s = np.abs(np.fft.rfft(y * np.hanning(len(y)))) ** 2
    return (s * np.fft.rfftfreq(len(y), 1 / R)).sum() / s.sum()

def quietest(y, hz, amplitude):
    w = R // 200; n = len(y) // w
    if n == 0: return 0.0
    rms = np.sqrt((y[:n * w].reshape(n, w) ** 2).mean(1)).min()
    k = np.arange(w) / R
    floor = min(np.sqrt(np.mean((amplitude * np.sin(2 * np.pi * hz * k + p)) ** 2)) for p in np.linspace(0, np.pi, 64))
    return 20 * np.log10(rms / floor)

def judge(sound, out, source, ratio):
    edge = int(0.012 * R); core = out[edge:len(out) - edge]
    pitch, level = 0.0, 0.0
    for c in range(2):
        if sound == 'tones':
            hz = (440, 620)[c] * ratio
            pitch = max(pitch, abs(100 * (crossing_hz(core[:, c]) / hz - 1)) if len(core) * hz >= 5 * R else 0)
            level = min(level, quietest(core[:, c], hz, (0.5, 0.28)[c]))
        elif sound == 'plucked':
            hz = (164.81, 130.81)[c] * ratio
            if len(core) * hz >= 5 * R:
                pitch = max(pitch, abs(100 * (peak_hz(core[:, c], hz) / hz - 1)))
        elif len(out) >= R // 50:
            pitch = max(pitch, abs(100 * (centre(out[:, c]) / centre(source[:, c]) / ratio - 1)))
    return pitch, level

worst = {}
print('%-8s %5s %6s %-6s  %16s  %16s' % ('sound', '%', 's', 'place', 'ours pitch% dB', 'sox pitch% dB'))
for sound in sounds:
    for length in lengths:
        for percent in percents:
            for place in places:
                selected = int(round(length * R))
                frames = selected + (R if place == 'inside' else R // 2)
                start = 0 if place == 'first' else R // 2
                end = start + selected
                x = make(sound, frames)
                write('in.wav', x)
                x = read('in.wav')
                run = subprocess.run([os.environ['SONVELT_WINE'], os.environ['editor_exe'],
                                      'pitch:%g@%d:%d' % (percent, start, end), 'in.wav', 'ours.wav'], capture_output=True)
                if run.returncode:
                    print('FAILED: %s' % run.stderr.decode(errors='replace').strip()); sys.exit(1)
                ours = read('ours.wav')
                subprocess.run(['sox', '-q', 'in.wav', 'cut.wav', 'trim', '%ds' % start, '=%ds' % end], check=True)
                cents = 1200 * math.log2(100 / percent)
                subprocess.run(['sox', '-q', 'cut.wav', 'sox.wav', 'pitch', '%.3f' % cents], check=True)
                theirs = read('sox.wav')
                ratio = 100 / percent
                a = judge(sound, ours[start:end], x[start:end], ratio)
                b = judge(sound, theirs, x[start:end], ratio)
                same = np.array_equal(ours[:start], x[:start]) and np.array_equal(ours[end:], x[end:])
                print('%-8s %5g %6.3f %-6s  %7.2f %7.2f   %7.2f %7.2f%s' % (sound, percent, length, place, a[0], a[1], b[0], b[1],
                                                                       '' if same else '  UNTOUCHED AUDIO CHANGED'), flush=True)
                w = worst.setdefault(length, [0, 0, 0, 0])
                w[0] = max(w[0], a[0]); w[1] = min(w[1], a[1]); w[2] = max(w[2], b[0]); w[3] = min(w[3], b[1])
print('\nworst by length: pitch deviation (%) and quietest 5 ms window of a tone (dB)')
print('%6s  %8s %8s   %8s %8s' % ('s', 'ours %', 'ours dB', 'sox %', 'sox dB'))
for length in lengths:
    w = worst[length]
    print('%6.3f  %8.2f %8.2f   %8.2f %8.2f' % (length, w[0], w[1], w[2], w[3]))
PYEOF
