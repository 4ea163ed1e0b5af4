/*
 * Swaps the frames that changed files lost for silence of equal length, so the audio keeps its
 * length and timing. Keep walks the pieces of a sequence and builds a new one beside it, while
 * Files gathers the changed files over successive calls. THistoryLoss::Add merges such files and
 * runs into one record.
 */
#include "engine/store/HeldAudioCheck.h"

#include <algorithm>

#include "engine/store/SourceFile.h"

TSampleSequence THeldAudioCheck::Silence(int channels, int frames) {
  // Silent has room for one or two channels only, and a slice can't be longer than the one block.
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
        known = Files.insert(Files.end(), {file, file->GetCurrentPath(), file->GetHow(), file->WasCut(),
                                           file->Differs(), file->IsSuperseded()});
      if (met && find(*met, file) == met->end()) met->push_back(*known);
      runs = p.Block->GetLostFrames();
    }
    const int end = p.Start + p.Count;
    int at = p.Start;
    for (auto [from, to] : runs) {
      // Runs count in the block's frames, so they are clipped to the piece: with Start 100, Count
      // 50 and position 1000, a run [90, 120) becomes [100, 120) and is noted as [1000, 1020).
      from = std::max(from, p.Start);
      to = std::min(to, end);
      if (from >= to) continue;
      if (from > at) kept.Insert(kept.GetLength(), TSampleSequence::Slice(p.Block, at, from - at));
      kept.Insert(kept.GetLength(), Silence(audio.GetChannels(), to - from));
      const TFrameRun run{position + (from - p.Start), position + (to - p.Start)};
      if (lost && !lost->empty() && lost->back().second == run.first)
        lost->back().second = run.second;
      else if (lost)
        lost->push_back(run);
      any = true;
      at = to;
    }
    if (end > at) kept.Insert(kept.GetLength(), TSampleSequence::Slice(p.Block, at, end - at));
    position += p.Count;
  }
  // Without a run the copy is dropped and audio stays untouched.
  if (any) audio = std::move(kept);
  return any;
}

void THistoryLoss::Add(const std::vector<THeldAudioCheck::TFile>& files, const std::vector<TFrameRun>& runs, int rate) {
  for (const THeldAudioCheck::TFile& f : files)
    if (std::none_of(Files.begin(), Files.end(), [&](const THeldAudioCheck::TFile& g) { return g.File == f.File; }))
      Files.push_back(f);
  // Silence put in once stays there: a later change can only lose more.
  std::vector<TFrameRun> all = Runs;
  all.insert(all.end(), runs.begin(), runs.end());
  std::sort(all.begin(), all.end());
  Runs.clear();
  for (const TFrameRun& r : all) {
    // Touching runs join too; the max keeps a run inside an earlier one from shortening it: [0,
    // 100) and [10, 20) give [0, 100).
    if (!Runs.empty() && r.first <= Runs.back().second)
      Runs.back().second = std::max(Runs.back().second, r.second);
    else
      Runs.push_back(r);
  }
  Rate = rate;
}
