// Tags written by another writer (mutagen, on the Linux side), damaged one
// field at a time from fixed seeds, through every road Sonvelt reads and writes
// them, in the main window as a user takes them: the file opened (what its
// boxes say), the tags dialog (what it shows; a title typed there) and Ctrl+S,
// the file opened again and saved as each other format (Save As), and every
// file converted in its own format by one run of the batch window, with what
// each road says. tag_damage.py makes the files and then holds what Sonvelt
// showed, said and wrote against what mutagen reads of the damaged file:
// nothing mutagen reads may be missing or different, mutagen must read every
// file written, every tag of a file written holds what the dialog confirmed,
// a damaged tag is told of by every road in the sentence that names it, and a
// well-formed file is told of by none but in what a save leaves in it alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/GlobalVars.h"
#include "app/dialogs/EditID3Form.h"
#include "engine/codecs/Mp3Encoder.h"
#include "engine/codecs/OggEncoder.h"
#include "engine/codecs/WmaEncoder.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/ListControls.h"
#include "framework/OwnedObject.h"
#include "framework/Unicode.h"
#include "tests/app_batch/BatchTestSupport.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/LinuxTool.h"

namespace {

const char kTyped[] = "Typed title";
const std::string kFormats[] = {".mp3", ".ogg", ".wma", ".wav"};

std::string Json(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\')
      out += '\\', out += char(c);
    else if (c < 0x20) {
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04x", c);
      out += u;
    } else
      out += char(c);
  }
  return out + "\"";
}

std::string Json(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) out += (i ? "," : "") + Json(texts[i]);
  return out + "]";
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

class TagsAgainstMutagen : public MainFixture {
protected:
  // What a road said: the main window's boxes, and the system's box of an
  // error that escaped it.
  std::vector<std::string> Said() {
    std::vector<std::string> said = Main->Questions;
    for (const std::string& t : TSystemDialogAnswers::Texts()) said.push_back(t);
    Main->Questions.clear();
    TSystemDialogAnswers::Clear();
    return said;
  }

  // Opens the file in a document of its own; false (with the box's text in
  // Refused) where the main window refuses it.
  bool OpenInMain(const std::string& path, std::string& refused) {
    FreeDocuments();
    Main->Questions.clear();
    TSystemDialogAnswers::Clear();
    TSystemDialogAnswers::AnswerBox(IDOK);
    Main->OpenNames = {path};
    Main->ActionOpenFileExecute(nullptr);
    PumpUntil([&] { return Main->GetMDIChildCount() == 1 || TSystemDialogAnswers::AllAnswered(); }, 10000);
    if (Main->GetMDIChildCount() == 1) {
      // The error box was not needed.
      TSystemDialogAnswers::Clear();
      return true;
    }
    const std::vector<std::string> texts = TSystemDialogAnswers::Texts();
    refused = texts.empty() ? "no document and no box" : texts.back();
    TSystemDialogAnswers::Clear();
    return false;
  }

  // A save of the document through the main window; the road's boxes, or
  // what went wrong in Failed.
  std::vector<std::string> SaveInMain(bool as, const std::string& path, std::string& failed) {
    Main->Questions.clear();
    if (as) Main->SaveNames.push_back(path);
    Main->FormatAnswers.push_back(true);
    try {
      if (as)
        Main->ActionSaveAsExecute(nullptr);
      else
        Main->ActionSaveFileExecute(nullptr);
      Pump();
    } catch (const std::exception& x) {
      failed = x.what();
    }
    Main->SaveNames.clear();
    Main->FormatAnswers.clear();
    if (failed.empty() && !FileExists(path)) failed = "nothing was written";
    return Said();
  }

  // One line of what the editor's roads showed, said and wrote of the case,
  // the batch's part left open.
  std::string RunEditor(const std::string& folder, const TCase& c) {
    const std::string source = folder + "\\cases\\" + c.File;
    const std::string out = folder + "\\out\\" + c.Name;
    const std::string own = out + "-own" + c.Ext;
    std::string line = "{\"case\":" + Json(c.Name);
    std::filesystem::copy_file(Utf8ToWide(source), Utf8ToWide(own));
    std::string refused;
    if (!OpenInMain(own, refused)) return line + ",\"refused\":" + Json(refused);
    line += ",\"said\":" + Json(Said());
    // What the tags dialog shows; a title typed there, confirmed with OK.
    std::map<std::string, std::string> shown;
    TModalAnswers::Add("TEditID3Form", [&](TCustomForm* f) {
      auto* d = static_cast<TEditID3Form*>(f);
      shown = {{"title", d->EditTitle->GetText()},     {"artist", d->EditArtist->GetText()},
               {"album", d->EditAlbum->GetText()},     {"date", d->EditYear->GetText()},
               {"genre", d->ComboBoxGenre->GetText()}, {"comment", d->MemoComment->GetText()}};
      d->EditTitle->SetText(kTyped);
      ClickButton(d->ButtonOK);
    });
    Main->ActionEditID3Execute(nullptr);
    const bool answered = TModalAnswers::AllAnswered();
    TModalAnswers::Clear();
    if (!answered) return line + ",\"failed\":[\"the tags dialog did not show\"]";
    line += ",\"shown\":{";
    for (auto it = shown.begin(); it != shown.end(); ++it)
      line += (it == shown.begin() ? "" : ",") + Json(it->first) + ":" + Json(it->second);
    line += "}";
    std::vector<std::string> failed;
    std::string written;
    auto wrote = [&](const std::string& road, const std::string& from, const std::string& path,
                     const std::vector<std::string>& said, const std::string& failure) {
      if (!failure.empty())
        failed.push_back(road + " to " + path + ": " + failure);
      else
        written += (written.empty() ? "" : ",") + std::string("[") + Json(road) + "," + Json(UnixPathOf(path)) + "," +
                   Json(from) + "," + Json(said) + "]";
    };
    std::string failure;
    std::vector<std::string> said = SaveInMain(false, own, failure);
    wrote("ctrl-s", own, own, said, failure);
    // Every format for each undamaged file; for a damaged copy one, in turn:
    // each from the file as it came, opened afresh.
    int other = 0;
    for (const std::string& to : kFormats) {
      if (to == c.Ext || !(c.Whole || other++ % 3 == c.Turn % 3)) continue;
      failure.clear();
      if (!OpenInMain(source, failure)) {
        failed.push_back("opening it again refuses it: " + failure);
        continue;
      }
      // What opening it says belongs to the save.
      said = Said();
      const std::string as = out + "-as" + to;
      for (const std::string& text : SaveInMain(true, as, failure)) said.push_back(text);
      wrote("save-as", source, as, said, failure);
    }
    FreeDocuments();
    if (!failed.empty()) line += ",\"failed\":" + Json(failed);
    return line + ",\"written\":[" + written + "]";
  }
};

TEST_F(TagsAgainstMutagen, EveryDamagedFieldIsShownSaidAndKeptOnEveryRoad) {
  const std::string folder = Folder + "damage";
  ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(folder + "\\out").c_str(), nullptr));
  // The set-up installs these: a missing one is a failure.
  const TLinuxRun tools = RunLinuxScript(
      folder, "/usr/bin/python3 -c 'import mutagen' && command -v lame && command -v oggenc && command -v ffmpeg",
      60000);
  ASSERT_TRUE(tools.Ran && tools.ExitCode == 0) << "python3-mutagen, lame, oggenc or ffmpeg is missing:\n"
                                                << tools.Output;
  // The audio the fixtures' tags are put on, a quarter of a second of it.
  {
    std::vector<float> tone(11025 * 2);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = float(0.25 * std::sin(double(i / 2) * (i % 2 ? 0.094 : 0.063)));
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
  ASSERT_FALSE(cases.empty());
  // A run of some layouts alone (SONVELT_TAG_LAYOUTS, which the script says
  // it was given) holds too little to stand for the whole: it says so, and
  // fails unless it was asked for by name too, outside CI.
  if (const size_t at = made.Output.find("only the layouts matching"); at != std::string::npos) {
    const std::string narrowed = made.Output.substr(at, made.Output.find('\n', at) - at);
    std::printf("%s: %zu cases\n", narrowed.c_str(), cases.size());
    const char* wanted = std::getenv("SONVELT_TAG_LAYOUTS_WANTED");
    EXPECT_TRUE(wanted && std::string(wanted) == "1" && !std::getenv("CI"))
        << narrowed << "; set SONVELT_TAG_LAYOUTS_WANTED=1 as well where a narrowed run is meant (never in CI)";
  }
  StartMain();
  const ULONGLONG started = GetTickCount64();
  std::vector<std::string> lines;
  for (const TCase& c : cases) lines.push_back(RunEditor(folder, c));

  // The batch window converts every file in its own format in one run; what
  // its boxes say is given to each file by the name it says, with the box's
  // heading before it.
  const std::string converted = folder + "\\out\\batch";
  TGlobalVars& g = *GlobalVarsRecord;
  g.BatchFileFormatUseTheSame = true;
  g.BatchFileSaveFolderUseTheSame = false;
  g.BatchFileSaveFolderpath = converted;
  ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(converted).c_str(), nullptr));
  std::vector<std::vector<std::string>> batchSaid(cases.size());
  std::vector<std::string> unnamed;
  {
    TOwned<TTestBatchForm> form(TTestBatchForm::Create(nullptr));
    for (const TCase& c : cases) form->AddBatchFile(folder + "\\cases\\" + c.File);
    Finish(form.get());
    auto named = [&](const std::string& text) {
      for (size_t i = 0; i < cases.size(); ++i)
        if (text.find("\"" + folder + "\\cases\\" + cases[i].File + "\"") != std::string::npos) return int(i);
      return -1;
    };
    for (const std::string& box : form->Boxes) {
      const size_t headingEnd = box.find("\r\n\r\n");
      const std::string heading = box.substr(0, headingEnd);
      // A box of one file's own (its error) names it first.
      if (const int i = named(heading); i >= 0) {
        batchSaid[size_t(i)].push_back(box);
        continue;
      }
      std::vector<std::string> paragraphs;
      for (size_t at = headingEnd; at != std::string::npos;) {
        const size_t next = box.find("\r\n\r\n", at + 4);
        paragraphs.push_back(box.substr(at + 4, next == std::string::npos ? std::string::npos : next - at - 4));
        at = next;
      }
      // The run's count of files not converted names none (their own boxes do).
      if (headingEnd == std::string::npos) paragraphs = {box};
      for (const std::string& p : paragraphs) {
        if (const int i = named(p); i >= 0)
          batchSaid[size_t(i)].push_back(heading + "\x1e" + p);
        else if (p.rfind("Encoding finished.", 0) != 0)
          unnamed.push_back(box);
      }
    }
  }
  EXPECT_TRUE(unnamed.empty()) << "the batch says of no file: " << unnamed.front();
  const ULONGLONG ran = GetTickCount64();
  {
    std::ofstream results(std::filesystem::path(Utf8ToWide(folder + "\\results.jsonl")), std::ios::binary);
    for (size_t i = 0; i < cases.size(); ++i) {
      const std::string source = folder + "\\cases\\" + cases[i].File, batch = converted + "\\" + cases[i].File;
      results << lines[i];
      if (FileExists(batch))
        results << ",\"batch\":[\"batch\"," << Json(UnixPathOf(batch)) << "," << Json(source) << ","
                << Json(batchSaid[i]) << "]";
      else
        results << ",\"batch failed\":" << Json(batchSaid[i]);
      results << "}\n";
    }
  }
  const TLinuxRun checked = RunLinuxScript(folder, "/usr/bin/python3 " + script + " check " + Sh(folder), 300000);
  ASSERT_TRUE(checked.Ran) << "the check did not end";
  EXPECT_EQ(checked.ExitCode, 0) << checked.Output;
  std::printf("the main window's roads and the batch took %.0f s, the check %.0f s\n", (ran - started) / 1000.0,
              (GetTickCount64() - ran) / 1000.0);
  std::printf("%s", checked.Output.substr(checked.Output.rfind('\n', checked.Output.size() - 2) + 1).c_str());
}

}  // namespace
