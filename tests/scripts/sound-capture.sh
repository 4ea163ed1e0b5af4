#!/usr/bin/env bash
# The tests' capture device (scripts/lib/sound.sh) read as Wine reads it: through
# its plug, in S16 stereo, with a buffer of 1764 frames, 4410 frames at a time
# without waiting, after a first read that Wine throws away. Every frame of a
# numbered input comes once and in order, across two openings (each from the
# start), and once the input has ended a read finds nothing. (alsa-lib's file
# plugin lost 882 frames of every 5292 read like this.) Exit status 77: skipped.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/lib/env.sh"
source "$here/scripts/lib/sound.sh"
if ! command -v python3 >/dev/null || [ ! -f /usr/include/alsa/pcm_external.h ]; then
  echo "skipped: python3 or the ALSA headers are missing"; exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SONVELT_BUILD_DIR=$work/build
sound_environment test_capture_sound "$work/sound" || exit 1
python3 - "$work/sound/capture.raw" <<'PY'
import ctypes, struct, sys
frames = 441 * 40 + 123
with open(sys.argv[1], "wb") as f:
    for n in range(frames):
        f.write(struct.pack("<ii", n << 16, (n * 7 & 0x7FFF) << 16))
lib = ctypes.CDLL("libasound.so.2")
SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK, S16_LE, RW_INTERLEAVED = 1, 1, 2, 3

def opening():
    pcm = ctypes.c_void_p()
    assert lib.snd_pcm_open(ctypes.byref(pcm), b"default", SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) == 0
    assert lib.snd_pcm_set_params(pcm, S16_LE, RW_INTERLEAVED, 2, 44100, 1, 40000) == 0
    size = ctypes.c_ulong()
    period = ctypes.c_ulong()
    assert lib.snd_pcm_get_params(pcm, ctypes.byref(size), ctypes.byref(period)) == 0
    assert size.value == 1764, size.value
    got = []
    buf = ctypes.create_string_buffer(4410 * 4)
    first = True
    while True:
        n = lib.snd_pcm_readi(pcm, buf, ctypes.c_ulong(4410))
        if n == -11:  # -EAGAIN: the input has ended
            break
        assert n > 0, n
        if not first:
            got += [s for s in struct.unpack_from("<%dh" % (2 * n), buf.raw)]
        first = False
    lib.snd_pcm_close(pcm)
    return got

for round in range(2):
    got = opening()
    want = []
    for n in range(4410, frames):
        want += [n, n * 7 & 0x7FFF]
    if got != want:
        left = got[0::2]
        jumps = [(i, left[i - 1], left[i]) for i in range(1, len(left)) if left[i] != left[i - 1] + 1]
        sys.exit("opening %d: %d frames, from %s, jumps %s" % (round, len(left), left[:1], jumps[:5]))
PY
