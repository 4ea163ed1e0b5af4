// A WAV file read where it lies, changed by another program from the Linux
// side (which no Windows sharing stops), at each step of the road: the
// document never shows, plays or saves the other program's audio as its own,
// keeps what is still exact, puts silence where the file lost its audio, and
// says so once, in plain words: as an error that drops the command where
// audio was lost, as a notice before the command is carried out where none
// was.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/devices/AudioOutput.h"
#include "engine/store/SourceFile.h"
#include "framework/Application.h"
#include "framework/Form.h"
#include "tests/support/LinuxTool.h"

// A namespace of its own: the tests of this folder compile together.
namespace changed_source {

constexpr int kRate = 44100;
constexpr int kFrames = TAudioBlock::kFrames * 3 + 1234;  // 4.486 s of mono
// The most a changed frame may cost the document (the pieces the file is
// known by), written out: a test that took the program's constant would follow it.
constexpr int kPiece = 1024;
constexpr uint32_t kHeader = 44;  // of MakeWav's files

// 16-bit mono noise at full scale: every column of the waveform reaches high.
TBytes Noise(int seed, int frames) {
  TBytes b(size_t(frames) * 2);
  uint32_t x = 2463534242u + uint32_t(seed) * 977u;
  for (size_t i = 0; i < b.size(); i += 2) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b[i] = uint8_t(x), b[i + 1] = uint8_t(x >> 8);
  }
  return b;
}

std::string Time(int frames) {
  const int ms = int(int64_t(frames) * 1000 / kRate);
  char t[32];
  std::snprintf(t, sizeof t, "0:%02d:%02d.%03d", ms / 60000, ms / 1000 % 60, ms % 1000);
  return t;
}

// The whole pieces that frames [from, to) lie in.
std::pair<int, int> Pieces(int from, int to) { return {from / kPiece * kPiece, (to + kPiece - 1) / kPiece * kPiece}; }

// What the user is told of a change: that audio was lost (an error where a
// command meets it), that only the file's tags changed or nothing was lost (a
// notice), or nothing at all.
enum class TTold { Lost, Tags, NothingLost, Nothing };

// What another program does to the file, and what the document then loses.
struct TChange {
  const char* Name;
  // Shell commands on the Linux side; SRC, OTHER and SHORT are the files.
  const char* Script;
  std::vector<std::pair<int, int>> Lost;  // frames
  // Whether the file's size or last write tells (else only its contents do).
  bool Stamped;
  TTold Told;
  // The message's first sentence (after the file's name) and where the lost
  // audio was.
  const char* Done;
  const char* Where;
};

// Another program rewrote frames [20000, 40000).
constexpr int kEditFrom = 20000, kEditTo = 40000;
// The cut leaves this many frames.
constexpr int kCutAt = 100000;
// A byte of this frame changed.
constexpr int kOneFrame = 50000;

const TChange kChanges[] = {
    {"another program's edit in the middle",
     "cp OTHER SRC",
     {Pieces(kEditFrom, kEditTo)},
     true,
     TTold::Lost,
     "changed",
     "in the parts that changed"},
    {"the same edit, the file's size and time put back",
     "touch -r SRC REF && cp OTHER SRC && touch -r REF SRC",
     {Pieces(kEditFrom, kEditTo)},
     false,
     TTold::Lost,
     "changed",
     "in the parts that changed"},
    // Two pieces of 64 bytes swapped in the same kilobyte of a piece: no
    // sample changes but their order.
    {"two pieces of it swapped, the file's size and time put back",
     "touch -r SRC REF && /usr/bin/python3 -c \"import sys; f = open(sys.argv[1], 'r+b'); f.seek(SWAP); a = "
     "f.read(64); "
     "f.seek(SWAP + 256); b = f.read(64); f.seek(SWAP); f.write(b); f.seek(SWAP + 256); f.write(a)\" SRC && "
     "touch -r REF SRC",
     {{2 * kPiece, 3 * kPiece}},
     false,
     TTold::Lost,
     "changed",
     "in the parts that changed"},
    {"one frame changed",
     "/usr/bin/python3 -c \"import sys; f = open(sys.argv[1], 'r+b'); f.seek(ONE); b = f.read(2); f.seek(ONE); "
     "f.write(bytes(x ^ 0xFF for x in b))\" SRC",
     {Pieces(kOneFrame, kOneFrame + 1)},
     true,
     TTold::Lost,
     "changed",
     "in the parts that changed"},
    {"a shorter WAV copied over it",
     "cp SHORT SRC",
     {{0, kFrames}},
     true,
     TTold::Lost,
     "changed",
     "in the parts that changed"},
    {"cut short",
     "truncate -s CUT SRC",
     {{kCutAt / kPiece * kPiece, kFrames}},
     true,
     TTold::Lost,
     "cut short",
     "in the part that is gone"},
    {"extended", "cat OTHER >> SRC", {}, true, TTold::Tags, "", ""},
    {"a tag added by a tagger",
     "/usr/bin/python3 -c \"import sys; from mutagen.wave import WAVE; from mutagen.id3 import TIT2; f = "
     "WAVE(sys.argv[1]); f.add_tags(); f.tags.add(TIT2(encoding=3, text='Their title')); f.save()\" SRC",
     {},
     true,
     TTold::Tags,
     "",
     ""},
    {"touched", "touch SRC", {}, true, TTold::Nothing, "", ""},
    {"its own bytes copied over it", "cp SRC REF && cp REF SRC", {}, true, TTold::Nothing, "", ""},
};

// Played audio, as the output was given it, and how far the output takes
// it (a test holds playing back with it).
std::vector<float> Played;
size_t Taken = SIZE_MAX;
std::unique_ptr<TAudioOutput> Recording() {
  struct TRecordingOutput : TAudioOutput {
    void Open(int, int) override {}
    void Close() override {}
    int64_t GetFreeFrames() override { return int64_t(std::min<size_t>(4096, Taken - Played.size())); }
    void Write(const float* s, int64_t frames) override { Played.insert(Played.end(), s, s + frames); }
    int64_t GetPlayedFrames() override { return int64_t(Played.size()); }
    void Pause() override {}
    void Resume() override {}
    void Reset() override {}
    void SetVolume(int) override {}
  };
  return std::make_unique<TRecordingOutput>();
}

// The application whose queue reports the errors that come from there.
class TOwnApplication {
public:
  TOwnApplication() : Saved(Application) { Application = TApplication::Create(nullptr); }
  ~TOwnApplication() {
    Free(Application);
    Application = Saved;
  }

private:
  TApplication* Saved;
};

// The errors that reach the application from the queue, and the notices the
// editor gives.
struct TReported {
  std::vector<std::string> Messages, Notices;
  void Caught(TObject*, const Exception& e) { Messages.push_back(e.GetMessage()); }
  void Noticed(TObject*, const std::string& text) { Notices.push_back(text); }
};

class ChangedSource : public ::testing::Test {
protected:
  void SetUp() override {
    Application->OnException = Bind(&Reported, &TReported::Caught);
    Original = Noise(1, kFrames);
    TBytes edited = Original;
    const TBytes other = Noise(2, kFrames);
    std::copy(other.begin() + kEditFrom * 2, other.begin() + kEditTo * 2, edited.begin() + kEditFrom * 2);
    Src = Dir.File("src.wav");
    WriteBytes(Src, MakeWav(1, 16, 1, kRate, Original));
    WriteBytes(Dir.File("other.wav"), MakeWav(1, 16, 1, kRate, edited));
    WriteBytes(Dir.File("short.wav"), MakeWav(1, 16, 1, kRate, Noise(3, kFrames / 2)));
  }
  void TearDown() override {
    SetAudioOutputFactory(nullptr);
    Taken = SIZE_MAX;
  }

  TOwned<TAudioEditor2> Open() {
    auto e = Make<TAudioEditor2>();
    e->SetWorkingFolder(Work.Path());
    e->OpenAudioFile(Src, 0);
    e->OnFileNotice = Bind(&Reported, &TReported::Noticed);
    return e;
  }

  // The same in a window on the screen, where painting and the queue tell of
  // a change found by them.
  TAudioEditor2* OpenShown() {
    Form.reset(TForm::Create(nullptr));
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(20, 20, 500, 200);
    auto* e = TAudioEditor2::Create(Form.get());
    e->SetParent(Form.get());
    e->SetBounds(0, 0, 440, 140);
    e->SetWorkingFolder(Work.Path());
    e->OpenAudioFile(Src, 0);
    e->OnFileNotice = Bind(&Reported, &TReported::Noticed);
    Form->Show();
    Settle();
    return e;
  }

  // Runs step for each change, on the file as it was written first.
  void ForEachChange(const std::function<void(const TChange&)>& step) {
    for (const TChange& c : kChanges) {
      SCOPED_TRACE(c.Name);
      // The last document lets the file go: a change it never saw leaves it held.
      Form.reset();
      WriteBytes(Src, MakeWav(1, 16, 1, kRate, Original));
      ASSERT_EQ(ReadBytes(Src), MakeWav(1, 16, 1, kRate, Original));
      Reported.Messages.clear();
      Reported.Notices.clear();
      step(c);
    }
  }

  // Does to the file what c's program does.
  void Change(const TChange& c) {
    std::string script = c.Script;
    auto put = [&](const std::string& name, const std::string& value) {
      for (size_t at; (at = script.find(name)) != std::string::npos;) script.replace(at, name.size(), value);
    };
    put("SRC", "'" + UnixPathOf(Src) + "'");
    put("OTHER", "'" + UnixPathOf(Dir.File("other.wav")) + "'");
    put("SHORT", "'" + UnixPathOf(Dir.File("short.wav")) + "'");
    put("REF", "'" + UnixPathOf(Scripts.File("ref")) + "'");
    put("CUT", std::to_string(kHeader + kCutAt * 2));
    put("ONE", std::to_string(kHeader + kOneFrame * 2));
    // 64-byte aligned within the third piece.
    put("SWAP", std::to_string(kHeader + kPiece * 2 * 2 + 64));
    const TLinuxRun run = RunLinuxScript(Scripts.Path(), script);
    ASSERT_TRUE(run.Ran && run.ExitCode == 0) << script << "\n" << run.Output;
  }

  // The message a change brings, with the lost runs of the document as it is
  // then (the change's own when none are given); empty when nothing is said.
  std::string Said(const TChange& c, std::vector<std::pair<int, int>> lost, bool historyLost, const char* end) {
    if (c.Told == TTold::Nothing) return "";
    if (c.Told == TTold::Tags)
      return "The tags of the file \"" + Src +
             "\" (what it holds beside its audio) were changed by another program since the document was opened "
             "from it; its audio is as it was. The document stays on its file: saving it writes its own tags in "
             "place of the new ones." +
             end;
    std::string s = "The file \"" + Src + "\" was " + c.Done + " by another program since it was opened. ";
    if (lost.empty() && !historyLost)
      return s + "The audio the document holds from there is still as it was: nothing is lost." + end;
    if (lost.empty())
      return s + "Nothing the document holds now was " + c.Where +
             ", but some of what Undo or Redo would bring back was: that is lost, and silence now. The rest is kept "
             "as it was." +
             end;
    if (lost.size() == 1 && lost[0].first == 0 && lost[0].second == kFrames) {
      s += std::string("All of the audio of the document was ") + c.Where + ": it is lost, and silence now.";
      if (historyLost) s += " So is what Undo or Redo would bring back from there.";
      return s + end;
    }
    s += "The audio of the document from ";
    for (size_t i = 0; i < lost.size(); ++i)
      s += (i == 0 ? "" : " and ") + Time(lost[i].first) + " to " + Time(lost[i].second);
    s += std::string(" was ") + c.Where + ": it is lost, and silence now.";
    if (historyLost) s += " So is what Undo or Redo would bring back from there.";
    return s + " The rest of the document is kept as it was." + end;
  }

  // The original audio with silence where c's change lost it.
  std::vector<float> Kept(const TChange& c) const {
    std::vector<float> kept = Pcm16Floats(Original);
    for (auto [from, to] : c.Lost) std::fill(kept.begin() + from, kept.begin() + to, 0.0f);
    return kept;
  }

  // What the user was told of c, as errors (said where audio was lost) and
  // notices (said where none was); nothing where nothing happened.
  // lost: whether the document lost audio where it was told (c's own by default).
  void ExpectTold(const TChange& c, const std::vector<std::string>& errors, const std::string& said, int lost = -1) {
    const bool error = lost < 0 ? !c.Lost.empty() : lost != 0;
    const std::vector<std::string> told = said.empty() ? std::vector<std::string>{} : std::vector<std::string>{said};
    EXPECT_EQ(errors, error ? told : std::vector<std::string>{});
    EXPECT_EQ(Reported.Notices, error ? std::vector<std::string>{} : told);
  }

  TOwnApplication App;
  TReported Reported;
  TOwned<TForm> Form;
  TTempFolder Dir, Work, Scripts;
  TBytes Original;
  std::string Src;
};

// The message a command raises; empty when it raises none.
std::string Raised(const std::function<void()>& command) {
  try {
    command();
  } catch (const EAudioError& e) {
    return e.what();
  }
  return "";
}

// What a user does when a command is refused: gives it again.
std::vector<std::string> Twice(const std::function<void()>& command) {
  std::vector<std::string> said;
  if (std::string m = Raised(command); !m.empty()) {
    said.push_back(m);
    if (std::string again = Raised(command); !again.empty()) said.push_back(again);
  }
  return said;
}

void Select(TAudioEditor2& e, int from, int to) {
  e.SetSelectionActive(true);
  e.SetSelStart(from);
  e.SetSelEnd(to);
}

std::vector<float> EchoOf(const std::vector<float>& audio) {
  auto e = EditorWith(audio, 1, kRate);
  Select(*e, 0, e->GetLength());
  e->GetEffects()->Echo(200, 50, 30);
  return AllSamples(*e);
}

// Audio as a 16-bit file holds it.
std::vector<float> Pcm16Of(std::vector<float> audio) {
  for (float& x : audio) x = std::clamp(std::nearbyint(x * 32768.0f), -32768.0f, 32767.0f) / 32768.0f;
  return audio;
}

void SaveOver(TAudioEditor2& e, const std::string& path) {
  e.GetFileFormat()->SetWavFormat(kRate, 1, 16);
  e.SaveAudioFile(path, false, 1);
}

// Changed while the open reads it: nothing is taken, and the user hears why.
TEST_F(ChangedSource, Open) {
  ForEachChange([&](const TChange& c) {
    auto e = Make<TAudioEditor2>();
    e->SetWorkingFolder(Work.Path());
    // Once the first block is read: a report of none done comes only from an
    // open slow enough to show its progress window, while the file's header
    // is still being read on a thread of its own.
    struct TAtFirstBlock {
      std::function<void()> Do;
      void Block(TObject*, int percent) {
        if (percent > 0 && Do) std::exchange(Do, nullptr)();
      }
    } atFirst{[&] { Change(c); }};
    e->OnBlockOperation = Bind(&atFirst, &TAtFirstBlock::Block);
    const TBytes before = ReadBytes(Src);
    const std::string said = Raised([&] { e->OpenAudioFile(Src, 0); });
    // The change was made while the open read the file.
    EXPECT_TRUE(atFirst.Do == nullptr) << "the open reported no block";
    if (c.Told != TTold::Nothing) {
      EXPECT_NE(ReadBytes(Src), before);
    }
    if (!c.Stamped || c.Told == TTold::Nothing) {
      // The first block, which holds all the change, was read before it: the
      // document is the file as it was, and later reads find the change. A
      // file whose bytes stayed as they were is the file read.
      EXPECT_EQ(said, "");
      EXPECT_EQ(e->GetLength(), kFrames);
      return;
    }
    EXPECT_EQ(said, "The file \"" + Src +
                        "\" was changed by another program while it was being read: nothing of it was taken. Try "
                        "again once that program is done with it.");
    EXPECT_EQ(e->GetLength(), 0);
  });
}

// The overview and a zoomed view show silence where the file lost the audio,
// once the change is found: by the file's stamp before painting, or by the
// contents of what the zoomed view reads.
TEST_F(ChangedSource, View) {
  constexpr COLORREF kBack = 0x101010, kWave = 0x00FF00;
  ForEachChange([&](const TChange& c) {
    TAudioEditor2* e = OpenShown();
    e->GetColors()->SetColorA(kBack);
    e->GetColors()->SetColorG(kWave);
    e->GetColors()->SetColorH(0x404040);
    UpdateWindow(e->GetHandle());
    Change(c);
    // The wave area is x 40..440; y 30 is three quarters up, 77 the zero line.
    // Read from the window itself: what it painted, whenever the display shows it.
    auto look = [&](int start, int end, int frame) {
      const POINT at{40 + int(int64_t(frame - start) * 400 / (end - start)), 30};
      HDC painted = GetDC(e->GetHandle());
      const COLORREF high = GetPixel(painted, at.x, at.y), zero = GetPixel(painted, at.x, at.y + 47);
      ReleaseDC(e->GetHandle(), painted);
      EXPECT_EQ(zero, kWave) << "frame " << frame;
      return high == kWave ? "sound" : high == kBack ? "silence" : "other";
    };
    auto want = [&](int frame) {
      for (auto [from, to] : c.Lost)
        if (frame >= from && frame < to) return "silence";
      return "sound";
    };
    // The overview paints from summaries alone; the zoomed view reads the
    // samples themselves.
    e->ZoomFull();
    UpdateWindow(e->GetHandle());
    Settle();
    e->ZoomToRange(0, 40000);
    UpdateWindow(e->GetHandle());
    // Every change is told once found (what it lost as an error, else a notice),
    // and the view then paints what the document now holds. Where nothing
    // changed, nothing is told.
    if (c.Told != TTold::Nothing) {
      EXPECT_TRUE(PumpUntil([&] { return Reported.Messages.size() + Reported.Notices.size() == 1; }));
    }
    Settle();
    for (int frame : {5000, 30000}) EXPECT_STREQ(look(0, 40000, frame), want(frame));
    e->ZoomFull();
    UpdateWindow(e->GetHandle());
    for (int frame : {5000, 30000, 60000, 150000}) EXPECT_STREQ(look(0, kFrames, frame), want(frame));
    ExpectTold(c, Reported.Messages, Said(c, c.Lost, false, ""));
  });
}

// Nothing of the other program's audio is played: playing started after the
// change is refused (or stops where the change is found), and played again
// gives the document as it now is; a change that lost nothing is told, and
// the document plays.
TEST_F(ChangedSource, Play) {
  SetAudioOutputFactory(&Recording);
  ForEachChange([&](const TChange& c) {
    TAudioEditor2* e = OpenShown();
    TEventLog log;
    log.Attach(*e);
    Change(c);
    Played.clear();
    const std::vector<float> kept = Kept(c);
    // The output is given the audio and then a little silence.
    auto played = [&](size_t frames) {
      EXPECT_GE(Played.size(), frames);
      if (Played.size() < frames) return std::vector<float>();
      EXPECT_EQ(std::count(Played.begin() + frames, Played.end(), 0.0f), Played.end() - (Played.begin() + frames));
      return std::vector<float>(Played.begin(), Played.begin() + frames);
    };
    const std::string refused = Raised([&] { e->StartPlayback(1); });
    if (c.Lost.empty()) {
      EXPECT_EQ(refused, "");
      ExpectTold(c, {}, Said(c, c.Lost, false, ""));
      ASSERT_TRUE(PumpUntil([&] { return log.EndPlays == 1; }));
      log.EndPlays = 0;
      EXPECT_EQ(played(kept.size()), kept);
    } else if (c.Stamped) {
      EXPECT_EQ(refused, Said(c, c.Lost, false, " The command was not carried out."));
      EXPECT_TRUE(Played.empty());
    } else {
      // Found by the read that meets it: only what came before it is played,
      // and then the silence that ends any playing.
      EXPECT_EQ(refused, "");
      ASSERT_TRUE(PumpUntil([&] { return e->GetPlayState() == 0 && !Reported.Messages.empty(); }));
      ASSERT_LE(Played.size(), kept.size());
      for (size_t i = 0; i < Played.size(); ++i) {
        if (Played[i] != 0.0f) {
          ASSERT_EQ(Played[i], kept[i]) << "frame " << i;
        }
      }
      EXPECT_EQ(Reported.Messages, std::vector<std::string>{Said(c, c.Lost, false, " Playing stopped.")});
    }
    Played.clear();
    e->StartPlayback(1);
    ASSERT_TRUE(PumpUntil([&] { return log.EndPlays == 1; }));
    EXPECT_EQ(played(kept.size()), kept);
  });
}

// An effect on the document works on what it holds, never on the file's new
// audio.
TEST_F(ChangedSource, Effect) {
  ForEachChange([&](const TChange& c) {
    auto e = Open();
    Change(c);
    Select(*e, 0, e->GetLength());
    // Refused where audio was lost, and given again; carried out at once otherwise.
    ExpectTold(c, Twice([&] { e->GetEffects()->Echo(200, 50, 30); }),
               Said(c, c.Lost, false, c.Lost.empty() ? "" : " The command was not carried out."));
    EXPECT_EQ(AllSamples(*e), EchoOf(Kept(c)));
  });
}

// An edit made before the change stays as far as it does not read the file:
// an echo lies in working files, a reversed stretch is read from the file
// backwards. Undo brings back the audio as the document held it, with silence
// where the file lost it, and a save writes exactly that.
TEST_F(ChangedSource, Undo) {
  // Across the end of the lost part of the edit in the middle.
  constexpr int kFrom = 40000, kTo = 60000;
  const struct {
    const char* Name;
    std::function<void(TAudioEditor2&)> Edit;
    bool ReadsTheFile;
  } edits[] = {{"echo", [](TAudioEditor2& e) { e.GetEffects()->Echo(200, 50, 30); }, false},
               {"reverse", [](TAudioEditor2& e) { e.GetEffects()->Reverse(); }, true}};
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.Name);
    ForEachChange([&](const TChange& c) {
      auto e = Open();
      Select(*e, kFrom, kTo);
      edit.Edit(*e);
      const std::vector<float> edited = AllSamples(*e);
      Change(c);
      // What the edited document lost: the lost frames outside the edit and,
      // for the reversed stretch, the mirror of those inside it.
      std::vector<bool> gone(kFrames, false);
      for (auto [from, to] : c.Lost)
        for (int f = from; f < to; ++f)
          if (f < kFrom || f >= kTo)
            gone[size_t(f)] = true;
          else if (edit.ReadsTheFile)
            gone[size_t(kFrom + kTo - 1 - f)] = true;
      std::vector<float> redone = edited;
      std::vector<std::pair<int, int>> lostNow;
      for (int f = 0; f < kFrames; ++f) {
        if (!gone[size_t(f)]) continue;
        redone[size_t(f)] = 0;
        if (!lostNow.empty() && lostNow.back().second == f)
          ++lostNow.back().second;
        else
          lostNow.push_back({f, f + 1});
      }
      std::vector<std::string> said = Twice([&] { e->Undo(); });
      for (const std::string& s : Twice([&] { SaveOver(*e, Src); })) said.push_back(s);
      // Without a stamp the change is found by the save's read, after Undo.
      // Found before Undo, it lost the document nothing where the edit holds
      // all the file lost: Undo goes on, and only what it brings back is lost.
      const bool refused = c.Stamped ? !lostNow.empty() : !c.Lost.empty();
      const char* notDone = refused ? " The command was not carried out." : "";
      ExpectTold(c, said, c.Stamped ? Said(c, lostNow, !c.Lost.empty(), notDone) : Said(c, c.Lost, true, notDone),
                 refused);
      EXPECT_EQ(Pcm16Floats(DataChunk(ReadBytes(Src))), Kept(c));
      e->Redo();
      EXPECT_EQ(AllSamples(*e), redone);
    });
  }
}

// A save writes nothing while a change that lost audio is untold, neither
// over the file nor as another, and nothing over the file another program
// changed (its tags alone too) until that is told; given again, it writes the
// document as it holds its audio now. Where nothing was lost, a save as
// another file is carried out at once; where nothing changed, any save is.
TEST_F(ChangedSource, Save) {
  const struct {
    const char* Name;
    bool OverTheFile;
  } targets[] = {{"over the file", true}, {"as another file", false}};
  for (const auto& target : targets) {
    SCOPED_TRACE(target.Name);
    ForEachChange([&](const TChange& c) {
      auto e = Open();
      Change(c);
      const TBytes theirs = ReadBytes(Src);
      const std::string to = target.OverTheFile ? Src : Dir.File("saved as.wav");
      DeleteFileW(Utf8ToWide(Dir.File("saved as.wav")).c_str());
      const std::string first = Raised([&] { SaveOver(*e, to); });
      if (c.Told == TTold::Nothing) {
        EXPECT_EQ(first, "");
        EXPECT_EQ(Reported.Notices, std::vector<std::string>{});
      } else if (!c.Lost.empty() || target.OverTheFile) {
        EXPECT_EQ(first, Said(c, c.Lost, false, " The command was not carried out."));
        EXPECT_EQ(ReadBytes(Src), theirs);
        EXPECT_EQ(GetFileAttributesW(Utf8ToWide(Dir.File("saved as.wav")).c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(Raised([&] { SaveOver(*e, to); }), "");
      } else {
        EXPECT_EQ(first, "");
        EXPECT_EQ(Reported.Notices, std::vector<std::string>{Said(c, c.Lost, false, "")});
      }
      EXPECT_EQ(Pcm16Floats(DataChunk(ReadBytes(to))), Kept(c));
    });
  }
}

// Changed while it plays: the output is given nothing but the document's own
// audio, then silence. A change the file's stamp shows stops playing and is
// said (one that lost nothing is told, and playing goes on); one only its
// contents show is found where playing reads them, and the blocks read before
// the change are still the document's own.
TEST_F(ChangedSource, WhilePlaying) {
  SetAudioOutputFactory(&Recording);
  ForEachChange([&](const TChange& c) {
    TAudioEditor2* e = OpenShown();
    Played.clear();
    Taken = 4096;
    e->StartPlayback(1);
    ASSERT_TRUE(PumpUntil([&] { return Played.size() == Taken; }));
    Change(c);
    Taken = SIZE_MAX;
    ASSERT_TRUE(PumpUntil([&] { return e->GetPlayState() == 0; }));
    // A change found by its stamp, or one that lost nothing, is said once playing has stopped.
    const size_t said = c.Told == TTold::Nothing ? 0 : c.Lost.empty() || c.Stamped ? 1 : 0;
    EXPECT_TRUE(PumpUntil([&] { return Reported.Messages.size() + Reported.Notices.size() >= said; }));
    Settle();
    if (c.Lost.empty())
      ExpectTold(c, Reported.Messages, Said(c, c.Lost, false, ""));
    else if (c.Stamped)
      EXPECT_EQ(Reported.Messages, std::vector<std::string>{Said(c, c.Lost, false, " Playing stopped.")});
    // The first block, which holds the edit, was read whole at the start.
    else
      EXPECT_EQ(Reported.Messages, std::vector<std::string>{});
    const std::vector<float> mine = Pcm16Floats(Original);
    size_t heard = 0;
    while (heard < Played.size() && heard < mine.size() && Played[heard] == mine[heard]) ++heard;
    EXPECT_GE(heard, 4096u);
    EXPECT_EQ(std::count(Played.begin() + heard, Played.end(), 0.0f), Played.end() - (Played.begin() + heard));
    // Whatever playing took, the document is what it keeps of its audio.
    EXPECT_EQ(Raised([&] { SaveOver(*e, Dir.File("kept.wav")); }),
              c.Stamped ? "" : Said(c, c.Lost, false, " The command was not carried out."));
    EXPECT_EQ(AllSamples(*e), Kept(c));
  });
}

// A whole save to each format and road, then the file the document no longer
// names changed by a Windows program (written, replaced, deleted: it is free)
// and from outside (cut short): nothing of it reaches the document. It shows,
// saves and brings back with Undo its own audio, and says nothing.
TEST_F(ChangedSource, AfterASaveTheFileItNoLongerNamesIsFreeAndNothingOfItReachesIt) {
  const struct {
    const char* Name;
    const char* Target;  // "" for the document's own file
    int Code;
    void (*Format)(IAudioEditor2FileFormat&);
    bool Echo;     // an edit before the save, which Undo takes back after
    bool Renamed;  // the file is renamed by a Windows program before the save
  } roads[] = {
      {"Save As WAV", "y.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(kRate, 1, 16); }, false, false},
      {"Save As 24-bit WAV after an echo", "y.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(kRate, 1, 24); },
       true, false},
      {"Save As MP3", "y.mp3", 2, [](IAudioEditor2FileFormat& f) { f.SetMp3Cbr(kRate, 128, 1); }, false, false},
      {"Save As OGG", "y.ogg", 6, [](IAudioEditor2FileFormat& f) { f.SetOggFormat(kRate, 1, 96, 0, 0, -1); }, true,
       false},
      {"Save As WMA", "y.wma", 11, [](IAudioEditor2FileFormat& f) { f.SetWmaProfile(10); }, false, false},
      {"renamed, then saved under its name", "", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(kRate, 1, 16); },
       true, true},
  };
  const std::string moved = Dir.File("moved.wav");
  const struct {
    const char* Name;
    std::function<void(const std::string&)> Do;
  } changes[] = {
      {"written by a Windows program",
       [](const std::string& old) {
         HANDLE h = CreateFileW(Utf8ToWide(old).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
         const TBytes junk(200000, 0x5A);
         DWORD n = 0;
         SetFilePointer(h, 44, nullptr, FILE_BEGIN);
         EXPECT_TRUE(WriteFile(h, junk.data(), DWORD(junk.size()), &n, nullptr));
         CloseHandle(h);
       }},
      {"replaced by a Windows program",
       [this](const std::string& old) {
         const std::string other = Dir.File("other copy.wav");
         ASSERT_TRUE(CopyFileW(Utf8ToWide(Dir.File("short.wav")).c_str(), Utf8ToWide(other).c_str(), FALSE));
         EXPECT_TRUE(MoveFileExW(Utf8ToWide(other).c_str(), Utf8ToWide(old).c_str(), MOVEFILE_REPLACE_EXISTING))
             << GetLastError();
       }},
      {"deleted by a Windows program",
       [](const std::string& old) { EXPECT_TRUE(DeleteFileW(Utf8ToWide(old).c_str())) << GetLastError(); }},
      {"cut short from outside",
       [this](const std::string& old) {
         const TLinuxRun run = RunLinuxScript(Scripts.Path(), "truncate -s 30000 '" + UnixPathOf(old) + "'");
         ASSERT_TRUE(run.Ran && run.ExitCode == 0) << run.Output;
       }},
  };
  const std::vector<float> original = Pcm16Floats(Original), echoed = EchoOf(original);
  for (const auto& road : roads) {
    SCOPED_TRACE(road.Name);
    for (const auto& change : changes) {
      SCOPED_TRACE(change.Name);
      DeleteFileW(Utf8ToWide(moved).c_str());
      WriteBytes(Src, MakeWav(1, 16, 1, kRate, Original));
      Reported.Notices.clear();
      std::string old = Src;
      {
        auto e = Open();
        if (road.Echo) {
          Select(*e, 0, e->GetLength());
          e->GetEffects()->Echo(200, 50, 30);
        }
        if (road.Renamed) {
          ASSERT_TRUE(MoveFileExW(Utf8ToWide(Src).c_str(), Utf8ToWide(moved).c_str(), 0)) << GetLastError();
          old = moved;
        }
        const std::string target = *road.Target ? Dir.File(road.Target) : Src;
        if (*road.Target) DeleteFileW(Utf8ToWide(target).c_str());
        road.Format(*e->GetFileFormat());
        e->SaveAudioFile(target, false, road.Code);
        const std::vector<float> mine = road.Echo ? echoed : original;
        change.Do(old);
        // No command finds anything to tell: the document is its own.
        EXPECT_EQ(Raised([&] { e->TellFileChanges(); }), "");
        EXPECT_EQ(AllSamples(*e), mine);
        SaveOver(*e, Dir.File("again.wav"));
        EXPECT_EQ(Pcm16Floats(DataChunk(ReadBytes(Dir.File("again.wav")))), Pcm16Of(mine));
        if (road.Echo) {
          e->Undo();
          EXPECT_EQ(AllSamples(*e), original);
          e->Redo();
        }
        EXPECT_EQ(Reported.Notices, std::vector<std::string>{});
      }
    }
  }
}

// The file a save wrote is the document's now, watched alike whatever the
// save wrote: the samples are kept elsewhere and the file is free, and a
// change of it, from Windows or from outside, is told in one sentence as
// information; nothing is lost.
TEST_F(ChangedSource, TheFileASaveWroteIsWatchedAsTheDocumentsOwnWhateverItsFormat) {
  for (const char* ext : {".wav", ".mp3"}) {
    SCOPED_TRACE(ext);
    const std::string y = Dir.File(std::string("y") + ext);
    WriteBytes(Src, MakeWav(1, 16, 1, kRate, Original));
    Reported = {};
    auto e = Open();
    if (std::string(ext) == ".wav")
      e->GetFileFormat()->SetWavFormat(kRate, 1, 16);
    else
      e->GetFileFormat()->SetMp3Cbr(kRate, 128, 1);
    e->SaveAudioFile(y, false, std::string(ext) == ".wav" ? 1 : 2);
    if (std::string(ext) == ".wav") {
      ASSERT_EQ(ReadBytes(y), ReadBytes(Src));
    }
    // The old file and the new one are free: a Windows program writes the new
    // one, and the Linux side cuts it short.
    EXPECT_TRUE(DeleteFileW(Utf8ToWide(Src).c_str())) << GetLastError();
    HANDLE h = CreateFileW(Utf8ToWide(y).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD n = 0;
    SetFilePointer(h, 2000, nullptr, FILE_BEGIN);
    EXPECT_TRUE(WriteFile(h, "changed", 7, &n, nullptr));
    CloseHandle(h);
    const TLinuxRun run = RunLinuxScript(Scripts.Path(), "truncate -s 3000 '" + UnixPathOf(y) + "'");
    ASSERT_TRUE(run.Ran && run.ExitCode == 0) << run.Output;
    // Nothing of the document is lost: said once, as information.
    EXPECT_EQ(Raised([&] { e->TellFileChanges(); }), "");
    EXPECT_EQ(Reported.Notices, std::vector<std::string>{"The file \"" + y +
                                                         "\" on disk is no longer the one the document was saved to: "
                                                         "another program changed it."});
    EXPECT_EQ(AllSamples(*e), Pcm16Floats(Original));
    EXPECT_EQ(Raised([&] { e->TellFileChanges(); }), "");
    EXPECT_EQ(Reported.Notices.size(), 1u);
  }
}

// Ctrl+S while another program changes the file: the save lets go of the old
// bytes before it reads them, so a change from then on reaches nothing of the
// document; and the save does not write over that program's file unsaid: it
// writes nothing, says so, and the document keeps all it had (Ctrl+S again
// then writes it whole). One found as the save lets go,
// in audio only the history holds, leaves the save whole too: Undo says what
// it brings back without it, once.
TEST_F(ChangedSource, CtrlSWhileTheFileChangesWritesTheDocumentWholeAndUndoSaysWhatItLost) {
  const std::vector<float> original = Pcm16Floats(Original), echoed = EchoOf(original);
  {
    // Changed as the save reports its progress: after the old bytes were copied.
    auto e = Open();
    Select(*e, 0, e->GetLength());
    e->GetEffects()->Amplify(50);
    const std::vector<float> amplified = AllSamples(*e);
    struct TAtFirstReport {
      std::function<void()> Do;
      void Block(TObject*, int) {
        if (Do) std::exchange(Do, nullptr)();
      }
    } atFirst{[&] {
      // A Windows program is refused the file while the save writes it; the
      // Linux side is not.
      HANDLE h = CreateFileW(Utf8ToWide(Src).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      Change(kChanges[0]);
    }};
    e->OnBlockOperation = Bind(&atFirst, &TAtFirstReport::Block);
    const TBytes theirs = ReadBytes(Dir.File("other.wav"));
    EXPECT_EQ(Raised([&] { SaveOver(*e, Src); }),
              "The file \"" + Src +
                  "\" was changed by another program while the document was being saved to it: "
                  "nothing was written, and the file is as that program left it.");
    EXPECT_TRUE(atFirst.Do == nullptr);
    EXPECT_EQ(ReadBytes(Src), theirs);
    EXPECT_EQ(AllSamples(*e), amplified);
    SaveOver(*e, Src);
    EXPECT_EQ(Pcm16Floats(DataChunk(ReadBytes(Src))), Pcm16Of(amplified));
    EXPECT_EQ(Raised([&] { e->TellFileChanges(); }), "");
    e->Undo();
    EXPECT_EQ(AllSamples(*e), original);
    EXPECT_EQ(Reported.Notices, std::vector<std::string>{});
  }
  WriteBytes(Src, MakeWav(1, 16, 1, kRate, Original));
  {
    // Changed before the save, its size and time put back: found by the copy.
    auto e = Open();
    Select(*e, 0, e->GetLength());
    e->GetEffects()->Echo(200, 50, 30);
    Change(kChanges[1]);
    SaveOver(*e, Src);
    EXPECT_EQ(Pcm16Floats(DataChunk(ReadBytes(Src))), Pcm16Of(echoed));
    EXPECT_EQ(Raised([&] { e->TellFileChanges(); }), "");
    EXPECT_EQ(Reported.Notices, std::vector<std::string>{});
    e->Undo();
    EXPECT_EQ(AllSamples(*e), Kept(kChanges[1]));
    EXPECT_EQ(
        Reported.Notices,
        std::vector<std::string>{"The audio that Undo brought back from " + Time(kChanges[1].Lost[0].first) + " to " +
                                 Time(kChanges[1].Lost[0].second) + " is lost, and silence now: the file \"" + Src +
                                 "\" it was read from was changed by another program since it "
                                 "was opened. The rest of it is as it was."});
    e->Redo();
    e->Undo();
    EXPECT_EQ(Reported.Notices.size(), 1u);
  }
}

// A file another program changed is told as the user knows it: by the name it
// has now, and as inserted where it was inserted; one changed while it is
// mixed in leaves the document as it was, and says nothing was mixed.
TEST_F(ChangedSource, AChangedFileIsToldByItsNameNowAndHowItCameIntoTheDocument) {
  const std::string renamed = Dir.File("renamed.wav");
  DeleteFileW(Utf8ToWide(renamed).c_str());
  {
    auto e = Open();
    ASSERT_TRUE(MoveFileExW(Utf8ToWide(Src).c_str(), Utf8ToWide(renamed).c_str(), 0)) << GetLastError();
    const TLinuxRun run =
        RunLinuxScript(Scripts.Path(), "cp '" + UnixPathOf(Dir.File("other.wav")) + "' '" + UnixPathOf(renamed) + "'");
    ASSERT_TRUE(run.Ran && run.ExitCode == 0) << run.Output;
    std::string said = Said(kChanges[0], kChanges[0].Lost, false, " The command was not carried out.");
    said.replace(said.find(Src), Src.size(), renamed);
    EXPECT_EQ(Raised([&] { e->TellFileChanges(); }), said);
  }
  WriteBytes(Src, MakeWav(1, 16, 1, kRate, Original));
  {
    auto e = Make<TAudioEditor2>();
    e->SetWorkingFolder(Work.Path());
    e->NewAudioFile(kRate, 1);
    e->InsertFile(Src);
    Change(kChanges[0]);
    std::string said = Said(kChanges[0], kChanges[0].Lost, false, " The command was not carried out.");
    said.replace(said.find("since it was opened"), 19, "since it was inserted");
    EXPECT_EQ(Raised([&] { e->TellFileChanges(); }), said);
  }
  WriteBytes(Src, MakeWav(1, 16, 1, kRate, Original));
  {
    auto e = EditorWith(std::vector<float>(kFrames, 0.25f), 1, kRate);
    e->SetWorkingFolder(Work.Path());
    Select(*e, 0, e->GetLength());
    // Changed once the file is read, as the mixing starts.
    struct TAtEnd {
      std::function<void()> Do;
      void End(TObject*) {
        if (Do) std::exchange(Do, nullptr)();
      }
    } atEnd{[&] { Change(kChanges[0]); }};
    e->OnEndOperation = Bind(&atEnd, &TAtEnd::End);
    EXPECT_EQ(Raised([&] { e->MixFile(100, Src, 100); }),
              "The file \"" + Src +
                  "\" was changed by another program while it was being mixed in: nothing of it was mixed. Try "
                  "again once that program is done with it.");
    EXPECT_TRUE(atEnd.Do == nullptr);
    EXPECT_EQ(AllSamples(*e), std::vector<float>(kFrames, 0.25f));
    // No step was made of it: one Undo takes back the audio put in before.
    e->Undo();
    EXPECT_EQ(e->GetLength(), 0);
  }
}

// An MP3 file is held while it opens: a Windows program cannot write it then;
// one changed all the same (from outside) is refused in the editor's words.
TEST_F(ChangedSource, ACodedFileChangedWhileItOpensIsRefused) {
  const std::string mp3 = Dir.File("song.mp3"), other = Dir.File("other.mp3");
  for (const auto& [from, to] : {std::pair{Src, mp3}, std::pair{Dir.File("short.wav"), other}}) {
    auto e = Make<TAudioEditor2>();
    e->SetWorkingFolder(Work.Path());
    e->OpenAudioFile(from, 0);
    e->GetFileFormat()->SetMp3Cbr(kRate, 128, 1);
    e->SaveAudioFile(to, false, 2);
  }
  auto e = Make<TAudioEditor2>();
  e->SetWorkingFolder(Work.Path());
  DWORD refused = 0;
  struct TAtFirstReport {
    std::function<void()> Do;
    void Block(TObject*, int) {
      if (Do) std::exchange(Do, nullptr)();
    }
  } atFirst{[&] {
    HANDLE h = CreateFileW(Utf8ToWide(mp3).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    refused = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    const TLinuxRun run = RunLinuxScript(Scripts.Path(), "cp '" + UnixPathOf(other) + "' '" + UnixPathOf(mp3) + "'");
    ASSERT_TRUE(run.Ran && run.ExitCode == 0) << run.Output;
  }};
  e->OnBlockOperation = Bind(&atFirst, &TAtFirstReport::Block);
  EXPECT_EQ(Raised([&] { e->OpenAudioFile(mp3, 0); }),
            "The file \"" + mp3 +
                "\" was changed by another program while it was being read: nothing of it was taken. Try again once "
                "that program is done with it.");
  EXPECT_TRUE(atFirst.Do == nullptr);
  EXPECT_EQ(refused, DWORD(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(e->GetLength(), 0);
  // Refused, it is free.
  EXPECT_TRUE(DeleteFileW(Utf8ToWide(mp3).c_str())) << GetLastError();
}

// One document saved as another's file: that one keeps its audio, the
// saving one watches the file it wrote, and both files are free.
TEST_F(ChangedSource, SavedOverAnotherDocumentsFileBothKeepTheirAudioAndTheOldFileIsFree) {
  const std::string a = Dir.File("a.wav");
  WriteBytes(a, MakeWav(1, 16, 1, kRate, Noise(5, kFrames)));
  auto holder = Make<TAudioEditor2>();
  holder->SetWorkingFolder(Work.Path());
  holder->OpenAudioFile(a, 0);
  auto writer = Open();
  writer->GetFileFormat()->SetWavFormat(kRate, 1, 16);
  writer->SaveAudioFile(a, false, 1);
  EXPECT_EQ(ReadBytes(a), MakeWav(1, 16, 1, kRate, Original));
  EXPECT_EQ(AllSamples(*holder), Pcm16Floats(Noise(5, kFrames)));
  EXPECT_EQ(Raised([&] { holder->TellFileChanges(); }), "");
  EXPECT_TRUE(DeleteFileW(Utf8ToWide(Src).c_str())) << GetLastError();
  HANDLE h = CreateFileW(Utf8ToWide(a).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  EXPECT_EQ(AllSamples(*writer), Pcm16Floats(Original));
  EXPECT_EQ(Reported.Notices, std::vector<std::string>{});
}

}  // namespace changed_source
