#include "engine/store/HeldAudioCheck.h"

#include <algorithm>
#include <cstdio>

#include "engine/store/SourceFile.h"

namespace {

// As the time display shows it: 0:01:05.250.
std::string TimeText(int64_t frames, int rate) {
  const int64_t ms = rate > 0 ? frames * 1000 / rate : 0;
  char text[40];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000));
  return text;
}

// "from A to B, C to D and E to F", the first few of many and how many more.
std::string RunsText(const std::vector<TFrameRun>& runs, int rate) {
  constexpr size_t kNamed = 3;
  const size_t named = runs.size() > kNamed + 1 ? kNamed : runs.size();
  std::string text = "from ";
  for (size_t i = 0; i < named; ++i) {
    if (i > 0) text += i + 1 == named && named == runs.size() ? " and " : ", ";
    text += TimeText(runs[i].first, rate) + " to " + TimeText(runs[i].second, rate);
  }
  if (named < runs.size()) text += " and in " + std::to_string(runs.size() - named) + " other places";
  return text;
}

}  // namespace

TSampleSequence THeldAudioCheck::Silence(int channels, int frames) {
  std::shared_ptr<const TAudioBlock>& block = Silent[channels - 1];
  if (!block) block = TAudioBlock::MakeSilent(TAudioBlock::kFrames, channels);
  return TSampleSequence::Slice(block, 0, frames);
}

bool THeldAudioCheck::Keep(TSampleSequence& audio, std::vector<TFrameRun>* lost, std::vector<TFile>* met) {
  TSampleSequence kept(audio.GetChannels());
  bool any = false;
  int64_t position = 0;
  auto find = [](std::vector<TFile>& files, const TSourceFile* file) {
    return std::find_if(files.begin(), files.end(), [&](const TFile& f) { return f.File == file; });
  };
  for (const TSampleSequence::TPiece& p : audio.PiecesOf(0, audio.GetLength())) {
    const TSourceFile* file = p.Block->GetHeldFile();
    std::vector<std::pair<int, int>> runs;
    if (file && file->GetChangeId() > Since) {
      auto known = find(Files, file);
      if (known == Files.end())
        known = Files.insert(Files.end(), {file, file->GetCurrentPath(), TSourceFile::HowText(file->GetHow()), file->WasCut(),
                                           file->Differs(), file->IsSuperseded()});
      if (met && find(*met, file) == met->end()) met->push_back(*known);
      runs = p.Block->GetLostFrames();
    }
    const int end = p.Start + p.Count;
    int at = p.Start;
    for (auto [from, to] : runs) {
      from = std::max(from, p.Start);
      to = std::min(to, end);
      if (from >= to) continue;
      if (from > at) kept.Insert(kept.GetLength(), TSampleSequence::Slice(p.Block, at, from - at));
      kept.Insert(kept.GetLength(), Silence(audio.GetChannels(), to - from));
      const TFrameRun run{position + (from - p.Start), position + (to - p.Start)};
      if (lost && !lost->empty() && lost->back().second == run.first) lost->back().second = run.second;
      else if (lost) lost->push_back(run);
      any = true;
      at = to;
    }
    if (end > at) kept.Insert(kept.GetLength(), TSampleSequence::Slice(p.Block, at, end - at));
    position += p.Count;
  }
  if (any) audio = std::move(kept);
  return any;
}

std::string FileChangeText(const std::vector<THeldAudioCheck::TFile>& files, const std::vector<TFrameRun>& lost,
                           int rate, bool historyLost) {
  std::string text;
  bool onlyCut = true;
  for (const THeldAudioCheck::TFile& f : files) {
    const bool cut = f.Cut && !f.Differs;
    onlyCut = onlyCut && cut;
    text += "The file \"" + f.Path + "\" was " + (cut ? "cut short" : "changed") + " by another program since it was " +
            f.How + ". ";
  }
  const std::string where = onlyCut ? (files.size() > 1 ? "in the parts that are gone" : "in the part that is gone")
                                    : "in the parts that changed";
  if (!lost.empty()) {
    text += "The document's audio " + RunsText(lost, rate) + " was " + where + ": it is lost, and silence now.";
    if (historyLost) text += " So is what Undo or Redo would bring back from there.";
    text += " The rest of the document is kept as it was.";
  } else if (historyLost) {
    text += "Nothing the document holds now was " + where + ", but some of what Undo or Redo would bring back "
            "was: that is lost, and silence now. The rest is kept as it was.";
  } else {
    text += "The audio the document holds from there is still as it was: nothing is lost.";
  }
  return text;
}

void THistoryLoss::Add(const std::vector<THeldAudioCheck::TFile>& files, const std::vector<TFrameRun>& runs,
                       int rate) {
  for (const THeldAudioCheck::TFile& f : files)
    if (std::none_of(Files.begin(), Files.end(), [&](const THeldAudioCheck::TFile& g) { return g.File == f.File; }))
      Files.push_back(f);
  // Silence put in once stays there: a later change can only lose more.
  std::vector<TFrameRun> all = Runs;
  all.insert(all.end(), runs.begin(), runs.end());
  std::sort(all.begin(), all.end());
  Runs.clear();
  for (const TFrameRun& r : all) {
    if (!Runs.empty() && r.first <= Runs.back().second) Runs.back().second = std::max(Runs.back().second, r.second);
    else Runs.push_back(r);
  }
  Rate = rate;
}

std::string HistoryLossText(const char* command, const THistoryLoss& loss) {
  std::string names;
  bool onlyCut = true;
  for (size_t i = 0; i < loss.Files.size(); ++i) {
    if (i > 0) names += i + 1 == loss.Files.size() ? " and " : ", ";
    names += "\"" + loss.Files[i].Path + "\"";
    onlyCut = onlyCut && loss.Files[i].Cut && !loss.Files[i].Differs;
  }
  const bool one = loss.Files.size() == 1;
  const char* how = one ? loss.Files[0].How : "opened";
  return std::string("The audio that ") + command + " brought back " + RunsText(loss.Runs, loss.Rate) +
         " is lost, and silence now: " + (one ? "the file " : "the files ") + names + " it was read from " +
         (one ? "was " : "were ") + (onlyCut ? "cut short" : "changed") + " by another program since " +
         (one ? "it was " : "they were ") + how + ". The rest of it is as it was.";
}
