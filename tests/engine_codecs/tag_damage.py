#!/usr/bin/python3
"""Tagged files written by another writer, damaged one field at a time, and
what that writer's reader reads of them and of what Sonvelt writes from them.

  tag_damage.py make DIR    DIR holds bare.mp3, bare.ogg and bare.wma without
                            tags; writes the tagged fixtures and their damaged
                            copies into DIR/cases and lists them in
                            DIR/cases.tsv (case, file, extension, field, seed,
                            layout, whether another unit follows the one whose
                            size is damaged, which it no longer ends at)
  tag_damage.py check DIR   reads DIR/results.jsonl (a line per case: what
                            Sonvelt's main window showed and said of the file
                            opened, or why it refused it, the files each road
                            wrote with the file it read and what it said, and
                            what went wrong on a road) and prints every case
                            where a road went wrong, Sonvelt refuses a file
                            whose audio ffmpeg decodes, shows or writes less
                            than the reader reads (or, of a field the reader
                            reads nothing of, other than nothing or what the
                            undamaged file holds), writes a tag that holds
                            otherwise than the dialog confirmed, a road that
                            writes no tag (Open) says a word of a damaged tag,
                            a road that writes it says other than the sentence
                            that names it: that what could not be read is
                            kept where it loses anything the undamaged file
                            holds, that all of it was read where a unit's size
                            is wrong that another unit follows (and it loses
                            nothing), one of the two where the reader reads it
                            otherwise than the undamaged file; or (of a
                            well-formed file) shows other than the reader reads
                            or says a word but of what a save leaves behind,
                            with the case's field and seed; exits 1 when there
                            is one

Mutagen writes the layouts it writes (ID3v2.3 and 2.4, ID3v1, APEv2, ASF,
Vorbis comments, the WAV id3 chunk, chapters); the others are made here from
its frames (ID3v2.2, unsynchronisation, footer, extended header, compressed
frames, a picture's MIME type without its end, APEv1, Lyrics3, RIFF INFO,
bext, a Vorbis comment without '='), and lame, oggenc and ffmpeg tag files as
they do; damage is made of the first of them, up to the WAV id3 chunk. RIFF
INFO, bext and Lyrics3 are read back by walkers of this script's own.

SONVELT_TAG_LAYOUTS, a regular expression, makes only the layouts whose
names it matches whole (e.g. "id3v23|wav-id3"), for a shorter run while
working on them; rows of UNSAID of layouts not made are then not held. Such a
run says so, and the test fails unless SONVELT_TAG_LAYOUTS_WANTED=1 says it
is meant (and never where CI is set).
"""
import io
import json
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import zlib

from mutagen import apev2, asf, id3, oggvorbis
from mutagen.flac import Picture

PICTURE = bytes([0xFF, 0xD8, 0xFF, 0xE0]) + bytes(random.Random(7).randrange(256) for _ in range(7000)) + b"\xFF\xD9"
BIG = "Long " * 14000  # over 64 KB in UTF-16: the ASF metadata library's
TYPED = "Typed title"
PER_LAYOUT = 32  # changed fields of a layout


# ---- fixtures ----

def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def unsyncsafe(b):
    return b[0] << 21 | b[1] << 14 | b[2] << 7 | b[3]


def mutagen_id3(version):
    """A whole ID3v2 tag as mutagen writes it, with a picture and private data."""
    t = id3.ID3()
    t.add(id3.TIT2(encoding=3, text="Orig Title"))
    t.add(id3.TPE1(encoding=3, text="Orig Artist"))
    t.add(id3.TALB(encoding=3, text="Orig Album"))
    t.add(id3.TDRC(encoding=3, text="1999"))
    t.add(id3.TCON(encoding=3, text="Jazz"))
    t.add(id3.COMM(encoding=3, lang="eng", desc="", text="Orig comment"))
    t.add(id3.TRCK(encoding=3, text="3/12"))
    t.add(id3.TXXX(encoding=3, desc="MyKey", text="My value"))
    t.add(id3.APIC(encoding=3, mime="image/jpeg", type=3, desc="Cover", data=PICTURE))
    t.add(id3.PRIV(owner="org.example", data=b"\x01\x02private"))
    f = io.BytesIO()
    t.save(f, v2_version=version, padding=lambda info: 64)
    return f.getvalue()


def frames_of(tag):
    """(id, flags, body) of each frame of a v2.3 tag."""
    size = unsyncsafe(tag[6:10])
    at, out = 10, []
    while at + 10 <= 10 + size and tag[at] != 0:
        fid, n, flags = struct.unpack(">4sIH", tag[at:at + 10])
        out.append((fid.decode(), flags, tag[at + 10:at + 10 + n]))
        at += 10 + n
    return out


V22 = {"TIT2": b"TT2", "TPE1": b"TP1", "TALB": b"TAL", "TYER": b"TYE", "TCON": b"TCO", "COMM": b"COM",
       "TRCK": b"TRK", "TXXX": b"TXX"}


def id3v22():
    body = b""
    for fid, _, data in frames_of(mutagen_id3(3)):
        if fid in V22:
            if data[0] == 3:
                continue
            body += V22[fid] + struct.pack(">I", len(data))[1:] + data
        elif fid == "APIC":
            enc, rest = data[0], data[1:]
            mime, rest = rest.split(b"\0", 1)
            body += b"PIC" + struct.pack(">I", len(rest) + 4)[1:] + bytes([enc]) + b"JPG" + rest
    return b"ID3\x02\x00\x00" + syncsafe(len(body) + 32) + body + bytes(32)


def id3v23_unsync():
    tag = mutagen_id3(3)
    size = unsyncsafe(tag[6:10])
    body = tag[10:10 + size].replace(b"\xFF", b"\xFF\x00")
    return b"ID3\x03\x00\x80" + syncsafe(len(body)) + body


def id3v23_extended():
    tag = mutagen_id3(3)
    ext = struct.pack(">IHI", 6, 0, 64)
    body = ext + tag[10:]
    return b"ID3\x03\x00\x40" + syncsafe(len(body)) + body


def id3v24_footer():
    tag = mutagen_id3(4)
    size = unsyncsafe(tag[6:10])
    frames = tag[10:10 + size].rstrip(b"\0")  # a tag with a footer has no padding
    return b"ID3\x04\x00\x10" + syncsafe(len(frames)) + frames + b"3DI\x04\x00\x10" + syncsafe(len(frames))


def id3v1():
    v1 = b"TAG" + b"V1 Title".ljust(30, b"\0") + b"V1 Artist".ljust(30, b"\0") + b"V1 Album".ljust(30, b"\0")
    return v1 + b"2001" + b"V1 comment".ljust(28, b"\0") + b"\0\x05" + bytes([8])


def ape(version):
    items = [("Title", "Ape Title"), ("Artist", "Ape Artist"), ("Album", "Ape Album"), ("Year", "2002"),
             ("Genre", "Rock"), ("Comment", "Ape comment"), ("Track", "6"), ("MyKey", "My value")]
    if version == 2000:
        t = apev2.APEv2()
        for k, v in items:
            t[k] = v
        t["Cover Art (Front)"] = apev2.APEValue(b"cover.jpg\0" + PICTURE, apev2.BINARY)
        f = io.BytesIO()
        t.save(f)
        return f.getvalue()
    body = b"".join(struct.pack("<II", len(v), 0) + k.encode() + b"\0" + v.encode() for k, v in items)
    return body + b"APETAGEX" + struct.pack("<IIII", 1000, len(body) + 32, len(items), 0) + bytes(8)


def ogg_crc(data):
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if crc & 0x80000000 else (crc << 1) & 0xFFFFFFFF
    return crc


def riff_chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) & 1 else b"")


def info_list():
    entries = [(b"INAM", "Info Title"), (b"IART", "Info Artist"), (b"IPRD", "Info Album"), (b"ICRD", "2003"),
               (b"IGNR", "Blues"), (b"ICMT", "Info comment"), (b"ITRK", "7")]
    return riff_chunk(b"LIST", b"INFO" + b"".join(riff_chunk(i, t.encode() + b"\0") for i, t in entries))


def bext():
    body = b"A description".ljust(256, b"\0") + b"Originator".ljust(32, b"\0") + b"Ref".ljust(32, b"\0")
    body += b"2020-01-02" + b"03:04:05" + struct.pack("<Q", 12345) + struct.pack("<H", 1) + bytes(254) + b"History\r\n"
    return riff_chunk(b"bext", body)


def wav(chunks, pcm=bytes(4 * 4410)):
    fmt = riff_chunk(b"fmt ", struct.pack("<HHIIHH", 1, 2, 44100, 44100 * 4, 4, 16))
    body = b"WAVE" + fmt + chunks.get("before", b"") + riff_chunk(b"data", pcm) + chunks.get("after", b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


# ---- well-formed layouts other writers make, which mutagen does not ----

def id3_frame(version, fid, flags, body):
    size = syncsafe(len(body)) if version == 4 else struct.pack(">I", len(body))
    return fid.encode() + size + struct.pack(">H", flags) + body


def id3_tag(version, frames):
    frames += bytes(16)
    return b"ID3" + bytes([version, 0, 0]) + syncsafe(len(frames)) + frames


def compressed_id3(version):
    """Frames compressed with zlib; in version 4 also one of a data length and unsynchronisation alone."""
    if version == 4:
        artist, album = b"\x03Zlib Artist", b"\x00Album \xff\xe0"
        return id3_tag(4, id3_frame(4, "TIT2", 0, b"\x03Orig Title") +
                       id3_frame(4, "TPE1", 0x0009, syncsafe(len(artist)) + zlib.compress(artist)) +
                       id3_frame(4, "TALB", 0x0003, syncsafe(len(album)) + album.replace(b"\xff", b"\xff\x00")))
    artist = b"\x00Zlib Artist"
    apic = b"\x00image/jpeg\x00\x03Cover\x00" + PICTURE
    return id3_tag(3, id3_frame(3, "TIT2", 0, b"\x00Orig Title") +
                   id3_frame(3, "TPE1", 0x0080, struct.pack(">I", len(artist)) + zlib.compress(artist)) +
                   id3_frame(3, "APIC", 0x0080, struct.pack(">I", len(apic)) + zlib.compress(apic)))


def mime_unended():
    """A picture whose MIME type lacks its terminating zero, as some writers leave it."""
    return id3_tag(3, id3_frame(3, "TIT2", 0, b"\x00Orig Title") +
                   id3_frame(3, "APIC", 0, b"\x00image/jpeg\x03Cover\x00" + PICTURE))


def chapters_id3():
    t = id3.ID3()
    t.add(id3.TIT2(encoding=3, text="Orig Title"))
    t.add(id3.TPE1(encoding=3, text="Orig Artist"))
    t.add(id3.CTOC(element_id="toc", flags=id3.CTOCFlags.TOP_LEVEL | id3.CTOCFlags.ORDERED,
                   child_element_ids=["ch0", "ch1"], sub_frames=[id3.TIT2(encoding=3, text="Contents")]))
    for i, (start, end) in enumerate([(0, 120), (120, 250)]):
        t.add(id3.CHAP(element_id="ch%d" % i, start_time=start, end_time=end, start_offset=0xFFFFFFFF,
                       end_offset=0xFFFFFFFF, sub_frames=[id3.TIT2(encoding=3, text="Part %d" % (i + 1))]))
    f = io.BytesIO()
    t.save(f, v2_version=4, padding=lambda info: 16)
    return f.getvalue()


LYRICS = "First line\r\nSecond line"


def lyrics3():
    """A Lyrics3 tag of version 2: lyrics, information beside them and the longer title."""
    fields = b"".join(i + b"%05d" % len(v) + v for i, v in [(b"IND", b"10"), (b"LYR", LYRICS.encode()),
                                                              (b"INF", b"Lyrics information"), (b"ETT", b"Orig Title")])
    block = b"LYRICSBEGIN" + fields
    return block + b"%06d" % len(block) + b"LYRICS200"


def lyrics3_fields(data):
    """The fields of the Lyrics3 tag before the ID3v1 tag at the end of data, but those a save writes anew."""
    end = len(data) - (128 if data[-128:-125] == b"TAG" else 0)
    if data[end - 9:end] != b"LYRICS200":
        return None
    at, stop, out = end - 15 - int(data[end - 15:end - 9]) + 11, end - 15, []
    while at + 8 <= stop:
        fid, n = data[at:at + 3], int(data[at + 3:at + 8])
        if fid not in (b"ETT", b"EAR", b"EAL"):
            out.append("%s=%s" % (fid.decode(), data[at + 8:at + 8 + n].decode("latin-1")))
        at += 8 + n
    return "|".join(out)


def nameless_vorbis(ogg):
    """Comments as mutagen writes them with one of them (the third) without '='."""
    f = io.BytesIO(ogg)
    o = oggvorbis.OggVorbis(f)
    for k, v in [("title", "Orig Title"), ("artist", "Orig Artist"), ("noequals", "xx"), ("album", "Orig Album")]:
        o[k] = v
    f.seek(0)
    o.save(f)
    g = f.getvalue()
    assert g.count(b"noequals=xx") == 1
    return fix_ogg_crcs(g.replace(b"noequals=xx", b"NOEQUALSxxx"))


def tone_wav(path):
    import wave
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(b"".join(struct.pack("<hh", int(8000 * math.sin(i / 10)), int(8000 * math.sin(i / 15)))
                               for i in range(11025)))


WRITER_TAGS = [("title", "Writer Title"), ("artist", "Writer Artist"), ("album", "Writer Album"), ("date", "2001"),
               ("genre", "Jazz"), ("comment", "Writer comment")]


def written_by_writers(d):
    """Tagged files as lame, oggenc and ffmpeg write them; the set-up installs
    each of them, so one that is missing stops the run."""
    wav_path, out = os.path.join(d, "writers-tone.wav"), []
    tone_wav(wav_path)
    t = dict(WRITER_TAGS)
    runs = [("lame", ".mp3", ["lame", "--quiet", "-b", "128", "--add-id3v2", "--tt", t["title"], "--ta", t["artist"],
                              "--tl", t["album"], "--ty", t["date"], "--tg", t["genre"], "--tc", t["comment"], wav_path]),
            ("oggenc", ".ogg", ["oggenc", "-Q", "-t", t["title"], "-a", t["artist"], "-l", t["album"], "-d", t["date"],
                                "-G", t["genre"], "-c", "COMMENT=" + t["comment"], wav_path, "-o"])]
    for ext in (".mp3", ".ogg", ".wma", ".wav"):
        runs.append(("ffmpeg", ext, ["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", wav_path] +
                     sum((["-metadata", "%s=%s" % kv] for kv in WRITER_TAGS), [])))
    for tool, ext, command in runs:
        if not shutil.which(tool):
            sys.exit("%s is missing: its files cannot be made" % tool)
        path = os.path.join(d, "writer-%s%s" % (tool, ext))
        subprocess.run(command + [path], check=True, stdout=subprocess.DEVNULL)
        out.append(("%s-%s" % (tool, ext[1:]), ext, open(path, "rb").read(), [], None, None))
    return out


# What a save into another kind says it leaves in the file alone, by layout
# and the kinds that have no place for it.
LEFT_BEHIND = {"id3v24-chapters": (".wma",), "lyrics3": (".ogg", ".wma", ".wav"),
               "vorbis-nameless": (".mp3", ".wma", ".wav")}
# What a save into another kind carries of what mutagen reads as the file's own.
CARRIED = {"id3v24-chapters": {".ogg": {"user:chapter001": "00:00:00.000", "user:chapter001name": "Part 1",
                                        "user:chapter002": "00:00:00.120", "user:chapter002name": "Part 2"}},
           "lyrics3": {".ogg": {"user:lyrics": LYRICS}, ".wma": {"user:wm/lyrics": LYRICS}}}


# ---- damage sites: (label, offset, width, kind, end of what the field sizes) ----

def id3v2_sites(tag, base):
    v = tag[3]
    sites = [("tag size", base + 6, 4, "ss", None)]
    size = unsyncsafe(tag[6:10])
    body = tag[10:10 + size]
    unsync = tag[5] & 0x80 and v < 4
    at = 0
    if tag[5] & 0x40:
        sites.append(("extended header size", base + 10, 4, "be", None))
        at = struct.unpack(">I", body[0:4])[0] + 4
    if unsync:
        return sites  # the frames' sizes are of the bytes before unsynchronisation
    head = 6 if v == 2 else 10
    while at + head <= len(body) and body[at] != 0:
        fid = body[at:at + (3 if v == 2 else 4)].decode()
        n = (struct.unpack(">I", b"\0" + body[at + 3:at + 6])[0] if v == 2 else
             unsyncsafe(body[at + 4:at + 8]) if v == 4 else struct.unpack(">I", body[at + 4:at + 8])[0])
        sites.append((fid + " frame size", base + 10 + at + (3 if v == 2 else 4), 3 if v == 2 else 4,
                      "ss" if v == 4 else "be", base + 10 + size - (0 if v == 2 else 2)))
        at += head + n
    if tag[5] & 0x10 and v == 4:
        sites.append(("footer size", base + 10 + size + 6, 4, "ss", None))
    return sites


def ape_sites(tag, base):
    sites = []
    end = len(tag)
    has_header = tag[:8] == b"APETAGEX"
    sites += [("footer size", base + end - 20, 4, "le", None), ("footer count", base + end - 16, 4, "le", None)]
    at = 0
    if has_header:
        sites += [("header size", base + 12, 4, "le", None), ("header count", base + 16, 4, "le", None)]
        at = 32
    while at < end - 32:
        n = struct.unpack("<I", tag[at:at + 4])[0]
        key = tag[at + 8:tag.index(b"\0", at + 8)].decode()
        sites.append((key + " item size", base + at, 4, "le", base + end - 32))
        at = tag.index(b"\0", at + 8) + 1 + n
    return sites


ASF_HEADER = bytes.fromhex("3026B2758E66CF11A6D900AA0062CE6C")
ASF_CONTENT = bytes.fromhex("3326B2758E66CF11A6D900AA0062CE6C")
ASF_EXTENDED = bytes.fromhex("40A4D0D207E3D21197F000A0C95EA850")
ASF_EXTENSION = bytes.fromhex("B503BF5F2EA9CF118EE300C00C205365")
ASF_LIBRARY = bytes.fromhex("941C2344989449D1A1411D134E457054")


def asf_sites(f):
    sites = [("header object size", 16, 8, "le", None), ("header object count", 24, 4, "le", None)]
    hsize = struct.unpack("<Q", f[16:24])[0]

    def objects(at, end, prefix):
        while at + 24 <= end:
            guid, n = f[at:at + 16], struct.unpack("<Q", f[at + 16:at + 24])[0]
            body = at + 24
            if guid == ASF_CONTENT:
                sites.append(("content description size", at + 16, 8, "le", None))
                for i, name in enumerate(["title", "author", "copyright", "description", "rating"]):
                    if struct.unpack("<H", f[body + 2 * i:body + 2 * i + 2])[0]:
                        sites.append(("content " + name + " length", body + 2 * i, 2, "le", at + n))
            elif guid in (ASF_EXTENDED, ASF_LIBRARY):
                lib = guid == ASF_LIBRARY
                what = "metadata library" if lib else "extended content"
                sites.append((what + " size", at + 16, 8, "le", None))
                sites.append((what + " count", body, 2, "le", None))
                p = body + 2
                for _ in range(struct.unpack("<H", f[body:body + 2])[0]):
                    if lib:
                        nl, vl = struct.unpack("<H", f[p + 4:p + 6])[0], struct.unpack("<I", f[p + 8:p + 12])[0]
                        name = f[p + 12:p + 12 + nl].decode("utf-16-le").strip("\0")
                        sites.append((name + " name length", p + 4, 2, "le", at + n))
                        sites.append((name + " value length", p + 8, 4, "le", at + n))
                        p += 12 + nl + vl
                    else:
                        nl = struct.unpack("<H", f[p:p + 2])[0]
                        name = f[p + 2:p + 2 + nl].decode("utf-16-le").strip("\0")
                        vl = struct.unpack("<H", f[p + 4 + nl:p + 6 + nl])[0]
                        sites.append((name + " name length", p, 2, "le", at + n))
                        sites.append((name + " value length", p + 4 + nl, 2, "le", at + n))
                        p += 6 + nl + vl
            elif guid == ASF_EXTENSION:
                sites.append(("header extension size", at + 16, 8, "le", None))
                objects(body + 22, at + n, "extension ")
            at += n

    objects(30, hsize, "")
    return sites


def vorbis_comment_sites(f):
    """The comment packet's lengths, in a file whose comment packet is on the second page alone."""
    p2 = f.index(b"OggS", 4)
    segs = f[p2 + 26]
    at = p2 + 27 + segs + 7  # after "\x03vorbis"
    sites = [("vendor length", at, 4, "le", None)]
    vl = struct.unpack("<I", f[at:at + 4])[0]
    at += 4 + vl
    count = struct.unpack("<I", f[at:at + 4])[0]
    sites.append(("comment count", at, 4, "le", None))
    at += 4
    for _ in range(count):
        n = struct.unpack("<I", f[at:at + 4])[0]
        name = f[at + 4:at + 4 + n].split(b"=")[0].decode()
        sites.append((name + " comment length", at, 4, "le", None))
        at += 4 + n
    return sites


def fix_ogg_crcs(f):
    f = bytearray(f)
    at = 0
    while True:
        at = f.find(b"OggS", at)
        if at < 0 or at + 27 > len(f):
            return bytes(f)
        segs = f[at + 26]
        n = 27 + segs + sum(f[at + 27:at + 27 + segs])
        page = bytearray(f[at:at + n])
        page[22:26] = b"\0\0\0\0"
        f[at + 22:at + 26] = struct.pack("<I", ogg_crc(page))
        at += 4


def riff_sites(f):
    sites = [("RIFF size", 4, 4, "le", None)]
    at = 12
    while at + 8 <= len(f):
        cid, n = f[at:at + 4], struct.unpack("<I", f[at + 4:at + 8])[0]
        if cid == b"LIST" and f[at + 8:at + 12] == b"INFO":
            sites.append(("LIST size", at + 4, 4, "le", None))
            p = at + 12
            while p + 8 <= at + 8 + n:
                en = struct.unpack("<I", f[p + 4:p + 8])[0]
                sites.append((f[p:p + 4].decode() + " size", p + 4, 4, "le", at + 8 + n))
                p += 8 + en + (en & 1)
        elif cid in (b"bext", b"id3 "):
            sites.append((cid.decode().strip() + " chunk size", at + 4, 4, "le", None))
            if cid == b"id3 ":
                sites += [(l, o + at + 8 - 0, w, k, e) for l, o, w, k, e in id3v2_sites(f[at + 8:at + 8 + n], 0)]
        at += 8 + n + (n & 1)
    return sites


def damaged(f, site, how):
    label, at, width, kind, end = site
    raw = f[at:at + width]
    value = (unsyncsafe(raw) if kind == "ss" else int.from_bytes(raw, "big" if kind == "be" else "little"))
    top = (1 << (7 * width if kind == "ss" else 8 * width)) - 1
    new = {"0": 0, "-1": max(value - 1, 0), "+1": min(value + 1, top), "ones": None,
           "left": (end - at - width) if end else None}[how]
    if how == "left" and new is None:
        return None
    if how == "ones":
        b = b"\xFF" * width
    elif kind == "ss":
        b = syncsafe(new)
    else:
        b = (new & top).to_bytes(width, "big" if kind == "be" else "little")
    if b == raw:
        return None
    return f[:at] + b + f[at + width:]


# ---- the layouts ----

def layouts(d):
    mp3 = open(os.path.join(d, "bare.mp3"), "rb").read()
    ogg = open(os.path.join(d, "bare.ogg"), "rb").read()
    wma = open(os.path.join(d, "bare.wma"), "rb").read()
    out = []
    for name, tag in [("id3v22", id3v22()), ("id3v23", mutagen_id3(3)), ("id3v24", mutagen_id3(4)),
                      ("id3v23-unsync", id3v23_unsync()), ("id3v23-extended", id3v23_extended()),
                      ("id3v24-footer", id3v24_footer())]:
        out.append((name, ".mp3", tag + mp3, id3v2_sites(tag, 0), (0, len(tag)), "start"))
    v1 = id3v1()
    out.append(("id3v1", ".mp3", mp3 + v1, [], (len(mp3), len(mp3) + 128), "end"))
    for version in (2000, 1000):
        tag = ape(version)
        out.append(("apev%d" % (version // 1000), ".mp3", mp3 + tag, ape_sites(tag, len(mp3)), (len(mp3), len(mp3) + len(tag)), "end"))
    f = io.BytesIO(wma)
    a = asf.ASF(f)
    a["Title"] = "Orig Title"
    a["Author"] = "Orig Artist"
    a["Description"] = "Orig comment"
    a["WM/AlbumTitle"] = "Orig Album"
    a["WM/Year"] = "2004"
    a["WM/Genre"] = "Pop"
    a["WM/TrackNumber"] = "4"
    a["MyField"] = "My value"
    a["WM/Picture"] = [asf.ASFByteArrayAttribute(b"\x03" + struct.pack("<I", len(PICTURE)) +
                                                 "image/jpeg\0".encode("utf-16-le") + "\0".encode("utf-16-le") + PICTURE)]
    a["BigField"] = BIG
    f.seek(0)
    a.save(f)
    w = f.getvalue()
    out.append(("asf", ".wma", w, asf_sites(w), None, None))
    f = io.BytesIO(ogg)
    o = oggvorbis.OggVorbis(f)
    for k, v in [("title", "Orig Title"), ("artist", "Orig Artist"), ("album", "Orig Album"), ("date", "2005"),
                 ("genre", "Folk"), ("comment", "Orig comment"), ("tracknumber", "5"), ("myfield", "My value")]:
        o[k] = v
    pic = Picture()
    pic.type, pic.mime, pic.desc, pic.data = 3, "image/jpeg", "Cover", PICTURE
    import base64
    o["metadata_block_picture"] = base64.b64encode(pic.write()).decode()
    f.seek(0)
    o.save(f)
    g = f.getvalue()
    out.append(("vorbis", ".ogg", g, vorbis_comment_sites(g), None, None))
    w = wav({"after": info_list()})
    out.append(("riff-info", ".wav", w, riff_sites(w), None, None))
    w = wav({"before": bext()})
    out.append(("bext", ".wav", w, riff_sites(w), None, None))
    t = id3.ID3()
    t.add(id3.TIT2(encoding=3, text="Orig Title"))
    t.add(id3.TPE1(encoding=3, text="Orig Artist"))
    t.add(id3.TALB(encoding=3, text="Orig Album"))
    t.add(id3.TXXX(encoding=3, desc="MyKey", text="My value"))
    t.add(id3.APIC(encoding=3, mime="image/jpeg", type=3, desc="Cover", data=PICTURE))
    tb = io.BytesIO()
    t.save(tb, v2_version=3, padding=lambda info: 16)
    w = wav({"after": riff_chunk(b"id3 ", tb.getvalue())})
    out.append(("wav-id3", ".wav", w, riff_sites(w), None, None))
    # Well-formed alone: no damage is made of these.
    out.append(("id3v24-zlib", ".mp3", compressed_id3(4) + mp3, [], None, None))
    out.append(("id3v23-zlib", ".mp3", compressed_id3(3) + mp3, [], None, None))
    out.append(("id3v23-mime-unended", ".mp3", mime_unended() + mp3, [], None, None))
    out.append(("id3v24-chapters", ".mp3", chapters_id3() + mp3, [], None, None))
    out.append(("lyrics3", ".mp3", mutagen_id3(3) + mp3 + lyrics3() + id3v1(), [], None, None))
    # Tags that disagree: each is written from what the dialog shows.
    out.append(("id3-ape-v1", ".mp3", mutagen_id3(3) + mp3 + ape(2000) + id3v1(), [], None, None))
    info = riff_chunk(b"LIST", b"INFO" + riff_chunk(b"INAM", b"Info Title\0") + riff_chunk(b"IART", b"Info Artist\0"))
    w = wav({"after": info + riff_chunk(b"id3 ", tb.getvalue())})
    out.append(("wav-info-id3", ".wav", w, [], None, None))
    out.append(("vorbis-nameless", ".ogg", nameless_vorbis(ogg), [], None, None))
    return out + written_by_writers(d)


# The sizes of a tag's units (frames, items, INFO entries, comments): where
# another unit follows the one damaged, it tells where that one ends.
UNIT = re.compile(r".+ (frame size|item size|comment length)|I[A-Z0-9]{3} (size)")


def followed(sites):
    """The labels of the unit sizes of sites that another unit of theirs follows."""
    kind = lambda label: (lambda m: m and (m.group(1) or m.group(2)))(UNIT.fullmatch(label))
    return {a[0] for a, b in zip(sites, sites[1:]) if kind(a[0]) and kind(a[0]) == kind(b[0])}


def padded_alike(f, g, site):
    """Whether an INFO entry's size damaged at site (of f, into g) takes the
    same bytes with its pad byte as the size it had: an odd size one short of
    an even one, its terminator the pad. The entry is then well-formed, and
    nothing is wrong to tell."""
    label, at = site[0], site[1]
    if not re.fullmatch(r"I[A-Z0-9]{3} size", label):
        return False
    was, now = (int.from_bytes(x[at:at + 4], "little") for x in (f, g))
    return was + (was & 1) == now + (now & 1)


def make(d):
    folder = os.path.join(d, "cases")
    os.makedirs(folder, exist_ok=True)
    lines = []
    only = os.environ.get("SONVELT_TAG_LAYOUTS")
    for name, ext, f, sites, span, where in layouts(d):
        if only and not re.fullmatch(only, name):
            continue
        cases = [(name + "-whole", f, "none", 0)]
        inside, told_whole = followed(sites), set()
        # Every field and every change of it, as many as a layout's share of
        # the run allows: a seeded choice of them where there are more.
        seed = sum(map(ord, name))
        pairs = [(site, how) for site in sites for how in ("0", "-1", "+1", "left", "ones")]
        if len(pairs) > PER_LAYOUT:
            pairs = sorted(random.Random(seed).sample(pairs, PER_LAYOUT), key=pairs.index)
        for site, how in pairs:
            g = damaged(f, site, how)
            if g is not None:
                if ext == ".ogg":
                    g = fix_ogg_crcs(g)
                case = "%s-%s-%s" % (name, site[0].replace(" ", "_").replace("/", "_"), how)
                cases.append((case, g, site[0], seed))
                if site[0] in inside and not padded_alike(f, g, site):
                    told_whole.add(case)
        if span:
            a, b = span
            tag = f[a:b]
            seed = random.Random(len(cases) * 31 + len(name))
            cut = seed.randrange(4, len(tag) - 1)
            # Cut: the tag's bytes stop short (the audio after it where it comes first).
            cases.append((name + "-cut", f[:a] + tag[:cut] + f[b:] if where == "start" else f[:a + cut], "tag cut at %d" % cut, cut))
            cases.append((name + "-doubled", f[:b] + tag + f[b:], "tag doubled", 0))
            other = (f[:a] + f[b:] + tag) if where == "start" else (tag + f[:a] + f[b:])
            cases.append((name + "-other-end", other, "tag at the other end", 0))
        for case, g, field, seed in cases:
            fname = case + ext
            open(os.path.join(folder, fname), "wb").write(g)
            lines.append("%s\t%s\t%s\t%s\t%s\t%s\t%d\n" % (case, fname, ext, field, seed, name, case in told_whole))
    open(os.path.join(d, "cases.tsv"), "w").writelines(lines)
    if only:
        print("only the layouts matching %r were made" % only)


# ---- reading back ----

def common(path):
    """Each field by a common name, its values as lists of texts; raises on a
    file the reader refuses."""
    ext = os.path.splitext(path)[1].lower()
    out = {}

    def put(k, v):
        if v not in (None, "", []):
            out.setdefault(k, []).extend(v if isinstance(v, list) else [v])

    if ext == ".mp3":
        try:
            t = id3.ID3(path)
        except id3.ID3NoHeaderError:
            t = None
        if t is not None:
            id3_fields(t, put)
        try:
            a = apev2.APEv2(path)
        except apev2.APENoHeaderError:
            a = None
        if a is not None:
            for k, v in a.items():
                kk = k.lower()
                name = {"year": "date", "track": "track"}.get(kk, kk)
                if kk.startswith("cover art"):
                    put("picture", digest(v.value.split(b"\0", 1)[1]))
                elif name in ("title", "artist", "album", "date", "genre", "comment", "track"):
                    put("ape:" + name, str(v))
                else:
                    put("ape:user:" + kk, str(v))
        with open(path, "rb") as f:
            data = f.read()
        v1 = data[-128:]
        if v1[:3] == b"TAG":
            put("v1:title", v1[3:33].split(b"\0")[0].decode("latin-1").rstrip())
        put("own:lyrics3", lyrics3_fields(data))
    elif ext == ".ogg":
        o = oggvorbis.OggVorbis(path)
        for k, v in (o.tags or {}).items():
            k = k.lower()
            if k == "metadata_block_picture":
                import base64
                for x in v:
                    put("picture", digest(Picture(base64.b64decode(x)).data))
            elif k in ("title", "artist", "album", "genre", "comment", "date"):
                put(k, v)
            elif k == "description":
                put("comment", v)
            elif k == "tracknumber":
                put("track", v)
            elif re.fullmatch(r"unknown\d+", k):
                put("own:nameless", v)  # a comment without '=', which mutagen names so
            else:
                put("user:" + k, v)
    elif ext == ".wma":
        a = asf.ASF(path)
        names = {"title": "title", "author": "artist", "description": "comment", "wm/albumtitle": "album",
                 "wm/year": "date", "wm/genre": "genre", "wm/tracknumber": "track"}
        # Some writers keep the year as "date" (ffmpeg's), and a field both in
        # the content description and among the other attributes: one value.
        if not any(k.lower() == "wm/year" for k in a.tags.keys()):
            names["date"] = "date"
        for k, vs in a.tags.items():
            kk = k.lower()
            for v in vs:
                if kk == "wm/picture":
                    raw = v.value
                    n = struct.unpack("<I", raw[1:5])[0]
                    put("picture", digest(raw[len(raw) - n:]))
                elif kk in names:
                    if str(v.value) not in out.get(names[kk], []):
                        put(names[kk], str(v.value))
                elif kk in TECHNICAL:
                    continue
                else:
                    put("user:" + kk, str(v.value) if v.TYPE != 1 else v.value.hex())
    elif ext == ".wav":
        wav_fields(path, put)
    return {k: [str(x) for x in v] for k, v in out.items()}


TECHNICAL = {"wmfsdkversion", "wmfsdkneeded", "isvbr", "devicecconformancetemplate", "wm/encodingsettings",
             "wm/encodingtime", "wm/toolname", "wm/toolversion", "wm/mediaprimaryclassid", "wm/genreid", "wm/track",
             "devicecconformancetemplate", "deviceconformancetemplate"}


def digest(data):
    import hashlib
    return "%d bytes %s" % (len(data), hashlib.md5(data).hexdigest()[:8])


# What mutagen reads otherwise than the file holds, by layout: the picture of
# a MIME type without its end, which mutagen takes for the picture's start.
TRUTH = {"id3v23-mime-unended": {"picture": [digest(PICTURE)]}}


def id3_fields(t, put, prefix=""):
    for frame in t.values():
        fid = frame.FrameID
        if fid == "TIT2":
            put(prefix + "title", list(frame.text))
        elif fid == "TPE1":
            put(prefix + "artist", list(frame.text))
        elif fid == "TALB":
            put(prefix + "album", list(frame.text))
        elif fid in ("TDRC", "TYER"):
            put(prefix + "date", [str(x) for x in frame.text])
        elif fid == "TCON":
            put(prefix + "genre", list(frame.genres))
        elif fid == "COMM":
            if frame.desc == "" or (frame.desc == "ID3v1 Comment" and "COMM::eng" not in t and "COMM::XXX" not in t):
                put(prefix + "comment", list(frame.text))
            else:
                put(prefix + "user:comm:" + frame.desc.lower(), list(frame.text))
        elif fid == "TRCK":
            put(prefix + "track", list(frame.text))
        elif fid == "TXXX":
            # A user text described "comment" is the comment where no comment frame is (as ffmpeg writes one).
            comment = frame.desc.lower() in ("", "comment") and not t.getall("COMM")
            put(prefix + ("comment" if comment else "user:" + frame.desc.lower()), list(frame.text))
        elif fid == "APIC":
            put(prefix + "picture", digest(frame.data))
        elif fid == "PRIV":
            put(prefix + "own:priv", frame.owner + ":" + frame.data.hex())
        elif fid not in ("TLEN", "TSSE", "TENC"):
            put(prefix + "own:" + frame.HashKey, str(frame))


def wav_fields(path, put):
    data = open(path, "rb").read()
    at = 12
    names = {b"INAM": "title", b"IART": "artist", b"IPRD": "album", b"ICRD": "date", b"IGNR": "genre",
             b"ICMT": "comment", b"ITRK": "track"}
    # The entries INFO keeps fields of other formats in, by those fields' names.
    names.update({i: "user:" + n for i, n in [(b"ICOP", "copyright"), (b"IENG", "engineer"), (b"ITCH", "encodedby"),
                                               (b"ISFT", "encoder"), (b"ILNG", "language"), (b"IKEY", "keywords"),
                                               (b"ISBJ", "subject"), (b"ISRC", "source")]})
    id3tag = None
    have = set()
    inner = put

    def put(k, v):
        have.add(k)
        inner(k, v)

    while at + 8 <= len(data):
        cid, n = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + n]
        if cid == b"LIST" and body[:4] == b"INFO":
            p = 4
            while p + 8 <= len(body) and body[p:p + 1] == b"I" and body[p + 1:p + 4].isalnum() and body[p + 1:p + 4].isupper():
                en = struct.unpack("<I", body[p + 4:p + 8])[0]
                text = body[p + 8:p + 8 + en].split(b"\0")[0].decode("cp1252")
                put(names.get(body[p:p + 4], "info:" + body[p:p + 4].decode("latin-1")), text)
                p += 8 + en + (en & 1)
        elif cid == b"bext":
            put("bext", body[:256].split(b"\0")[0].decode("latin-1") + "|" + body[256:288].split(b"\0")[0].decode("latin-1"))
        elif cid in (b"id3 ", b"ID3 "):
            id3tag = body
        at += 8 + n + (n & 1)
    if id3tag is not None:
        f = io.BytesIO(id3tag)
        t = id3.ID3()
        t.load(f, translate=True)
        seen = {}
        id3_fields(t, lambda k, v: seen.setdefault(k, []).extend(v if isinstance(v, list) else [v]))
        # What players show of the id3 chunk where the INFO list says nothing.
        for k, v in seen.items():
            if k not in have:
                put(k, v)


def each_tag(path):
    """The shown fields of each tag a file has, apart: an MP3's ID3v2, APE and
    ID3v1 tags, a WAV file's INFO list and id3 chunk, an Ogg file's comments,
    a WMA file's attributes. An ID3v1 tag's fields are its bytes, as they are."""
    ext = os.path.splitext(path)[1].lower()
    data = open(path, "rb").read()
    tags = []
    gather = lambda into: lambda k, v: into.setdefault(k, []).extend(v if isinstance(v, list) else [v])
    if ext == ".mp3":
        try:
            v2 = {}
            id3_fields(id3.ID3(path, load_v1=False), gather(v2))
            tags.append(("ID3v2", v2))
        except id3.ID3NoHeaderError:
            pass
        try:
            a = apev2.APEv2(path)
            names = {"year": "date"}
            tags.append(("APE", {names.get(k.lower(), k.lower()): [str(v)] for k, v in a.items()}))
        except apev2.APENoHeaderError:
            pass
        v1 = data[-128:]
        if v1[:3] == b"TAG":
            text = lambda a, b: v1[a:b].split(b"\0")[0].decode("latin-1").rstrip()
            track = v1[125] == 0 and v1[126] != 0
            fields = {"title": text(3, 33), "artist": text(33, 63), "album": text(63, 93), "date": text(93, 97),
                      "comment": text(97, 125 if track else 127), "track": str(v1[126]) if track else ""}
            if v1[127] < len(id3.TCON.GENRES):
                fields["genre"] = id3.TCON.GENRES[v1[127]]
            tags.append(("ID3v1", {k: [v] for k, v in fields.items() if v}))
    elif ext == ".wav":
        at = 12
        while at + 8 <= len(data):
            cid, n = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
            if cid in (b"id3 ", b"ID3 "):
                t, rest = id3.ID3(), {}
                t.load(io.BytesIO(data[at + 8:at + 8 + n]), translate=True)
                id3_fields(t, gather(rest))
                tags.append(("id3 chunk", rest))
            elif cid == b"LIST" and data[at + 8:at + 12] == b"INFO":
                info = {}
                names = {b"INAM": "title", b"IART": "artist", b"IPRD": "album", b"ICRD": "date", b"IGNR": "genre",
                         b"ICMT": "comment", b"ITRK": "track"}
                body, p = data[at + 8:at + 8 + n], 4
                while p + 8 <= len(body):
                    en = struct.unpack("<I", body[p + 4:p + 8])[0]
                    if body[p:p + 4] in names:
                        info[names[body[p:p + 4]]] = [body[p + 8:p + 8 + en].split(b"\0")[0].decode("cp1252")]
                    p += 8 + en + (en & 1)
                tags.append(("INFO", info))
            at += 8 + n + (n & 1)
    elif ext in (".ogg", ".wma"):
        tags.append(("Vorbis comments" if ext == ".ogg" else "ASF", common(path)))
    return [(name, {k: joined(k, v) for k, v in fields.items() if k in SHOWN + ["track"]}) for name, fields in tags]


# The genres an ID3v1 tag holds by their number.
V1_GENRES = [g.lower() for g in id3.TCON.GENRES[:148]]


def held_by(tag, k, text):
    """What a tag holds of a field the dialog confirmed as text (its common
    form); None where the tag has no place for it."""
    if tag == "ID3v1":
        if k == "genre":
            return text if text in V1_GENRES else None
        width = {"date": 4, "comment": 28}.get(k, 30)
        text = text.encode("latin-1", "replace").decode("latin-1")[:width].rstrip()
    elif tag == "INFO":
        try:
            text.encode("cp1252")
        except UnicodeEncodeError:
            return None
    return text or None


def disagreeing(path, confirmed):
    """Where a tag of a written file holds a field the dialog confirmed
    (confirmed: each field's text) otherwise, or lacks it though it has a
    place for it; and where a file written with fields confirmed has no tag."""
    out = []
    tags = each_tag(path)
    if any(confirmed.values()) and not tags:
        out.append("it has no tag")
    for name, fields in tags:
        for k in SHOWN:
            want = held_by(name, k, joined(k, [confirmed.get(k, "")]))
            have = fields.get(k)
            if want is not None and have != want:
                out.append("%s %r in the %s tag, %r confirmed" % (k, have, name, want))
    return out


def norm(k, vs):
    if k.endswith("picture"):  # one picture held by two tags of a file is one
        return sorted(set(vs))
    if k.endswith("date"):
        return [v[:4] for v in vs]
    if k.endswith("genre"):
        return [v.lower() for v in vs]
    if k.endswith("track"):
        return [v.split("/")[0] for v in vs]
    return vs


def joined(k, vs):
    return "; ".join(norm(k, vs))


SHOWN = ["title", "artist", "album", "date", "genre", "comment"]


# What a save into another kind says of a file's tags it has no place for,
# by layout: the sentence, of the file read.
LEFT_SAID = {
    "id3v24-chapters": 'The chapters of "%s" have no place in a WMA file: they are in that file alone, as they were.',
    "lyrics3": 'The Lyrics3 tag of "%s" holds fields beside its lyrics that only such a tag has a place for: they are '
               'in that file alone, as they were.',
    "vorbis-nameless": 'A Vorbis comment of "%s" has no field\'s name, and so no place in another kind of tag: it is in '
                       'that file alone, as it was.'}
# (A tag whose size alone was mended was read whole, and says so.)
DAMAGE_SAID = re.compile(r'The (.+?) tag of "(.+?)" is damaged: (.+); (?:what could not be read is '
                         r'(kept as it was|in that file alone, as it was)|all of it was read)\.')
# What the audio's reader says of a file whose container (an Ogg stream's
# comment header among it) is damaged.
AUDIO_SAID = re.compile(r'The file "(.+?)" (is damaged|holds more audio than its header gives): .+ The audio that '
                        r'is there has been (opened|converted)\.', re.S)
# Damage whose loss the readers of these tags do not yet tell of (none now).
# What each road loses of these rows is not yet said. A row of which nothing
# is lost unsaid any more fails until it leaves the list.
# Each row: the layout, the field and the change of it ("0", "-1", "+1",
# "left", "ones").
UNSAID = []
DAMAGE_HEADING = "Some files are damaged; what they hold was converted:"
LEFT_HEADING = "Some files have tags that the format written has no place for:"


def told(said, whole, layout, source, kind, same_kind, lost, mended=(), writes=True, read=False, seen=False):
    """What is wrong with what a road said of the file it read (source) and
    wrote (of kind; writes: it writes the file's tags anew): of a well-formed
    file nothing but what the save leaves in it alone; of a damaged one, where
    it lost anything (lost), the sentence that names its damaged tag and where
    what could not be read is, or the audio reader's of its damaged container;
    where it lost nothing and a unit's size is wrong that another unit follows
    (read), the sentence that names it and says that all of it was read; where
    it wrote a field otherwise than the reader reads it (mended), or the reader
    reads it otherwise than the undamaged file (seen), one of the two; nothing
    else. A road that writes no tag says nothing of a damaged one."""
    left = LEFT_SAID[layout] % source if kind in LEFT_BEHIND.get(layout, ()) else None
    wrong, damage, named = [], [], False
    for text in said:
        heading, _, text = text.rpartition("\x1e")
        for sentence in text.split("\r\n\r\n"):
            m, a = DAMAGE_SAID.fullmatch(sentence), AUDIO_SAID.fullmatch(sentence)
            if m and not whole and writes and m.group(2) == source and heading in ("", DAMAGE_HEADING):
                damage.append(m)
            elif a and not whole and a.group(1) == source and heading in ("", DAMAGE_HEADING):
                named |= a.group(2) == "is damaged"
            elif sentence == left and heading in ("", LEFT_HEADING):
                left = None
            else:
                wrong.append(sentence)
    if left:
        wrong.append("nothing of what it leaves behind")
    if whole or not writes:
        return wrong
    if lost and not damage and not named:
        wrong.append("nothing of the damage, though it loses %s" % lost)
    elif mended and not damage and not named:
        wrong.append("nothing of the damage, though it writes %s otherwise than the reader reads it" % list(mended))
    elif read and not lost and not any(not m.group(4) for m in damage):
        wrong.append("not that all of it was read, though another unit tells where the damaged one ends and it "
                     "loses nothing")
    elif seen and not damage and not named:
        wrong.append("nothing of the damage, though the reader reads it otherwise than the undamaged file")
    want = "kept as it was" if same_kind else "in that file alone, as it was"
    wrong += ["that what could not be read is %s" % m.group(4) for m in damage if m.group(4) and m.group(4) != want]
    if lost and damage and not named and not any(m.group(4) for m in damage):
        wrong.append("that all of it was read, though it loses %s" % lost)
    if read and not lost and any(m.group(4) for m in damage):
        wrong.append("that what could not be read is kept, though another unit tells where the damaged one ends and "
                     "it loses nothing")
    return wrong


def missing(k, vs, got, same_kind, shown, truth, orig):
    """How a file written holds field k of the file read (its values vs)
    otherwise than it may; None where it holds it as it may. It may hold what
    the undamaged file holds too (orig)."""
    if k.endswith("title") or k.startswith("v1:"):
        return None
    if not same_kind and (k.startswith("own:") or k.startswith("ape:") or k == "bext"):
        return None
    want = {joined(k, vs)} | ({joined(k, orig[k])} if k in orig else set())
    want |= {joined(k, truth[k])} if k in truth else set()
    # Each tag is written from the fields the dialog showed (the ID3v1 tag's
    # comment, which mutagen reads as a comment of its own, too).
    if k.startswith("ape:") and k[4:] in SHOWN:
        want.add(norm(k, [shown.get(k[4:], "")])[0])
    if k == "user:comm:id3v1 comment":
        want.add(shown.get("comment", "")[:28])
    have = got.get(k)
    if not same_kind and have is None and k.startswith("user:comm:"):
        return None
    if have is None or joined(k, have) not in want:
        return "holds %s %r where the file read holds %r" % (k, have, sorted(want))
    return None


def decodes(path):
    """The frames of audio ffmpeg decodes of the file (0 where it decodes none)."""
    run = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-f", "s16le",
                          "-"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return len(run.stdout) // 2


def check(d):
    folder = os.path.join(d, "cases")
    cases = {}
    for line in open(os.path.join(d, "cases.tsv")):
        case, fname, ext, field, seed, layout, inside = line.rstrip("\n").split("\t")
        cases[case] = (fname, ext, field, seed, layout, inside == "1")
    failures = []
    read = {}

    def reading(path):
        if path not in read:
            try:
                read[path] = common(path)
            except Exception as e:  # noqa: the reader's refusal is what is checked
                read[path] = e
        return read[path]

    results, still = {}, set()
    for line in open(os.path.join(d, "results.jsonl"), encoding="utf-8", errors="replace"):
        r = json.loads(line)
        results[r["case"]] = r
    for case, r in results.items():
        fname, ext, field, seed, layout, inside = cases[case]
        say = lambda what: failures.append("%s (field %s, seed %s): %s" % (case, field, seed, what))
        before = reading(os.path.join(folder, fname))
        orig = reading(os.path.join(folder, cases[layout + "-whole"][0]))
        whole = case == layout + "-whole"
        if isinstance(orig, Exception):
            say("the reader refuses the undamaged fixture: %s" % orig)
            continue
        # The reader reads the damaged file otherwise than the undamaged: its
        # damage is there to be told. (Of one it refuses, it tells nothing.)
        # (A broadcast extension is no tag: its chunk is carried, its size
        # mended by the chunks' walk, as this script's walker does not.)
        unbext = lambda tags: {k: v for k, v in tags.items() if k != "bext"}
        seen = not whole and not isinstance(before, Exception) and unbext(before) != unbext(orig)
        if isinstance(before, Exception):
            before = {}
        # A road that went wrong is a failed case, whatever the others wrote.
        for what in r.get("failed", []):
            say("a road failed: %s" % what)
        if "refused" in r:
            # Sonvelt refuses only a file of no audio that another decoder
            # decodes (whatever is wrong with its tags); the batch then
            # converts nothing.
            decoded = decodes(os.path.join(folder, fname))
            if decoded:
                say("Sonvelt refuses a file of which ffmpeg decodes %d frames: %s" % (decoded, r["refused"]))
            if "batch" in r:
                say("the batch converts a file that Open refuses")
            continue
        if "batch failed" in r:
            say("the batch does not convert it: %s" % (" | ".join(r["batch failed"]) or "without a word"))
        shown = r.get("shown")
        if shown is None:
            continue
        truth = TRUTH.get(layout, {})
        for k in SHOWN:
            # An MP3's APE tag gives what its ID3 tags lack.
            reads = lambda tags: tags.get(k, tags.get("ape:" + k))
            # A well-formed file shows exactly what the reader reads, nothing
            # where it reads nothing; a damaged one what the reader reads or,
            # of a field it reads nothing of, nothing or what the field's own
            # bytes hold (those of the undamaged file: a size's damage leaves
            # them as they were).
            ok = ({joined(k, reads(before))} if reads(before) is not None else {""})
            ok |= {joined(k, reads(orig))} if reads(orig) is not None and not whole else set()
            ok |= {joined(k, truth[k])} if k in truth else set()
            if norm(k, [shown.get(k, "")])[0] not in ok:
                say("shows %s %r where the reader reads %r" % (k, shown.get(k, ""), sorted(ok)))
        own = next((w[2] for w in r["written"] if w[0] == "ctrl-s"), None)
        # Opening says nothing of a well-formed file, nor of a damaged tag,
        # which it does not write.
        for what in told(r["said"], whole, layout, own, ext, True, None, writes=False):
            say("opening it says %s" % what)
        # What the dialog shows otherwise than of the undamaged file is lost.
        shown_whole = results.get(layout + "-whole", {}).get("shown", {})
        lost_shown = [k for k in SHOWN if not whole and norm(k, [shown.get(k, "")]) != norm(k, [shown_whole.get(k, "")])]
        # A tag cut or moved where no reader looks for it leaves nothing to tell of.
        vanished = (field.startswith("tag cut") or field == "tag at the other end") and not any(
            k in before or "ape:" + k in before for k in SHOWN)
        how = case[len(layout) + len(field) + 2:]
        listed = lambda row: re.fullmatch(row[0], layout) and re.fullmatch(row[1], field) and re.fullmatch(row[2], how)
        unsaid = any(listed(row) for row in UNSAID)
        silent, tells = [], {}
        written = r["written"] + ([r["batch"]] if "batch" in r else [])
        for road, path, source, said in written:
            kind = os.path.splitext(path)[1].lower()
            same_kind = kind == ext
            got = reading(path)
            if isinstance(got, Exception):
                say("%s writes %s, which the reader refuses: %s" % (road, os.path.basename(path), got))
                continue
            # Each road that reads the damaged tag tells the same of it.
            tells[road + " to " + os.path.basename(path)] = sorted(
                (m.group(1), m.group(3)) for text in (r["said"] if road == "ctrl-s" else []) + said
                for m in DAMAGE_SAID.finditer(text.rpartition("\x1e")[2]))
            lost = [] if vanished else lost_shown + [k for k, vs in orig.items() if missing(k, vs, got, same_kind, shown, truth, {})]
            # A picture written otherwise than the reader reads it (the zeros
            # a damaged size gave it left out) is mended damage, which is told.
            mended = [k for k in ("picture",) if k in before and k in got and norm(k, got[k]) != norm(k, before[k])]
            for what in told((r["said"] if road == "ctrl-s" else []) + said, whole, layout, source, kind, same_kind,
                             lost, mended, read=inside, seen=seen and not vanished and field != "tag doubled"):
                if unsaid and what.startswith("nothing of the damage"):
                    silent.append(road)
                else:
                    say("%s to %s says %s" % (road, os.path.basename(path), what))
            # Every tag of the file written holds the fields the dialog confirmed
            # (the batch's, what the dialog would have shown).
            confirmed = dict(shown, title=TYPED) if road == "ctrl-s" else shown
            for what in disagreeing(path, confirmed):
                say("%s writes %s whose tags disagree with the dialog: %s" % (road, os.path.basename(path), what))
            if road == "ctrl-s" and got.get("title", got.get("ape:title")) != [TYPED]:
                say("ctrl-s: the title typed is %r" % got.get("title", got.get("ape:title")))
            if whole:
                for k, v in CARRIED.get(layout, {}).get(kind, {}).items():
                    if got.get(k) != [v]:
                        say("%s: %s holds %s %r where the file read holds %r" % (road, os.path.basename(path), k, got.get(k), v))
            for k, vs in before.items():
                if k.endswith("title") or k.startswith("v1:"):
                    continue
                # What a cut runs through no reader can be held to.
                if field.startswith("tag cut") and k in orig and joined(k, vs) != joined(k, orig[k]):
                    continue
                if not same_kind and (k.startswith("own:") or k.startswith("ape:") or k == "bext"):
                    continue
                what = missing(k, vs, got, same_kind, shown, truth, orig)
                if what:
                    say("%s: %s %s" % (road, os.path.basename(path), what))
        if len({repr(t) for t in tells.values()}) > 1:
            say("the roads tell of its damage differently: %r" % tells)
        for row in UNSAID:
            if silent and listed(row):
                still.add(row)
    made = {cases[c][4] for c in cases}
    for row in set(UNSAID) - still:
        if not any(re.fullmatch(row[0], layout) for layout in made):
            continue
        failures.append("every road tells of the damage of %r now: take that row off UNSAID" % (row,))
    for case in sorted(set(cases) - set(results)):
        failures.append("%s: no road ran" % case)
    for f in failures:
        print(f)
    print("%d cases checked, %d failures" % (len(cases), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        sys.exit(check(sys.argv[2]))
