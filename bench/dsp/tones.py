"""Reading sound files through sox and measuring a steady tone in them; shared
by the tone benches of bench/dsp."""
import subprocess

import numpy as np


def read(path):
    """The file's samples as float32 frames (one column per channel)."""
    raw = subprocess.run(['sox', path, '-t', 'f32', '-'], capture_output=True, check=True).stdout
    channels = int(subprocess.run(['soxi', '-c', path], capture_output=True, text=True, check=True).stdout)
    return np.frombuffer(raw, dtype='<f4').reshape(-1, channels)


def sinad(x, rate=44100, n=65536, lobe=32, window=np.blackman):
    """The strongest tone of the middle n frames of x and its signal to noise
    and distortion ratio in dB: a windowed transform (Blackman's window leaks
    about -100 dB into the noise; kaiser20 below some -170 dB), the tone taken
    as the lobe bins either side of its peak, everything else (but the lowest
    bins) as noise."""
    middle = x[len(x) // 2 - n // 2: len(x) // 2 + n // 2].astype(np.float64)
    power = np.abs(np.fft.rfft(middle * window(n))) ** 2
    peak = int(np.argmax(power[lobe + 1:])) + lobe + 1
    tone = power[peak - lobe: peak + lobe + 1].sum()
    return peak * rate / n, 10 * np.log10(tone / (power[lobe + 1:].sum() - tone))


def kaiser20(n):
    return np.kaiser(n, 20)


def level(x):
    """The level of the middle half of x in dB against a full-scale sine."""
    middle = x[len(x) // 4: len(x) * 3 // 4].astype(np.float64)
    return 10 * np.log10(max(np.mean(middle ** 2) * 2, 1e-30))
