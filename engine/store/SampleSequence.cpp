/*
 * Keeps audio as a list of pieces, each a run of frames in a shared block, with Starts holding the
 * frame where each begins and Length their total. Edits split pieces at the edit points, insert or
 * erase list entries and recompute Starts from there on; reads and peaks find their first piece by
 * binary search and walk forward. TSequenceBuilder gathers interleaved frames into blocks, made at
 * once or on a work queue, and appends them in the order written. Calls that append to the result
 * directly first collect the blocks still on the threads, to keep that order.
 */
#include "engine/store/SampleSequence.h"

#include <algorithm>

#include "engine/disk/EngineError.h"
#include "engine/threads/WorkQueue.h"

size_t TSampleSequence::Find(int64_t at) const {
  // Last piece whose start is <= at.
  auto it = std::upper_bound(Starts.begin(), Starts.end(), at);
  // Needs a piece list that is not empty and at >= 0, or the subtraction wraps. With Starts 0,
  // 100, 250, both 100 and 249 give piece 1.
  return size_t(it - Starts.begin()) - 1;
}

void TSampleSequence::Reindex(size_t from) {
  Starts.resize(Pieces.size());
  // Builds on the entries before from, which must still be right. When from is the piece count,
  // only Length is renewed.
  int64_t pos = from == 0 ? 0 : Starts[from - 1] + Pieces[from - 1].Count;
  for (size_t i = from; i < Pieces.size(); ++i) {
    Starts[i] = pos;
    pos += Pieces[i].Count;
  }
  Length = pos;
}

template <class F>
void TSampleSequence::ForEachPiece(int64_t start, int64_t count, F&& fn) const {
  if (start < 0 || count < 0 || start + count > Length) throw EAudioError("Audio range outside the document.");
  if (count == 0) return;
  size_t i = Find(start);
  for (int64_t done = 0; done < count; ++i) {
    const TPiece& p = Pieces[i];
    // Only the first piece can have an offset. For pieces of 100 and 150 frames, start 80 and
    // count 50 give 20 frames from offset 80, then 30 from offset 0.
    int64_t offset = start + done - Starts[i];
    int n = int(std::min<int64_t>(p.Count - offset, count - done));
    fn(p.Block, p.Start + int(offset), n, done);
    done += n;
  }
}

void TSampleSequence::Read(int64_t start, int64_t count, float* out) const {
  ForEachPiece(start, count, [&](const std::shared_ptr<const TAudioBlock>& b, int at, int n, int64_t done) {
    b->Read(at, n, out + done * Channels);
  });
}

TSampleArray TSampleSequence::Read(int64_t start, int64_t count) const {
  TSampleArray out(size_t(count) * Channels);
  Read(start, count, out.data());
  return out;
}

void TSampleSequence::AppendPiece(const TPiece& p) {
  if (p.Count <= 0) return;
  // Neighbouring parts of one block join again, so repeated edits stay compact.
  if (!Pieces.empty()) {
    TPiece& last = Pieces.back();
    if (last.Block == p.Block && last.Start + last.Count == p.Start) {
      // The joined piece begins where it did, so Starts needs no change.
      last.Count += p.Count;
      Length += p.Count;
      return;
    }
  }
  Pieces.push_back(p);
  Starts.push_back(Length);
  Length += p.Count;
}

TSampleSequence TSampleSequence::Slice(std::shared_ptr<const TAudioBlock> block, int start, int count) {
  TSampleSequence out(block->GetChannels());
  out.AppendPiece({std::move(block), start, count});
  return out;
}

void TSampleSequence::Append(std::shared_ptr<const TAudioBlock> block) {
  if (block->GetChannels() != Channels) throw EAudioError("Block channel count does not match the document.");
  // Taken first, since block is moved from in the next statement.
  int n = block->GetFrames();
  AppendPiece({std::move(block), 0, n});
}

TSampleSequence TSampleSequence::Copy(int64_t start, int64_t count) const {
  TSampleSequence out(Channels);
  for (const TPiece& p : PiecesOf(start, count)) out.AppendPiece(p);
  return out;
}

std::vector<TSampleSequence::TPiece> TSampleSequence::PiecesOf(int64_t start, int64_t count) const {
  std::vector<TPiece> out;
  ForEachPiece(start, count, [&](const std::shared_ptr<const TAudioBlock>& b, int at, int n, int64_t) {
    out.push_back({b, at, n});
  });
  return out;
}

// Keeps Starts and Length right without a Reindex. Splitting a piece of Start 10 and Count 100 at
// its frame 30 leaves Start 10, Count 30 and adds Start 40, Count 70. At a boundary or the end
// nothing is split.
size_t TSampleSequence::Split(int64_t at) {
  if (at >= Length) return Pieces.size();
  size_t i = Find(at);
  int64_t offset = at - Starts[i];
  if (offset == 0) return i;
  TPiece tail = Pieces[i];
  tail.Start += int(offset);
  tail.Count -= int(offset);
  Pieces[i].Count = int(offset);
  Pieces.insert(Pieces.begin() + i + 1, tail);
  Starts.insert(Starts.begin() + i + 1, at);
  return i + 1;
}

void TSampleSequence::Insert(int64_t at, const TSampleSequence& other) {
  if (other.Channels != Channels) throw EAudioError("Channel counts differ.");
  if (at < 0 || at > Length) throw EAudioError("Insert position outside the document.");
  if (other.Length == 0) return;
  size_t i = Split(at);
  Pieces.insert(Pieces.begin() + i, other.Pieces.begin(), other.Pieces.end());
  Reindex(i);
}

void TSampleSequence::Delete(int64_t start, int64_t count) {
  if (start < 0 || count < 0 || start + count > Length) throw EAudioError("Audio range outside the document.");
  if (count == 0) return;
  // The earlier split comes first: it may add a piece, which would shift an index found before it
  // for the end.
  size_t a = Split(start);
  size_t b = Split(start + count);
  Pieces.erase(Pieces.begin() + a, Pieces.begin() + b);
  Reindex(a);
}

TPeak TSampleSequence::Peak(int64_t start, int64_t count, int ch) const {
  start = std::max<int64_t>(0, start);
  // A range running past the end is cut to it here, where Read would throw; an empty one gives a
  // default TPeak.
  count = std::min(count, Length - start);
  TPeak out;
  if (count <= 0) return out;
  ForEachPiece(start, count, [&](const std::shared_ptr<const TAudioBlock>& b, int at, int n, int64_t done) {
    TPeak q = b->Peak(at, n, ch);
    // The first piece replaces the default peak instead of merging, so the default's values never
    // enter the result.
    if (done == 0)
      out = q;
    else
      out.Merge(q);
  });
  return out;
}

namespace {

// Blocks handed to the threads and not yet appended, at most this many for
// each thread: the rest waits.
constexpr unsigned MakingPerThread = 2;

}  // namespace

// A block of samples copied for a thread to make into a block.
struct TSequenceBuilder::TMaking {
  // Belongs to the thread from Push until Await returns; Block can be taken only then.
  std::vector<float> Samples;
  std::shared_ptr<const TAudioBlock> Block;
  TWorkQueue::TJob Job;
};

TSequenceBuilder::TSequenceBuilder(int channels, std::shared_ptr<TWorkingSpace> space, unsigned threads)
    : Channels(channels), Space(std::move(space)), Result(channels) {
  Pending.reserve(size_t(TAudioBlock::kFrames) * channels);
  if (threads > 0) {
    Making.resize(MakingPerThread * threads);
    Queue = std::make_unique<TWorkQueue>(threads);
  }
}

// The queue goes first: it waits for what its threads make.
TSequenceBuilder::~TSequenceBuilder() { Queue.reset(); }

void TSequenceBuilder::Flush() {
  if (Pending.empty()) return;
  if (!Queue) {
    Result.Append(TAudioBlock::Make(Pending.data(), int(Pending.size() / Channels), Channels, Space));
    Pending.clear();
    return;
  }
  // Handed - Made is the number of blocks outstanding. With two threads there are four places:
  // when blocks 0 to 3 are out, block 0 is awaited and appended, and block 4 takes its place.
  if (Handed - Made == Making.size()) Collect(false);
  std::unique_ptr<TMaking>& place = Making[Handed % Making.size()];
  if (!place) place = std::make_unique<TMaking>();
  TMaking& m = *place;
  // The samples go to the thread, and the place's last ones take their turn.
  m.Samples.swap(Pending);
  Pending.clear();
  Pending.reserve(size_t(TAudioBlock::kFrames) * Channels);
  // The job refers to the place, a heap object that stays put, and carries its own copies of the
  // channel count and space, so it never touches the builder's members.
  m.Job.Work = [&m, channels = Channels, space = Space] {
    m.Block = TAudioBlock::Make(m.Samples.data(), int(m.Samples.size() / channels), channels, space);
  };
  ++Handed;
  Queue->Push(m.Job);
}

void TSequenceBuilder::Collect(bool all) {
  while (Made < Handed) {
    TMaking& m = *Making[Made % Making.size()];
    // Waits for the oldest block even if later ones are done, so that blocks are appended in the
    // order handed over.
    Queue->Await(m.Job);
    Result.Append(std::move(m.Block));
    ++Made;
    if (!all) return;
  }
}

void TSequenceBuilder::Write(const float* samples, int64_t frames) {
  size_t full = size_t(TAudioBlock::kFrames) * Channels;
  size_t n = size_t(frames) * Channels;
  // Whole blocks go straight from the caller's buffer, unless they are made
  // on the threads.
  while (!Queue && Pending.empty() && n >= full) {
    Result.Append(TAudioBlock::Make(samples, TAudioBlock::kFrames, Channels, Space));
    samples += full;
    n -= full;
  }
  while (n > 0) {
    // Pending is filled to exactly one block and flushed at once, so between calls it holds less
    // than a full one.
    size_t take = std::min(n, full - Pending.size());
    Pending.insert(Pending.end(), samples, samples + take);
    samples += take;
    n -= take;
    if (Pending.size() == full) Flush();
  }
}

void TSequenceBuilder::WriteInt16(const int16_t* samples, int64_t frames) {
  // The blocks below go straight into Result, so those handed over earlier must be in it first.
  if (Queue) Collect(true);
  const size_t full = size_t(TAudioBlock::kFrames) * Channels;
  size_t n = size_t(frames) * Channels;
  // Floats left in Pending come before these samples, so in that case all of them, whole blocks
  // too, take the float path through Write.
  while (Pending.empty() && n >= full) {
    Result.Append(TAudioBlock::MakeInt16(samples, TAudioBlock::kFrames, Channels, Space));
    samples += full;
    n -= full;
  }
  std::vector<float> rest(n);
  for (size_t i = 0; i < n; ++i) rest[i] = samples[i] * (1.0f / 32768.0f);
  Write(rest.data(), int64_t(n / Channels));
}

void TSequenceBuilder::WriteSilence(int64_t frames) {
  // Ends the pending audio as a block, however short, so that the silence follows it. It comes
  // before Collect, which then waits for that block too.
  Flush();
  if (Queue) Collect(true);
  // One silent block serves every stretch of silence of its channel count.
  static const std::shared_ptr<const TAudioBlock> silent[2] = {TAudioBlock::MakeSilent(TAudioBlock::kFrames, 1),
                                                               TAudioBlock::MakeSilent(TAudioBlock::kFrames, 2)};
  while (frames > 0) {
    int n = int(std::min<int64_t>(frames, TAudioBlock::kFrames));
    // Inserted at the end, as Append takes only whole blocks and the last stretch may be shorter.
    // The index needs Channels to be 1 or 2.
    Result.Insert(Result.GetLength(), TSampleSequence::Slice(silent[Channels - 1], 0, n));
    frames -= n;
  }
}

TSampleSequence TSequenceBuilder::Finish() {
  Flush();
  if (Queue) Collect(true);
  // Moves the result out, so this is the last call to make on a builder.
  return std::move(Result);
}
