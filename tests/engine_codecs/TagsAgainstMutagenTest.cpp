// Tags written by another writer (mutagen, on the Linux side), damaged one
// field at a time from fixed seeds, through every road Sonvelt reads and writes
// them: what the tags dialog shows of the file opened, a title typed and the
// file saved over itself (Ctrl+S), saved as each other format (Save As), and
// converted by the batch's pieces (its block reader and writer, then the tag
// copy), with what each road says. tag_damage.py makes the files and then
// holds what Sonvelt showed, said and wrote against what mutagen reads of the
// damaged file: nothing mutagen reads may be missing or different, mutagen
// must read every file written, and every tag of a file written holds what
// the dialog showed. Of a well-formed file (each layout before its damage, and
// files as lame, oggenc and ffmpeg tag them) the dialog shows exactly what
// mutagen reads, and nothing is said but what a save leaves in it alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CodecTestSupport.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/files/TAudioFile2.h"
#include "engine/files/AudioTags.h"
#include "engine/files/TAudioInformation2.h"
#include "engine/codecs/Mp3Encoder.h"
#include "engine/codecs/OggEncoder.h"
#include "engine/codecs/WmaEncoder.h"
#include "framework/OwnedObject.h"
#include "framework/Unicode.h"
#include "tests/support/LinuxTool.h"

namespace {

const char kTyped[] = "Typed title";
const std::string kFormats[] = {".mp3", ".ogg", ".wma", ".wav"};

int Code(const std::string& ext) { return ext == ".mp3" ? 2 : ext == ".ogg" ? 6 : ext == ".wma" ? 11 : 1; }

void SetOutput(IAudioEditor2FileFormat& f, const std::string& ext) {
  if (ext == ".mp3") f.SetMp3Cbr(44100, 128, 2);
  if (ext == ".ogg") f.SetOggFormat(44100, 2, 128, 0, 0, -1);
  if (ext == ".wma") f.SetWmaProfile(10);
  if (ext == ".wav") f.SetWavFormat(44100, 2, 16);
}

std::string Json(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') out += '\\', out += char(c);
    else if (c < 0x20) {
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04x", c);
      out += u;
    } else out += char(c);
  }
  return out + "\"";
}

struct TCase {
  std::string Name, File, Ext;
  bool Whole = false;  // the undamaged fixture
  int Turn = 0;        // its place in the list
};

std::vector<TCase> ReadCases(const std::string& path) {
  std::vector<TCase> cases;
  std::ifstream in(std::filesystem::path(Utf8ToWide(path)));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    TCase c;
    std::getline(fields, c.Name, '\t');
    std::getline(fields, c.File, '\t');
    std::getline(fields, c.Ext, '\t');
    c.Whole = c.Name.size() > 6 && c.Name.compare(c.Name.size() - 6, 6, "-whole") == 0;
    c.Turn = int(cases.size());
    cases.push_back(c);
  }
  return cases;
}

// The Linux side's view of a Windows path, quoted for the shell.
std::string Sh(const std::string& path) { return "'" + UnixPathOf(path) + "'"; }

// Opens a document of the file, shows what the tags dialog shows, types a new
// title and saves it over itself, then as other formats; converts the file
// with the batch's pieces. One line of what was shown and written.
std::string RunRoads(const std::string& folder, const TCase& c) {
  const std::string source = folder + "\\cases\\" + c.File;
  const std::string out = folder + "\\out\\" + c.Name;
  std::string line = "{\"case\":" + Json(c.Name);
  struct TWritten {
    std::string Road, Path, Said;
  };
  std::vector<TWritten> written;
  try {
    const std::string own = out + "-own" + c.Ext;
    WriteBytes(own, ReadBytes(source));
    auto e = MakeOwned<TAudioEditor2>(nullptr);
    e->OpenAudioFile(own, 0);
    line += ",\"said\":" + Json(e->GetOpenWarning());
    // Saved as the main window saves, with what it says of the tags first.
    auto save = [&](const std::string& road, const std::string& path, const std::string& ext) {
      const std::string said = TagDamageNotice(e->GetTags(), own, path);
      SetOutput(*e->GetFileFormat(), ext);
      e->SaveAudioFile(path, false, Code(ext));
      written.push_back({road, UnixPathOf(path), said});
    };
    // The dialog's genre: the file's own name where the list lacks it.
    const std::string genre = !e->GetGenreText().empty() ? e->GetGenreText()
                              : e->GetGenre() >= 0       ? e->GetGenreName(e->GetGenre())
                                                         : "";
    line += ",\"shown\":{\"title\":" + Json(e->GetTitle()) + ",\"artist\":" + Json(e->GetArtist()) +
            ",\"album\":" + Json(e->GetAlbum()) + ",\"date\":" + Json(e->GetYear() ? std::to_string(e->GetYear()) : "") +
            ",\"genre\":" + Json(genre) + ",\"comment\":" + Json(e->GetComment()) + "}";
    e->SetTitle(kTyped);
    save("ctrl-s", own, c.Ext);
    // Every format for each undamaged file; for a damaged copy one, in turn.
    int other = 0;
    for (const std::string& to : kFormats)
      if (to != c.Ext && (c.Whole || other++ % 3 == c.Turn % 3)) save("save-as", out + "-as" + to, to);
  } catch (const std::exception& x) {
    if (written.empty()) return line + ",\"refused\":" + Json(x.what()) + "}";
    line += ",\"failed\":" + Json(x.what());
  }
  // The batch, in the file's own format.
  const std::string batch = out + "-batch" + c.Ext;
  try {
    auto in = MakeOwned<TAudioFile2>(nullptr);
    in->OpenForReading(source);
    auto w = MakeOwned<TAudioFile2>(nullptr);
    if (c.Ext == ".mp3") w->SetMp3Cbr(44100, 128, 2);
    if (c.Ext == ".ogg") w->SetOggFormat(44100, 2, 128, 0, 0, -1);
    if (c.Ext == ".wma") w->SetWmaProfile(10);
    if (c.Ext == ".wav") w->SetWavFormat(44100, 2, 16);
    w->SetPcmFormat(in->GetPcmSampleRate(), in->GetPcmChannels());
    w->CreateForWriting(batch, Code(c.Ext));
    for (TSampleArray block; !(block = in->ReadBlock(44100)).empty();) w->WriteBlock(block);
    w->CloseFile();
    const std::string read = in->GetReadWarning();
    in->CloseFile();
    auto info = MakeOwned<TAudioInformation2>(nullptr);
    info->ReadInfo(source);
    info->WriteInfo(batch);
    const std::string notice = TagDamageNotice(info->GetTags(), source, batch);
    written.push_back({"batch", UnixPathOf(batch), read + (read.empty() || notice.empty() ? "" : " ") + notice});
  } catch (const std::exception& x) {
    line += ",\"batch failed\":" + Json(x.what());
  }
  line += ",\"written\":[";
  for (size_t i = 0; i < written.size(); ++i)
    line += (i ? "," : "") + std::string("[") + Json(written[i].Road) + "," + Json(written[i].Path) + "," +
            Json(written[i].Said) + "]";
  return line + "]}";
}

TEST(TagsAgainstMutagen, EveryDamagedFieldIsShownAndKeptOnEveryRoad) {
  TTestFolder dir;
  const std::string folder = dir.Path("damage");
  CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr);
  CreateDirectoryW(Utf8ToWide(folder + "\\out").c_str(), nullptr);
  if (const TLinuxRun r = RunLinuxScript(folder, "/usr/bin/python3 -c 'import mutagen'", 60000); !r.Ran || r.ExitCode)
    GTEST_SKIP() << "python3-mutagen is missing on the Linux side";
  // The audio the fixtures' tags are put on, a quarter of a second of it.
  const std::vector<float> tone = Tones(11025, 44100, {440, 660});
  {
    TMp3Encoder mp3(folder + "\\bare.mp3", 44100, 2, TLameSettings{}, TCodecTags{});
    mp3.Write(tone.data(), 11025);
    mp3.Finish();
    TOggEncoder ogg(folder + "\\bare.ogg", 44100, 2, TOggSettings{}, TCodecTags{});
    ogg.Write(tone.data(), 11025);
    ogg.Finish();
    TWmaEncoder wma(folder + "\\bare.wma", 44100, 2, 10, TCodecTags{});
    wma.Write(tone.data(), 11025);
    wma.Finish();
  }
  const std::string script = "'" SONVELT_TAG_DAMAGE_SCRIPT "'";
  const TLinuxRun made = RunLinuxScript(folder, "/usr/bin/python3 " + script + " make " + Sh(folder));
  ASSERT_TRUE(made.Ran && made.ExitCode == 0) << made.Output;
  const std::vector<TCase> cases = ReadCases(folder + "\\cases.tsv");
  ASSERT_GT(cases.size(), 100u);
  {
    std::ofstream results(std::filesystem::path(Utf8ToWide(folder + "\\results.jsonl")), std::ios::binary);
    for (const TCase& c : cases) results << RunRoads(folder, c) << "\n";
  }
  const TLinuxRun checked = RunLinuxScript(folder, "/usr/bin/python3 " + script + " check " + Sh(folder), 300000);
  ASSERT_TRUE(checked.Ran) << "the check did not end";
  EXPECT_EQ(checked.ExitCode, 0) << checked.Output;
  std::printf("%s", checked.Output.substr(checked.Output.rfind('\n', checked.Output.size() - 2) + 1).c_str());
}

}  // namespace
