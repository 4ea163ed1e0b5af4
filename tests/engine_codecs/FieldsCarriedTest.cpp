// Fields of an Ogg file as another writer (mutagen) tags it, carried into
// each other format by Save As and by the batch's pieces, and read back by
// that writer's reader: a DESCRIPTION beside the COMMENT keeps its place, one
// alone stays the comment, and texts beyond ASCII reach a WAV file's id3
// chunk exactly. Its INFO list holds every text in one encoding, as its
// readers take a list: the Western code page where all of them have a place
// there, UTF-8 (which ffprobe reads) where one has not.
#include <gtest/gtest.h>

#include "CodecTestSupport.h"
#include "engine/codecs/OggEncoder.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/files/TAudioFile2.h"
#include "engine/files/TAudioInformation2.h"
#include "framework/OwnedObject.h"
#include "tests/support/LinuxTool.h"

namespace {

// Encodes a short Ogg file without tags, has mutagen tag two copies of it, and takes each copy
// down two roads: the editor's Save As into MP3, WAV and WMA, and a block-by-block copy into WAV
// whose tags follow separately. The path of each file written gathers in one string, which becomes
// the argument list of a single Python script at the end. That script collects its mismatches and
// fails with the whole list, so one run shows each field lost.
TEST(FieldsCarried, ADescriptionBesideTheCommentAndAWideArtistReachEveryFormat) {
  TTestFolder dir;
  const std::string folder = dir.Path("carried");
  // The test folder's name goes beyond ASCII, so the UTF-8 path is widened for the wide call.
  CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr);
  // Asked first, so that a missing module fails with this message and not as an error inside the
  // tagging script.
  if (const TLinuxRun r = RunLinuxScript(folder, "/usr/bin/python3 -c 'import mutagen'", 60000); !r.Ran || r.ExitCode)
    FAIL() << "python3-mutagen is missing on the Linux side (the set-up installs it)";
  {
    // Half a second of stereo: 22050 frames at 44100 Hz. The block ends the encoder's life before
    // the script copies the file.
    const std::vector<float> tone = Tones(22050, 44100, {440, 660});
    // Empty tags here leave mutagen as the only source of the fields checked later.
    TOggEncoder ogg(folder + "\\bare.ogg", 44100, 2, TOggSettings{}, TCodecTags{});
    ogg.Write(tone.data(), 22050);
    ogg.Finish();
  }
  // Two Ogg files: a description beside the comment, and one alone.
  const TLinuxRun made = RunLinuxScript(folder, "cd " + QuotedUnixPath(folder) + R"( && /usr/bin/python3 - <<'EOF'
import shutil
from mutagen.oggvorbis import OggVorbis
for name, fields in (("both", {"COMMENT": "Orig comment", "DESCRIPTION": "Orig description"}),
                     ("alone", {"DESCRIPTION": "Only déscription \u263a"})):
    shutil.copy("bare.ogg", name + ".ogg")
    f = OggVorbis(name + ".ogg")
    f["TITLE"] = "Orig Title"
    f["ARTIST"] = "Ärtist Ünïcode"
    for k, v in fields.items():
        f[k] = v
    f.save()
EOF)");
  ASSERT_TRUE(made.Ran && made.ExitCode == 0) << made.Output;
  // Each path goes in quoted with a space before it. Two sources with three saves and one batch
  // file each give the script eight arguments.
  std::string written;
  for (const char* name : {"both", "alone"}) {
    const std::string source = folder + "\\" + name + ".ogg";
    auto e = MakeOwned<TAudioEditor2>(nullptr);
    e->OpenAudioFile(source, 0);
    // The escapes spell the same text as the script's in UTF-8: C3 A9 is the accented e, E2 98 BA
    // is U+263A. An escape runs on over any hex digits after it, and the s that follows A9 is
    // none, so it ends there.
    EXPECT_EQ(e->GetComment(), std::string(name) == "both" ? "Orig comment" : "Only d\xC3\xA9scription \xE2\x98\xBA");
    const struct {
      const char* Ext;
      int Code;
    } formats[] = {{".mp3", 2}, {".wav", 1}, {".wma", 11}};
    for (const auto& f : formats) {
      // The checking script picks its expectations by file name: the start "both" and the
      // extension decide which texts it looks for. A renamed output needs the script changed with
      // it.
      const std::string out = folder + "\\" + name + "-as" + f.Ext;
      // The format must be set before the save. One editor makes the three saves in turn, so the
      // later ones also show that an earlier save left its fields in place.
      if (f.Code == 2) e->GetFileFormat()->SetMp3Cbr(44100, 128, 2);
      if (f.Code == 1) e->GetFileFormat()->SetWavFormat(44100, 2, 16);
      // Profile 10 is the 44100 Hz stereo one at 128 kbit/s.
      if (f.Code == 11) e->GetFileFormat()->SetWmaProfile(10);
      e->SaveAudioFile(out, false, f.Code);
      written += " " + QuotedUnixPath(out);
    }
    // The batch, into WAV: its block reader and writer, then the tags.
    const std::string batch = folder + "\\" + name + "-batch.wav";
    // The reader is opened before the writer is set up, because the writer takes the rate and
    // channels of its incoming samples from it.
    auto in = MakeOwned<TAudioFile2>(nullptr);
    in->OpenForReading(source);
    auto w = MakeOwned<TAudioFile2>(nullptr);
    w->SetWavFormat(44100, 2, 16);
    w->SetPcmFormat(in->GetPcmSampleRate(), in->GetPcmChannels());
    w->CreateForWriting(batch, 1);
    // An empty block marks the end of the source and is not written.
    for (TSampleArray block; !(block = in->ReadBlock(44100)).empty();) w->WriteBlock(block);
    // The writer is closed before WriteInfo below opens the subject of tags, so these go to a
    // finished file.
    w->CloseFile();
    in->CloseFile();
    // The blocks carry samples alone; the fields travel through this object, read from the Ogg
    // source and written to the WAV copy.
    auto info = MakeOwned<TAudioInformation2>(nullptr);
    info->ReadInfo(source);
    info->WriteInfo(batch);
    written += " " + QuotedUnixPath(batch);
  }
  // What each reader finds in each file written.
  const TLinuxRun checked = RunLinuxScript(folder, R"(/usr/bin/python3 - )" + written + R"( <<'EOF'
import os, struct, subprocess, sys
import mutagen
bad = []
ONLY = "Only déscription \u263a"
for path in sys.argv[1:]:
    name = os.path.basename(path)
    both = name.startswith("both")
    f = mutagen.File(path)
    tags = f.tags if f is not None else None
    def say(what):
        bad.append("%s: %s" % (name, what))
    if tags is None:
        say("mutagen finds no tag")
        continue
    if name.endswith(".wma"):
        desc = [str(v) for v in tags.get("Description", [])]
        artist = [str(v) for v in tags.get("Author", [])]
        want = ["Orig comment", "Orig description"] if both else [ONLY]
        if desc != want:
            say("descriptions %r, not %r" % (desc, want))
    else:
        artist = [str(v) for v in tags.getall("TPE1")[0].text] if tags.getall("TPE1") else []
        comments = [c.text[0] for c in tags.getall("COMM") if not c.desc]
        described = [t.text[0] for t in tags.getall("TXXX") if t.desc.upper() == "DESCRIPTION"]
        if comments != (["Orig comment"] if both else [ONLY]):
            say("comments %r" % comments)
        if described != (["Orig description"] if both else []):
            say("user texts named DESCRIPTION %r" % described)
    if artist != ["Ärtist Ünïcode"]:
        say("mutagen reads the artist %r" % artist)
    if name.endswith(".wav"):
        # Every text of INFO in the one encoding, beside the id3 chunk's.
        data, at, info = open(path, "rb").read(), 12, {}
        while at + 8 <= len(data):
            cid, n = struct.unpack("<4sI", data[at:at + 8])
            if cid == b"LIST" and data[at + 8:at + 12] == b"INFO":
                p = at + 12
                while p + 8 <= at + 8 + n:
                    eid, m = struct.unpack("<4sI", data[p:p + 8])
                    info[eid] = data[p + 8:p + 8 + m].rstrip(b"\0")
                    p += 8 + m + (m & 1)
            at += 8 + n + (n & 1)
        encoding = "cp1252" if both else "utf-8"
        want = {b"INAM": "Orig Title", b"IART": "Ärtist Ünïcode", b"ICMT": "Orig comment" if both else ONLY}
        for eid, text in want.items():
            try:
                held = info.get(eid, b"").decode(encoding)
            except UnicodeDecodeError:
                held = None
            if held != text:
                say("INFO holds %s %r, not %r in %s" % (eid.decode(), info.get(eid), text, encoding))
        # ffprobe reads the list as UTF-8, in which the second file's is.
        if not both:
            probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format_tags=artist,comment", "-of",
                                    "default=nw=1", path], capture_output=True)
            shown = probe.stdout.decode("utf-8", "replace").split("\n")
            for tag, text in (("artist", "Ärtist Ünïcode"), ("comment", ONLY)):
                if "TAG:%s=%s" % (tag, text) not in shown:
                    say("ffprobe reads %s as %r" % (tag, shown))
print("\n".join(bad) if bad else "every reader reads every field")
sys.exit(1 if bad else 0)
EOF)",
                                           300000);
  // A script that did not run to its end has no result to judge, so the test stops here; otherwise
  // a nonzero exit code brings the list of mismatches as the message.
  ASSERT_TRUE(checked.Ran) << "the check did not end";
  EXPECT_EQ(checked.ExitCode, 0) << checked.Output;
}

}  // namespace
