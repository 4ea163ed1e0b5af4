#!/usr/bin/env python3
# The recorded material of pitch-onsets.sh, and its measure.
#   pitch-material.py make FOLDER     writes FOLDER/speech.wav and FOLDER/mix.wav, and
#                                     prints the parts of each (name:from:to in seconds)
#   pitch-material.py onsets SOURCE PARTS OURS SOX
#                                     prints per part the onsets of SOURCE and how many of
#                                     them each result brings early
# speech.wav: the alsa-utils voices one after another, each followed by 0.35 s of digital
# silence, 48 kHz mono 16-bit; then the same again as a 16-bit file written with triangular
# dither holds it (+-1 step where the voices are silent), so that words rise out of
# digital silence and out of a file's lowest noise.
# mix.wav: 44.1 kHz stereo 16-bit, fluidsynth with Debian's General MIDI sound font
# (reverb and chorus off): a piano melody over held chords, a plucked nylon guitar line,
# a drum pattern; then the voices (resampled) with the dither, and with a room's low noise
# (-72 dBFS); a half second of silence between the parts.
# An onset: a millisecond from which the next two are louder than -60 dBFS and, as the next
# ten, at least 15 dB louder than the 20 ms before the millisecond before; 50 ms apart at
# least. A result brings an onset early where one of the four 5 ms windows of the 20 ms
# before it is more than 10 dB louder than the source there (levels below -100 dBFS count
# as -100). Needs sox, fluidsynth, fluid-soundfont-gm, alsa-utils and python3 with numpy
# and mido (Debian's python3-numpy and python3-mido).
import glob
import os
import subprocess
import sys

import numpy as np

FONT = '/usr/share/sounds/sf2/FluidR3_GM.sf2'
VOICES = [f for f in sorted(glob.glob('/usr/share/sounds/alsa/*.wav')) if 'Noise' not in f]


def read(path, rate=None):
    args = ['sox', path, '-t', 'f32', '-']
    if rate:
        args += ['rate', '-v', str(rate)]
    raw = subprocess.run(args, capture_output=True, check=True).stdout
    channels = int(subprocess.run(['soxi', '-c', path], capture_output=True, text=True, check=True).stdout)
    return np.frombuffer(raw, '<f4').reshape(-1, channels).astype(np.float64)


def write(path, x, rate):
    pcm = np.clip(np.round(x * 32768), -32768, 32767).astype('<i2')
    subprocess.run(['sox', '-t', 's16', '-r', str(rate), '-c', str(x.shape[1]), '-', path], input=pcm.tobytes(), check=True)


def voices(rate):
    gap = np.zeros((int(0.35 * rate), 1))
    parts = []
    for f in VOICES:
        parts += [read(f, rate if rate != 48000 else None)[:, :1], gap]
    return np.concatenate(parts)


def dither(x, seed):
    rng = np.random.default_rng(seed)
    return x + (rng.random(x.shape) - rng.random(x.shape)) / 32768


def render(folder, name, events, seconds, rate=44100):
    import mido
    song = mido.MidiFile(ticks_per_beat=480)
    track = mido.MidiTrack()
    song.tracks.append(track)
    track.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
    now = 0
    for tick, message in sorted(events, key=lambda e: (e[0], e[1].type == 'note_on')):
        track.append(message.copy(time=tick - now))
        now = tick
    mid, wav = os.path.join(folder, name + '.mid'), os.path.join(folder, name + '.wav')
    song.save(mid)
    subprocess.run(['fluidsynth', '-ni', '-R', '0', '-C', '0', '-g', '0.5', '-F', wav, '-r', str(rate), FONT, mid],
                   capture_output=True, check=True)
    x = read(wav)
    n = int(seconds * rate)
    return x[:n] if len(x) >= n else np.concatenate([x, np.zeros((n - len(x), 2))])


def notes(channel, program, pan, sequence):
    import mido
    events = [(0, mido.Message('program_change', channel=channel, program=program)),
              (0, mido.Message('control_change', channel=channel, control=10, value=pan))]
    for start, length, note, velocity in sequence:
        events.append((start, mido.Message('note_on', channel=channel, note=note, velocity=velocity)))
        events.append((start + length, mido.Message('note_off', channel=channel, note=note, velocity=0)))
    return events


BEAT = 480  # ticks; 120 beats a minute


def piano():
    sequence = []
    chords = [(48, 55, 64), (45, 52, 60), (41, 48, 57), (43, 50, 59)]
    melody = [72, 74, 76, 79, 77, 76, 74, 72, 71, 72, 74, 67, 69, 71, 72, 76]
    for bar in range(8):
        for note in chords[bar % 4]:
            sequence.append((bar * 4 * BEAT, 4 * BEAT - 60, note, 50))
        for i in range(4):
            sequence.append((bar * 4 * BEAT + i * BEAT, BEAT // 2 + 100, melody[(bar * 4 + i) % 16], 90))
    for i, note in enumerate([60, 64, 67, 72]):
        sequence.append((33 * 2 * BEAT + i, BEAT // 3, note, 100))
    return notes(0, 0, 44, sequence)


def guitar():
    sequence, at = [], 0
    line = [52, 55, 59, 64, 59, 55, 57, 60, 64, 69, 67, 64, 62, 59, 55, 52]
    for _ in range(2):
        for i, note in enumerate(line):
            length = [480, 300, 620, 400, 540, 350, 700, 450][i % 8]
            sequence.append((at, length // 3, note, 100))
            at += length
    return notes(1, 24, 84, sequence)


def drums():
    sequence = []
    for bar in range(7):
        for step in range(8):
            t = bar * 4 * BEAT + step * BEAT // 2
            if step in (0, 5):
                sequence.append((t, 60, 36, 110))
            if step in (2, 6):
                sequence.append((t, 60, 38, 100))
            if bar % 2 == 0 and step in (1, 3, 7):
                sequence.append((t, 30, 42, 70))
    return notes(9, 0, 64, sequence)


def make(folder):
    rate = 44100
    quiet = np.zeros((rate // 2, 2))
    spoken = np.repeat(voices(rate), 2, axis=1)
    rng = np.random.default_rng(159)
    room = rng.standard_normal(spoken.shape)
    for c in range(2):
        room[:, c] = np.convolve(room[:, c], np.ones(8) / 8, mode='same')
    room *= 10 ** (-72 / 20) / np.sqrt(np.mean(room ** 2))
    parts = [('piano', render(folder, 'piano', piano(), 18)), ('guitar', render(folder, 'guitar', guitar(), 14)),
             ('drums', render(folder, 'drums', drums(), 15)), ('speech-dither', dither(spoken, 1)),
             ('speech-room', spoken + room)]
    mix, names, at = [], [], 0.0
    for name, x in parts:
        names.append('%s:%.3f:%.3f' % (name, at, at + len(x) / rate))
        mix += [x, quiet]
        at += (len(x) + len(quiet)) / rate
    write(os.path.join(folder, 'mix.wav'), np.concatenate(mix), rate)
    once = voices(48000)
    write(os.path.join(folder, 'speech.wav'), np.concatenate([once, dither(once, 2)]), 48000)
    half = len(once) / 48000
    print('speech.wav speech-silence:0:%.3f,speech-dither:%.3f:%.3f' % (half, half, 2 * half))
    print('mix.wav ' + ','.join(names))


def levels(x, milli):
    n = len(x) // milli
    return (x[:n * milli] ** 2).reshape(n, milli, -1).mean(axis=(1, 2))


def level(p, a, b):
    return 10 * np.log10(max(p[a:b].mean(), 1e-10))


def onsets(source, parts, ours, sox):
    rate = int(subprocess.run(['soxi', '-r', source], capture_output=True, text=True, check=True).stdout)
    milli = rate // 1000
    ps = levels(read(source), milli)
    found, j = [], 22
    while j + 10 <= len(ps):
        before = level(ps, j - 22, j - 2)
        if level(ps, j, j + 2) > -60 and level(ps, j, j + 2) >= before + 15 and level(ps, j, j + 10) >= before + 15:
            found.append(j)
            j += 50
        else:
            j += 1
    results = [levels(read(ours), milli), levels(read(sox), milli)]

    def early(p, j):
        return [level(p, j - 5 * (k + 1), j - 5 * k) - level(ps, j - 5 * (k + 1), j - 5 * k) > 10 for k in range(4)]

    for part in parts.split(','):
        name, start, end = part.split(':')
        these = [j for j in found if float(start) * 1000 <= j < float(end) * 1000]
        ours_early = sox_early = alone = 0
        for j in these:
            a, b = early(results[0], j), early(results[1], j)
            ours_early += any(a)
            sox_early += any(b)
            alone += any(x and not y for x, y in zip(a, b))
        print('%s %d %d %d %d' % (name, len(these), ours_early, sox_early, alone))


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(sys.argv[2])
    else:
        onsets(*sys.argv[2:6])
