#!/usr/bin/env bash
# Usage: make-files.sh [FOLDER]
# Remakes the damaged and cut files kept beside this script (or in FOLDER) from
# short tones in every kind of file the Open dialog lists, with the Linux-side
# tools (sox, lame, twolame, mpcenc, ffmpeg, mutagen) and fixed damage: bytes
# of a header set to values its format cannot have, bits flipped from a fixed
# seed, a file cut, a slice repeated, a run of zeros; the undamaged twins of
# some (*-whole) beside them. The files are kept, so that the tests do not
# depend on the tools' versions; run this only to change them.
set -euo pipefail
out=${1:-$(dirname "$0")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

# Sources: half a second of a tone at half scale, mono 22.05 kHz for the
# uncompressed and simply coded kinds; a second in stereo for the others.
sox -R -n -r 22050 -c 1 -b 16 pcm16.wav synth 0.5 sine 440 vol 0.5
sox -R -n -r 22050 -c 1 -b 24 pcm24.wav synth 0.5 sine 440 vol 0.5
sox -R -n -r 22050 -c 1 -e floating-point -b 32 float.wav synth 0.5 sine 440 vol 0.5
sox -R -n -r 44100 -c 2 -b 16 tone.wav synth 1.0 sine 440 sine 660 vol 0.5
# Two seconds that vary as music does (plucked notes over noise that swells),
# so that the MP3 encoder's frames take data from the frames before them.
sox -R -n -r 44100 -c 2 -b 16 notes.wav synth 2.0 pluck 220 pluck 330 vol 0.3
sox -R -n -r 44100 -c 2 -b 16 swell.wav synth 2.0 pinknoise tremolo 3 90 vol 0.08
sox -R -m notes.wav swell.wav song.wav
sox -R pcm16.wav -e ima-adpcm ima.wav
sox -R pcm16.wav -e ms-adpcm msadpcm.wav
sox -R pcm16.wav -e a-law alaw.wav
sox -R pcm16.wav -e u-law mulaw.wav
sox -R pcm16.wav pcm.aiff
ff -i pcm16.wav -c:a pcm_mulaw -f aiff ulaw.aifc
twolame --quiet -b 192 tone.wav tone.mp2
lame --quiet -b 128 --add-id3v2 --tt Tone --ta Sonvelt tone.wav id3.mp3
lame --quiet -b 128 tone.wav ape.mp3
lame --quiet -b 128 tone.wav plain.mp3
mpcenc --silent tone.wav tone.mpc
ff -i tone.wav -fflags +bitexact -c:a libvorbis -q:a 4 tone.ogg
# Pages of a quarter of a second, and comments.
ff -i tone.wav -fflags +bitexact -metadata title=Tone -metadata artist=Sonvelt -metadata album=Damaged \
  -c:a libvorbis -q:a 4 -page_duration 250000 paged.ogg
ff -i tone.wav -fflags +bitexact -c:a wmav2 -b:a 128k tone.wma
lame --quiet -b 128 song.wav mp3-cbr-whole.mp3
lame --quiet -V 4 song.wav mp3-vbr-whole.mp3
ff -i song.wav -fflags +bitexact -c:a wmav2 -b:a 128k wma-whole.wma
sox -R pcm16.wav -r 8000 tone.vox
sox -R tone.wav -t raw tone.raw trim 0 0.25
ff -i pcm16.wav -ar 8000 -c:a g723_1 -b:a 6300 -f g723_1 tone.g723

# Damage by byte edits, all from perl. poke FILE OFFSET HEXBYTES; cut FILE
# NUMERATOR DENOMINATOR; flip FILE SEED COUNT FROM (bits of the bytes from FROM
# on, by a fixed linear congruential sequence).
poke() { perl -e 'my ($f, $at, $hex) = @ARGV; open(my $h, "+<:raw", $f) or die; seek($h, hex($at), 0);
  print $h pack("H*", $hex); close $h' "$@"; }
cut() { perl -e 'my ($f, $n, $d) = @ARGV; truncate($f, int((-s $f) * $n / $d)) or die' "$@"; }
flip() { perl -e 'my ($f, $seed, $count, $from) = @ARGV; open(my $h, "+<:raw", $f) or die; local $/; my $b = <$h>;
  my $x = $seed; my $n = length($b) - $from;
  for (1 .. $count) { $x = ($x * 1103515245 + 12345) % 2147483648; my $i = $from + $x % $n;
    $x = ($x * 1103515245 + 12345) % 2147483648; substr($b, $i, 1) = chr(ord(substr($b, $i, 1)) ^ (1 << ($x >> 16) % 8)) }
  seek($h, 0, 0); print $h $b; close $h' "$@"; }
# An APE tag at the end of an MP3 file: its footer and one item.
ape() { perl -e 'my ($f) = @ARGV; my $item = pack("VV", 4, 0) . "Title\0Tone";
  my $footer = "APETAGEX" . pack("VVVVa8", 2000, length($item) + 32, 1, 0, "");
  open(my $h, ">>:raw", $f) or die; print $h $item, $footer; close $h' "$@"; }
ape ape.mp3
# An ID3v2 tag's size made larger by BYTES, so that it runs past its own
# frames and padding into the audio.
growtag() { perl -e 'my ($f, $by) = @ARGV; open(my $h, "+<:raw", $f) or die; read($h, my $head, 10);
  my $n = 0; $n = $n << 7 | $_ for unpack("C4", substr($head, 6, 4)); $n += $by;
  seek($h, 6, 0); print $h pack("C4", map { ($n >> 7 * $_) & 0x7f } 3, 2, 1, 0); close $h' "$@"; }
# A slice of a file repeated after itself: bytes FROM to TO once more.
repeat() { perl -e 'my ($f, $from, $to) = @ARGV; open(my $h, "+<:raw", $f) or die; local $/; my $b = <$h>;
  $b = substr($b, 0, $to) . substr($b, $from, $to - $from) . substr($b, $to); seek($h, 0, 0); print $h $b;
  close $h' "$@"; }
make() { cp "$1" "$2"; shift 2; }
# COUNT zero bytes written over FILE from NUMERATOR/DENOMINATOR of its size on.
zeros() { perl -e 'my ($f, $n, $d, $count) = @ARGV; open(my $h, "+<:raw", $f) or die;
  seek($h, int((-s $f) * $n / $d), 0); print $h "\0" x $count; close $h' "$@"; }
# An ID3v2.4 tag as mutagen writes it, of many fields, whose album frame's
# size is 64 too large (the frames after it tell where it ends), before the
# audio of FROM, into TO.
bigframe() { /usr/bin/python3 - "$@" <<'EOF'
import io, sys
from mutagen import id3
t = id3.ID3()
for frame in (id3.TIT2(encoding=3, text="Tone"), id3.TPE1(encoding=3, text="Sonvelt"),
              id3.TALB(encoding=3, text="Damaged"), id3.TCOM(encoding=3, text="Composer"),
              id3.TXXX(encoding=3, desc="MyKey", text="My value"),
              id3.USLT(encoding=3, lang="eng", desc="", text="Lyrics"),
              id3.APIC(encoding=3, mime="image/png", type=3, desc="", data=b"\x89PNG\r\n\x1a\n" + bytes(64))):
    t.add(frame)
f = io.BytesIO()
t.save(f, v2_version=4, padding=lambda info: 64)
tag = bytearray(f.getvalue())
at = tag.index(b"TALB") + 4
n = sum(b << 7 * (3 - i) for i, b in enumerate(tag[at:at + 4])) + 64
tag[at:at + 4] = bytes((n >> 7 * (3 - i)) & 0x7F for i in range(4))
open(sys.argv[2], "wb").write(bytes(tag) + open(sys.argv[1], "rb").read())
EOF
}
# A bit flipped in the middle of each page of FILE from page FIRST to page LAST
# (counted from 0), their checksums left as they were.
pageflip() { perl -e 'my ($f, $first, $last) = @ARGV; open(my $h, "+<:raw", $f) or die; local $/; my $b = <$h>;
  my ($at, $page) = (0, 0); while (($at = index($b, "OggS", $at)) >= 0) { my $n = ord(substr($b, $at + 26, 1));
    my $len = 27 + $n; $len += ord(substr($b, $at + 27 + $_, 1)) for 0 .. $n - 1;
    if ($page >= $first && $page <= $last) { my $i = $at + int($len * 2 / 3);
      substr($b, $i, 1) = chr(ord(substr($b, $i, 1)) ^ 0x10) } $at += $len; ++$page }
  seek($h, 0, 0); print $h $b; close $h' "$@"; }
# The length of comment INDEX of an Ogg Vorbis file's comment header moved by
# DELTA, its page's checksum left as it was.
commentlength() { perl -e 'my ($f, $index, $delta) = @ARGV; open(my $h, "+<:raw", $f) or die; local $/; my $b = <$h>;
  my $at = index($b, "\x03vorbis") + 7; $at += 4 + unpack("V", substr($b, $at, 4)); $at += 4;
  $at += 4 + unpack("V", substr($b, $at, 4)) for 1 .. $index;
  substr($b, $at, 4) = pack("V", unpack("V", substr($b, $at, 4)) + $delta); seek($h, 0, 0); print $h $b; close $h' "$@"; }
# A chunk of odd size without its pad byte, or a LIST whose size runs 4000
# bytes past its entries, put before the data chunk of a WAV file.
beforedata() { perl -e 'my ($f, $kind) = @ARGV; open(my $h, "+<:raw", $f) or die; local $/; my $b = <$h>;
  my $info = "INFO" . "INAM" . pack("V", 5) . "Tone\0\0";
  my $chunk = $kind eq "pad" ? "abcd" . pack("V", 5) . "12345" : "LIST" . pack("V", length($info) + 4000) . $info;
  my $at = index($b, "data"); substr($b, $at, 0) = $chunk; substr($b, 4, 4) = pack("V", length($b) - 8);
  seek($h, 0, 0); print $h $b; close $h' "$@"; }

make pcm16.wav pcm16-cut.wav && cut pcm16-cut.wav 1 5
make pcm16.wav pcm16-65535-bits.wav && poke pcm16-65535-bits.wav 22 ffff
make pcm16.wav pcm16-data-size-1001.wav && poke pcm16-data-size-1001.wav 28 e9030000
make pcm16.wav pcm16-no-pad-byte.wav && beforedata pcm16-no-pad-byte.wav pad
make pcm16.wav pcm16-list-size.wav && beforedata pcm16-list-size.wav list
# The sizes a program writing to a pipe leaves (0xFFFFFFFF), with a list of
# tags that it wrote after the audio.
streamedlist() { perl -e 'my ($f) = @ARGV; open(my $h, "+<:raw", $f) or die; local $/; my $b = <$h>;
  my $info = "INFO" . "INAM" . pack("V", 5) . "Tone\0\0" . "IART" . pack("V", 8) . "Sonvelt\0";
  substr($b, 4, 4) = pack("V", 0xFFFFFFFF); substr($b, index($b, "data") + 4, 4) = pack("V", 0xFFFFFFFF);
  seek($h, 0, 0); print $h $b, "LIST", pack("V", length $info), $info; close $h' "$@"; }
make pcm16.wav pcm16-streamed-list.wav && streamedlist pcm16-streamed-list.wav
make pcm24.wav pcm24-cut.wav && cut pcm24-cut.wav 1 2
make pcm24.wav pcm24-unknown-subformat.wav && poke pcm24-unknown-subformat.wav 30 5a5a5a5a
make float.wav float-29472-bits.wav && poke float-29472-bits.wav 22 2073
make ima.wav ima-3-channels.wav && poke ima-3-channels.wav 16 0300
make ima.wav ima-cut.wav && cut ima-cut.wav 1 3
make msadpcm.wav msadpcm-byte-rate.wav && poke msadpcm-byte-rate.wav 1c ffffffff
make alaw.wav alaw-fact-size.wav && poke alaw-fact-size.wav 2a ffffffff
make alaw.wav alaw-cut.wav && cut alaw-cut.wav 1 5
make mulaw.wav mulaw-data-size.wav && poke mulaw-data-size.wav 36 f0ffff7f
make pcm16.wav ac3-coding.wav && poke ac3-coding.wav 14 0020
make pcm.aiff aiff-cut.aiff && cut aiff-cut.aiff 1 5
make pcm.aiff aiff-ssnd-id.aiff && perl -e 'open(my $h, "+<:raw", $ARGV[0]) or die; local $/; my $b = <$h>;
  $b =~ s/SSND/SSNX/; seek($h, 0, 0); print $h $b' aiff-ssnd-id.aiff
make ulaw.aifc aifc-ssnd-offset.aifc && perl -e 'open(my $h, "+<:raw", $ARGV[0]) or die; local $/; my $b = <$h>;
  my $at = index($b, "SSND") + 8; substr($b, $at, 4) = pack("N", 0x80000000); seek($h, 0, 0); print $h $b' \
  aifc-ssnd-offset.aifc
make ulaw.aifc aifc-cut.aifc && cut aifc-cut.aifc 1 2
make tone.mp2 mp2-cut.mp2 && cut mp2-cut.mp2 1 2
make id3.mp3 id3-size.mp3 && poke id3-size.mp3 6 7f7f7f7f
make id3.mp3 id3-into-audio.mp3 && growtag id3-into-audio.mp3 4000
make id3.mp3 id3-cut.mp3 && cut id3-cut.mp3 7 10
bigframe plain.mp3 id3-frame-size.mp3
make mp3-cbr-whole.mp3 mp3-cbr-zeros.mp3 && zeros mp3-cbr-zeros.mp3 1 5 3000
# At a quarter of the VBR file, unlike at a fifth, the frames after the zeros that
# take their data from the lost bytes decode below full scale: only their
# reservoir tells them from the song.
make mp3-vbr-whole.mp3 mp3-vbr-zeros.mp3 && zeros mp3-vbr-zeros.mp3 1 4 3000
make ape.mp3 ape-flipped.mp3 && flip ape-flipped.mp3 7 12 2000
make plain.mp3 mp3-flipped.mp3 && flip mp3-flipped.mp3 8 20 400
make tone.mpc mpc-header.mpc && poke mpc-header.mpc 10 5a5a
make tone.mpc mpc-flipped.mpc && flip mpc-flipped.mpc 11 20 64
make tone.mpc mpc-cut.mpc && cut mpc-cut.mpc 3 5
make tone.ogg ogg-slice.ogg && repeat ogg-slice.ogg 3000 5000
make tone.ogg ogg-cut.ogg && cut ogg-cut.ogg 1 2
make paged.ogg ogg-pages-flipped.ogg && pageflip ogg-pages-flipped.ogg 2 99
make paged.ogg ogg-page-flipped.ogg && pageflip ogg-page-flipped.ogg 3 3
make paged.ogg ogg-comment-length.ogg && commentlength ogg-comment-length.ogg 1 40
make ogg-comment-length.ogg ogg-comment-page.ogg && pageflip ogg-comment-page.ogg 3 3
make tone.wma wma-object-size.wma && poke wma-object-size.wma 2e 1800000000000000
make tone.wma wma-header-size.wma && poke wma-header-size.wma 10 ffffffffffffffff
make tone.wma wma-cut.wma && cut wma-cut.wma 1 3
make tone.wma wma-flipped.wma && flip wma-flipped.wma 48 12 5500
make wma-whole.wma wma-zeros.wma && zeros wma-zeros.wma 1 5 3000
make wma-whole.wma wma-zeros-middle.wma && zeros wma-zeros-middle.wma 1 2 3000
make tone.vox vox-cut.vox && cut vox-cut.vox 1 2
make tone.g723 g723-cut.g723 && cut g723-cut.g723 1 3
: > empty.raw
make tone.raw raw-cut.raw && cut raw-cut.raw 1 2
# A track file of a CD, as the system lists a disc's tracks: track 2 from sector 18000, 16000 sectors long.
perl -e 'print pack("A4VA4A4VvvVVVVV", "RIFF", 36, "CDDA", "fmt ", 24, 1, 2, 0x1234abcd, 18000, 16000,
  0x00020400, 0x00033500)' >track02.cda
mkdir -p "$out"
rm -f "$out"/*.wav "$out"/*.aiff "$out"/*.aifc "$out"/*.mp2 "$out"/*.mp3 "$out"/*.mpc "$out"/*.ogg "$out"/*.wma \
  "$out"/*.vox "$out"/*.g723 "$out"/*.raw "$out"/*.cda
cp -- *-*.wav *-*.aiff *-*.aifc *-*.mp2 *-*.mp3 *-*.mpc *-*.ogg *-*.wma *-*.vox *-*.g723 empty.raw \
  raw-cut.raw track02.cda "$out"/
