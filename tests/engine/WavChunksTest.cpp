// A WAV saved from a WAV keeps the chunks the writer does not make: cue points
// with their labels, notes and regions, sampler loops, and unknown chunks byte
// for byte, on their side of the data chunk and padded to even length. Points
// and loops go only where an edit has moved the audio before them (or a new
// rate every frame); a part saved keeps those inside it, moved with it, and a
// broadcast extension gives the time of its first frame at the rate written. Values
// computed from the samples go once the samples written are not the file's;
// an ID3 tag takes the new tags and leaves what it said of the old audio. The
// editor names what goes before it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/document/TAudioEditor2.h"
#include "tests/engine/EngineTestSupport.h"

// Its own namespace: the tests compile in batches, which share anonymous ones.
namespace wav_chunks_test {
namespace {

constexpr int kRate = 8000, kFrames = 8000;

void Add32(TBytes& b, uint32_t x) {
  b.insert(b.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)});
}
void AddText(TBytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

TBytes Chunk(const std::string& id, const TBytes& body) {
  TBytes c;
  AddText(c, id);
  Add32(c, uint32_t(body.size()));
  c.insert(c.end(), body.begin(), body.end());
  if (body.size() & 1) c.push_back(0);
  return c;
}

struct TCue {
  uint32_t Id, Frame;
};
TBytes CueBody(const std::vector<TCue>& cues) {
  TBytes b;
  Add32(b, uint32_t(cues.size()));
  for (const TCue& c : cues) {
    Add32(b, c.Id);
    Add32(b, c.Frame);
    AddText(b, "data");
    Add32(b, 0);
    Add32(b, 0);
    Add32(b, c.Frame);
  }
  return b;
}

TBytes Label(const char* kind, uint32_t cue, const std::string& text) {
  TBytes b;
  Add32(b, cue);
  AddText(b, text);
  b.push_back(0);
  return Chunk(kind, b);
}
TBytes Region(uint32_t cue, uint32_t frames) {
  TBytes b;
  Add32(b, cue);
  Add32(b, frames);
  AddText(b, "rgn ");
  for (int i = 0; i < 4; ++i) b.insert(b.end(), {0, 0});
  return Chunk("ltxt", b);
}
TBytes AdtlBody(const std::vector<TBytes>& entries) {
  TBytes b;
  AddText(b, "adtl");
  for (const TBytes& e : entries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

struct TLoop {
  uint32_t Id, Start, End;
};
TBytes SmplBody(const std::vector<TLoop>& loops) {
  TBytes b;
  for (uint32_t v : {0u, 0u, 1000000000u / kRate, 60u, 0u, 0u, 0u}) Add32(b, v);
  Add32(b, uint32_t(loops.size()));
  Add32(b, 2);  // sampler data of its own, after the loops
  for (const TLoop& l : loops)
    for (uint32_t v : {l.Id, 0u, l.Start, l.End, 0u, 0u}) Add32(b, v);
  b.insert(b.end(), {0xAB, 0xCD});
  return b;
}

// An ID3 tag of version 2.3 and its frames.
TBytes Id3Frame(const std::string& id, const TBytes& body) {
  TBytes f;
  AddText(f, id);
  for (int shift : {24, 16, 8, 0}) f.push_back(uint8_t(body.size() >> shift));
  f.insert(f.end(), {0, 0});
  f.insert(f.end(), body.begin(), body.end());
  return f;
}
TBytes Id3Text(const std::string& id, const std::string& text) {
  TBytes b = {0};
  AddText(b, text);
  return Id3Frame(id, b);
}
TBytes Id3Tag(const std::vector<TBytes>& frames) {
  TBytes all;
  for (const TBytes& f : frames) all.insert(all.end(), f.begin(), f.end());
  TBytes t = {'I', 'D', '3', 3, 0, 0};
  for (int shift : {21, 14, 7, 0}) t.push_back(uint8_t(all.size() >> shift & 0x7F));
  t.insert(t.end(), all.begin(), all.end());
  return t;
}

// A broadcast extension: texts, the time of the first sample (12345 frames
// after midnight at the file's rate) and a coding history.
TBytes BextBody(uint32_t timeReference) {
  TBytes b(602, 0);
  std::memcpy(b.data(), "A description", 13);
  b[338] = uint8_t(timeReference), b[339] = uint8_t(timeReference >> 8), b[340] = uint8_t(timeReference >> 16);
  b[346] = 1;
  AddText(b, "A=PCM,F=8000\r\n");
  return b;
}

// The fixture's pieces: two labelled cue points, the first opening a region
// that ends at frame 3000, a note on the second, two loops, two chunks no one
// knows, of odd length, one on each side of the data, the peak levels, a
// broadcast extension, and an ID3 tag with the title, an artist the INFO list
// lacks, the length of the audio and a frame of another program's.
const TBytes Unknown1 = {1, 2, 3}, Unknown2 = {9, 8, 7, 6, 5};
const TBytes Peak = {1, 0, 0, 0, 0x10, 0x20, 0x30, 0x40, 0, 0, 0x7C, 0x3F, 0xC7, 0, 0, 0};
const TBytes Private = Id3Frame("PRIV", {'s', 'o', 'n', 'x', 0, 1, 2});
const TBytes Id3 = Id3Tag({Id3Text("TIT2", "Tune"), Id3Text("TPE1", "Band"), Id3Text("TLEN", "1000"), Private});
// What is left of it for audio that is not the file's.
const TBytes Id3OfOtherAudio = Id3Tag({Id3Text("TIT2", "Tune"), Id3Text("TPE1", "Band"), Private});
const TCue Cue1{1, 2000}, Cue2{2, 6000};
const TLoop Loop1{7, 1000, 2999}, Loop2{8, 5000, 6999};
TBytes Label1() { return Label("labl", 1, "Mark One"); }
TBytes Region1() { return Region(1, 1000); }
TBytes Label2() { return Label("labl", 2, "Mark Two"); }
TBytes Note2() { return Label("note", 2, "Loud bit"); }

// The format chunk's body of a mono 32-bit float WAV at kRate.
TBytes FloatFormat() {
  TBytes fmt;
  for (uint32_t v : {3u | 1u << 16, uint32_t(kRate), uint32_t(kRate * 4), 4u | 32u << 16}) Add32(fmt, v);
  return fmt;
}
// The body of an INFO list of the title "Tune".
TBytes TitleInfo() {
  TBytes info;
  AddText(info, "INFO");
  const TBytes title = Chunk("INAM", {'T', 'u', 'n', 'e', 0});
  info.insert(info.end(), title.begin(), title.end());
  return info;
}
// A RIFF/WAVE file of the chunks, in their order.
TBytes Wave(const std::vector<TBytes>& chunks) {
  TBytes body;
  AddText(body, "WAVE");
  for (const TBytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  TBytes wav;
  AddText(wav, "RIFF");
  Add32(wav, uint32_t(body.size()));
  wav.insert(wav.end(), body.begin(), body.end());
  return wav;
}

// A mono 32-bit float WAV with a stale fact chunk, the chunks above and a title.
TBytes SourceWav() {
  TBytes data;
  for (int i = 0; i < kFrames; ++i) {
    float v = float(i % 100) / 200.0f;
    uint8_t p[4];
    std::memcpy(p, &v, 4);
    data.insert(data.end(), p, p + 4);
  }
  return Wave({Chunk("fmt ", FloatFormat()), Chunk("fact", {1, 0, 0, 0}), Chunk("bext", BextBody(12345)),
               Chunk("cue ", CueBody({Cue1, Cue2})), Chunk("LIST", AdtlBody({Label1(), Region1(), Label2(), Note2()})),
               Chunk("sonx", Unknown1), Chunk("PEAK", Peak), Chunk("data", data),
               Chunk("smpl", SmplBody({Loop1, Loop2})), Chunk("id3 ", Id3), Chunk("xtra", Unknown2),
               Chunk("LIST", TitleInfo())});
}

struct TFound {
  std::string Id;
  TBytes Body;
  bool operator==(const TFound&) const = default;
};
void PrintTo(const TFound& f, std::ostream* os) { *os << "'" << f.Id << "' of " << f.Body.size() << " bytes"; }
uint32_t U32(const TBytes& b, size_t at) {
  return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
}

// Every chunk of a written file, walked strictly: the RIFF size is the file's,
// every chunk lies inside it with a zero padding byte after an odd body.
std::vector<TFound> ChunksOf(const TBytes& wav) {
  std::vector<TFound> found;
  EXPECT_GE(wav.size(), 12u);
  EXPECT_EQ(0, std::memcmp(wav.data(), "RIFF", 4));
  EXPECT_EQ(U32(wav, 4), wav.size() - 8);
  size_t p = 12;
  while (p + 8 <= wav.size()) {
    const uint32_t n = U32(wav, p + 4);
    EXPECT_LE(p + 8 + n + (n & 1), wav.size()) << "chunk at " << p;
    if (p + 8 + n + (n & 1) > wav.size()) break;
    if (n & 1) {
      EXPECT_EQ(0, wav[p + 8 + n]);
    }
    found.push_back({std::string(reinterpret_cast<const char*>(&wav[p]), 4), TBytes(&wav[p + 8], &wav[p + 8 + n])});
    p += 8 + n + (n & 1);
  }
  EXPECT_EQ(p, wav.size());
  return found;
}

// The chunks of a written file beside its format, fact, data and INFO list,
// which are checked against the written audio on the way (frames, when known,
// of bytesPerFrame; a float file's fact chunk counts them).
std::vector<TFound> CarriedChunks(const std::string& path, int frames, int bytesPerFrame = 4) {
  std::vector<TFound> carried;
  int datas = 0, facts = 0, infos = 0;
  size_t dataBytes = 0;
  uint32_t factFrames = 0;
  for (const TFound& c : ChunksOf(ReadBytes(path))) {
    if (c.Id == "fmt ") continue;
    if (c.Id == "data") {
      ++datas;
      dataBytes = c.Body.size();
    } else if (c.Id == "fact") {
      ++facts;
      factFrames = U32(c.Body, 0);
    } else if (c.Id == "LIST" && std::memcmp(c.Body.data(), "INFO", 4) == 0) {
      ++infos;
    } else {
      carried.push_back({c.Id + (datas ? " after" : " before"), c.Body});
    }
  }
  EXPECT_EQ(1, datas);
  EXPECT_EQ(bytesPerFrame == 4 ? 1 : 0, facts);
  if (facts) {
    EXPECT_EQ(size_t(factFrames) * 4, dataBytes);
  }
  if (frames >= 0) {
    EXPECT_EQ(size_t(frames) * size_t(bytesPerFrame), dataBytes);
  }
  EXPECT_EQ(1, infos);
  return carried;
}

// The chunks of the fixture: a list of (id and side, body) as the written
// file holds them, in the file's order.
struct TExpected {
  std::vector<TCue> Cues = {Cue1, Cue2};
  std::vector<TBytes> Adtl = {Label1(), Region1(), Label2(), Note2()};
  bool Peak = true;
  bool Sampler = true;
  std::vector<TLoop> Loops = {Loop1, Loop2};
  TBytes Id3 = wav_chunks_test::Id3;
  uint32_t TimeReference = 12345;  // of the first frame written
  std::vector<TFound> Chunks() const {
    std::vector<TFound> found = {{"bext before", BextBody(TimeReference)}};
    if (!Cues.empty()) found.push_back({"cue  before", CueBody(Cues)});
    if (!Adtl.empty()) found.push_back({"LIST before", AdtlBody(Adtl)});
    found.push_back({"sonx before", Unknown1});
    if (Peak) found.push_back({"PEAK before", wav_chunks_test::Peak});
    if (Sampler) found.push_back({"smpl after", SmplBody(Loops)});
    if (!Id3.empty()) found.push_back({"id3  after", Id3});
    found.push_back({"xtra after", Unknown2});
    return found;
  }
};

const TExpected AllCarried;
// Audio that is not the file's: its peaks and its length go.
const TExpected OtherAudio{.Peak = false, .Id3 = Id3OfOtherAudio};
// At twice the rate, the first frame's time is twice as many frames.
const TExpected UnknownOnly{
    .Cues = {}, .Adtl = {}, .Peak = false, .Sampler = false, .Id3 = Id3OfOtherAudio, .TimeReference = 24690};
// The sampler's own settings stay true at the same rate, without their loops.
const TExpected NoPositions{.Cues = {}, .Adtl = {}, .Peak = false, .Loops = {}, .Id3 = Id3OfOtherAudio};
const TExpected FirstMarkOnly{
    .Cues = {Cue1}, .Adtl = {Label1(), Region1()}, .Peak = false, .Loops = {Loop1}, .Id3 = Id3OfOtherAudio};
// The part from frame 1000 to 4000: the first mark and loop, 1000 frames earlier.
const TExpected FirstMarkMoved{.Cues = {{1, 1000}},
                               .Adtl = {Label1(), Region1()},
                               .Peak = false,
                               .Loops = {{7, 0, 1999}},
                               .Id3 = Id3OfOtherAudio,
                               .TimeReference = 13345};
// The part from frame 1500 to 2500: the first mark without its region, and no loop.
const TExpected FirstMarkWithoutRegion{
    .Cues = {{1, 500}}, .Adtl = {Label1()}, .Peak = false, .Loops = {}, .Id3 = Id3OfOtherAudio, .TimeReference = 13845};

const std::string kPeakGoes = "the peak levels (PEAK chunk)";

// Where the fixture's first chunk of the id starts.
size_t ChunkAt(const TBytes& wav, const char* id) {
  size_t at = 12;
  while (std::memcmp(&wav[at], id, 4) != 0) at += 8 + U32(wav, at + 4) + (U32(wav, at + 4) & 1);
  return at;
}

// A damaged copy of the fixture at path opens as the fixture does, without a
// word, and a save of it (to saved) carries every chunk the fixture's does.
void OpensAsTheFixtureAndCarriesItAll(const std::string& path, const std::string& saved) {
  auto owned = Make<TAudioEditor2>();
  TAudioEditor2& e = *owned;
  const std::string fixture = saved + ".fixture.wav";
  WriteBytes(fixture, SourceWav());
  e.OpenAudioFile(fixture, 0);
  const std::vector<float> audio = AllSamples(e);
  e.OpenAudioFile(path, 0);
  EXPECT_EQ(kFrames, e.GetLength());
  EXPECT_TRUE(AllSamples(e) == audio);
  EXPECT_EQ("Tune", e.GetTitle());
  EXPECT_EQ("", e.GetOpenWarning());
  e.GetFileFormat()->SetWavFormat(kRate, 1, 32);
  EXPECT_EQ("", e.GetChunksDroppedBySave(false, 1));
  e.SaveAudioFile(saved, false, 1);
  EXPECT_EQ(AllCarried.Chunks(), CarriedChunks(saved, kFrames));
}

void Select(TAudioEditor2& e, int from, int to) {
  e.SetSelectionActive(true);
  e.SetSelStart(from);
  e.SetSelEnd(to);
}

}  // namespace

TEST(WavChunks, ASaveCarriesTheChunksThatStayTrueAndNamesTheOthers) {
  const std::string allMarks = "2 cue points (\"Mark One\", \"Mark Two\") with their labels";
  const std::string secondMark = "1 cue point (\"Mark Two\") with its label";
  const struct {
    const char* Name;
    std::function<void(TAudioEditor2&)> Edit;
    int Rate, Bits;  // written
    bool Selection;
    int Frames;  // written
    TExpected Kept;
    std::string Dropped;
    std::string Title = "Tune";
  } Cases[] = {
      {"no edit", [](TAudioEditor2&) {}, kRate, 32, false, kFrames, AllCarried, ""},
      {"cut after the last mark", [](TAudioEditor2& e) { Select(e, 7500, 7800), e.DeleteSelection(); }, kRate, 32,
       false, kFrames - 300, OtherAudio, kPeakGoes},
      {"amplify before the marks", [](TAudioEditor2& e) { Select(e, 0, 4000), e.GetEffects()->Amplify(50); }, kRate, 32,
       false, kFrames, OtherAudio, kPeakGoes},
      {"cut between the marks", [](TAudioEditor2& e) { Select(e, 3000, 3100), e.DeleteSelection(); }, kRate, 32, false,
       kFrames - 100, FirstMarkOnly, secondMark + ", 1 sampler loop and " + kPeakGoes},
      {"silence inserted at the start",
       [](TAudioEditor2& e) { e.SetSelectionActive(false), e.SetCursor(0), e.GetEffects()->InsertSilence(100); }, kRate,
       32, false, kFrames + 800, NoPositions, allMarks + ", 2 sampler loops and " + kPeakGoes},
      {"rate converted", [](TAudioEditor2& e) { e.ConvertFormat(16000, 1); }, 16000, 32, false, -1, UnknownOnly,
       allMarks + ", the sampler chunk (its loops and timing are for 8000 Hz) and " + kPeakGoes},
      {"written at another rate", [](TAudioEditor2&) {}, 16000, 32, false, -1, UnknownOnly,
       allMarks + ", the sampler chunk (its loops and timing are for 8000 Hz) and " + kPeakGoes},
      {"written in 16 bits", [](TAudioEditor2&) {}, kRate, 16, false, kFrames, OtherAudio, kPeakGoes},
      {"rate converted and undone", [](TAudioEditor2& e) { e.ConvertFormat(16000, 1), e.Undo(); }, kRate, 32, false,
       kFrames, AllCarried, ""},
      {"the selection from the start", [](TAudioEditor2& e) { Select(e, 0, 4000); }, kRate, 32, true, 4000,
       FirstMarkOnly, secondMark + ", 1 sampler loop and " + kPeakGoes},
      {"a selection further on", [](TAudioEditor2& e) { Select(e, 1000, 4000); }, kRate, 32, true, 3000, FirstMarkMoved,
       secondMark + ", 1 sampler loop and " + kPeakGoes},
      {"a selection ending inside a region", [](TAudioEditor2& e) { Select(e, 1500, 2500); }, kRate, 32, true, 1000,
       FirstMarkWithoutRegion, secondMark + ", 1 labelled region (\"Mark One\"), 2 sampler loops and " + kPeakGoes},
      {"a selection after an edit before it",
       [](TAudioEditor2& e) { Select(e, 100, 200), e.DeleteSelection(), Select(e, 900, 3900); }, kRate, 32, true, 3000,
       TExpected{.Cues = {}, .Adtl = {}, .Peak = false, .Loops = {}, .Id3 = Id3OfOtherAudio, .TimeReference = 13245},
       allMarks + ", 2 sampler loops and " + kPeakGoes},
      {"tags edited", [](TAudioEditor2& e) { e.SetTitle("New title"); }, kRate, 32, false, kFrames,
       TExpected{.Id3 =
                     Id3Tag({Id3Text("TIT2", "New title"), Id3Text("TPE1", "Band"), Id3Text("TLEN", "1000"), Private})},
       "", "New title"},
  };
  TTempFolder dir;
  const std::string source = dir.File("marked.wav");
  WriteBytes(source, SourceWav());
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto owned = Make<TAudioEditor2>();
    TAudioEditor2& e = *owned;
    e.OpenAudioFile(source, 0);
    EXPECT_EQ("Band", e.GetArtist());
    c.Edit(e);
    e.GetFileFormat()->SetWavFormat(c.Rate, 1, c.Bits);
    EXPECT_EQ(c.Dropped, e.GetChunksDroppedBySave(c.Selection, 1));
    const std::string out = dir.File("saved.wav");
    e.SaveAudioFile(out, c.Selection, 1);
    EXPECT_EQ(c.Kept.Chunks(), CarriedChunks(out, c.Frames, c.Bits / 8));
    const TAudioTags written = TWavReader(out).GetTags();
    EXPECT_EQ(c.Title, written.Title);
    EXPECT_EQ("Band", written.Artist);
  }
}

// Saved over, the document is the file it wrote: what was dropped is gone for
// good, what was kept is named when a later edit moves it. A tag rewrite and
// an MP3 save are no WAV save from the file.
TEST(WavChunks, TheSavedFileIsWhatLaterSavesCarry) {
  TTempFolder dir;
  const std::string path = dir.File("marked.wav");
  WriteBytes(path, SourceWav());
  auto owned = Make<TAudioEditor2>();
  TAudioEditor2& e = *owned;
  e.OpenAudioFile(path, 0);
  e.GetFileFormat()->SetWavFormat(kRate, 1, 32);
  Select(e, 3000, 3100);
  e.DeleteSelection();
  e.SaveAudioFile(path, false, 1);
  EXPECT_EQ(FirstMarkOnly.Chunks(), CarriedChunks(path, kFrames - 100));
  EXPECT_EQ("", e.GetChunksDroppedBySave(false, 1));
  // Back to the audio the first mark was true in: it still is.
  e.Undo();
  EXPECT_EQ("", e.GetChunksDroppedBySave(false, 1));
  e.Redo();
  e.SetSelectionActive(false);
  e.SetCursor(0);
  e.GetEffects()->InsertSilence(100);
  EXPECT_EQ("1 cue point (\"Mark One\") with its label and 1 sampler loop", e.GetChunksDroppedBySave(false, 1));
  e.Undo();

  // The tag rewrite writes the ID3 tag too: what the new tags do not hold goes.
  RewriteWavTags(path, TAudioTags{"Other", "", "", "", 0, -1, {}});
  TExpected retagged = FirstMarkOnly;
  retagged.Id3 = Id3Tag({Id3Text("TIT2", "Other"), Private});
  EXPECT_EQ(retagged.Chunks(), CarriedChunks(path, kFrames - 100));

  e.GetFileFormat()->SetMp3Cbr(kRate, 32, 1);
  EXPECT_EQ("", e.GetChunksDroppedBySave(false, 2));
  e.SaveAudioFile(dir.File("marked.mp3"), false, 2);
  e.SaveAudioFile(dir.File("after mp3.wav"), false, 1);
  EXPECT_EQ(std::vector<TFound>{}, CarriedChunks(dir.File("after mp3.wav"), kFrames - 100));
}

// A streaming writer's file: the sizes of the RIFF and of the data chunk left
// open (0xFFFFFFFF), the chunks after the audio written after it all the same.
// They end the audio: the file opens with its own frames and tags, and a save
// carries its chunks as it carries those of the whole file.
TEST(WavChunks, AStreamedFileEndsItsAudioWhereTheChunksAfterItStart) {
  TTempFolder dir;
  TBytes streamed = SourceWav();
  for (const size_t size : {size_t(4), ChunkAt(streamed, "data") + 4})
    for (int i = 0; i < 4; ++i) streamed[size + size_t(i)] = 0xFF;
  WriteBytes(dir.File("streamed.wav"), streamed);
  OpensAsTheFixtureAndCarriesItAll(dir.File("streamed.wav"), dir.File("saved.wav"));
}

// A list of labels at the end of the file whose size runs past it (a file cut
// short, or a writer that miscounted) holds the labels that are there, as such
// a chunk's tags do when the file opens: a save carries them with their points.
TEST(WavChunks, ALabelListRunningPastTheEndKeepsTheLabelsThatAreThere) {
  const TBytes labels = AdtlBody({Label1(), Label2()});
  TBytes wav = Wave({Chunk("fmt ", FloatFormat()), Chunk("LIST", TitleInfo()), Chunk("cue ", CueBody({Cue1, Cue2})),
                     Chunk("data", TBytes(size_t(kFrames) * 4, 0)), Chunk("LIST", labels)});
  // The last list's size says 40 bytes more than the file holds.
  const size_t sizeAt = wav.size() - labels.size() - 4;
  for (int i = 0; i < 4; ++i) wav[sizeAt + size_t(i)] = uint8_t((labels.size() + 40) >> (8 * i));
  TTempFolder dir;
  WriteBytes(dir.File("cut list.wav"), wav);
  auto owned = Make<TAudioEditor2>();
  TAudioEditor2& e = *owned;
  e.OpenAudioFile(dir.File("cut list.wav"), 0);
  EXPECT_EQ(kFrames, e.GetLength());
  e.GetFileFormat()->SetWavFormat(kRate, 1, 32);
  EXPECT_EQ("", e.GetChunksDroppedBySave(false, 1));
  e.SaveAudioFile(dir.File("saved.wav"), false, 1);
  EXPECT_EQ((std::vector<TFound>{{"cue  before", CueBody({Cue1, Cue2})}, {"LIST after", labels}}),
            CarriedChunks(dir.File("saved.wav"), kFrames));
}

// A broadcast extension before the audio whose size lies (none, two bytes
// short, past the end of the file) ends where the chunks after it start, as
// the file opens: the file opens without a word, and a save of the document
// and one of its tags alone carry it and every other chunk whole.
TEST(WavChunks, ABroadcastExtensionWhoseSizeLiesIsCarriedWhole) {
  TTempFolder dir;
  const TBytes whole = SourceWav();
  const size_t at = ChunkAt(whole, "bext");
  for (const uint32_t lie : {0u, U32(whole, at + 4) - 2, 0xFFFFFFFFu}) {
    SCOPED_TRACE(lie);
    TBytes damaged = whole;
    for (int i = 0; i < 4; ++i) damaged[at + 4 + size_t(i)] = uint8_t(lie >> (8 * i));
    const std::string path = dir.File("damaged.wav");
    WriteBytes(path, damaged);
    OpensAsTheFixtureAndCarriesItAll(path, dir.File("saved.wav"));
    RewriteWavTags(path, TAudioTags{"Tune", "Band", "", "", 0, -1, {}});
    EXPECT_EQ(AllCarried.Chunks(), CarriedChunks(path, kFrames));
  }
}

// The format after the audio, and between them a list of tags whose size runs
// past the end of the file: the list ends after its last entry, where the
// format starts, both as the file opens and as its chunks are read, so that a
// save carries the cue points after the format.
TEST(WavChunks, AListWhoseSizeSwallowsTheFormatAfterTheAudioEndsAtItsLastEntry) {
  TTempFolder dir;
  TBytes list = Chunk("LIST", TitleInfo());
  for (int i = 0; i < 4; ++i) list[4 + size_t(i)] = 0xF0;
  const TBytes wav = Wave({Chunk("data", TBytes(size_t(kFrames) * 4, 0)), list, Chunk("fmt ", FloatFormat()),
                           Chunk("fact", {0x40, 0x1F, 0, 0}), Chunk("cue ", CueBody({Cue1}))});
  const std::string path = dir.File("late-format.wav"), saved = dir.File("saved.wav");
  WriteBytes(path, wav);
  auto owned = Make<TAudioEditor2>();
  TAudioEditor2& e = *owned;
  e.OpenAudioFile(path, 0);
  EXPECT_EQ(kFrames, e.GetLength());
  EXPECT_EQ("Tune", e.GetTitle());
  e.GetFileFormat()->SetWavFormat(kRate, 1, 32);
  EXPECT_EQ("", e.GetChunksDroppedBySave(false, 1));
  e.SaveAudioFile(saved, false, 1);
  EXPECT_EQ((std::vector<TFound>{{"cue  after", CueBody({Cue1})}}), CarriedChunks(saved, kFrames));
}

}  // namespace wav_chunks_test
