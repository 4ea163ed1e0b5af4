#include "engine/store/AudioBlock.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <list>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "engine/disk/EngineError.h"
#include "engine/store/SourceFile.h"
#include "engine/store/WorkingFile.h"
#include "engine/store/WorkingSpace.h"

namespace {

using TData = std::shared_ptr<const std::vector<float>>;

// Process-wide: all documents together stay inside one bound.
class TBlockCache {
public:
  TData Find(const TAudioBlock* block) {
    std::lock_guard lock(Mutex);
    auto it = Index.find(block);
    if (it == Index.end()) return nullptr;
    Order.splice(Order.begin(), Order, it->second);
    return it->second->second;
  }
  void Put(const TAudioBlock* block, TData data) {
    std::lock_guard lock(Mutex);
    size_t bytes = data->size() * sizeof(float);
    Order.emplace_front(block, std::move(data));
    Index[block] = Order.begin();
    Bytes += bytes;
    while (Bytes > Limit && Order.size() > 1) Drop(std::prev(Order.end()));
  }
  void Forget(const TAudioBlock* block) {
    std::lock_guard lock(Mutex);
    auto it = Index.find(block);
    if (it != Index.end()) Drop(it->second);
  }
  void SetLimit(size_t bytes) {
    std::lock_guard lock(Mutex);
    Limit = bytes;
    while (Bytes > Limit && !Order.empty()) Drop(std::prev(Order.end()));
  }
  size_t GetBytes() {
    std::lock_guard lock(Mutex);
    return Bytes;
  }

private:
  using TList = std::list<std::pair<const TAudioBlock*, TData>>;
  void Drop(TList::iterator it) {
    Bytes -= it->second->size() * sizeof(float);
    Index.erase(it->first);
    Order.erase(it);
  }
  std::mutex Mutex;
  TList Order;
  std::unordered_map<const TAudioBlock*, TList::iterator> Index;
  size_t Bytes = 0;
  size_t Limit = size_t(96) << 20;
};

TBlockCache& Cache() {
  static TBlockCache* cache = new TBlockCache();  // outlives every static block holder
  return *cache;
}

// Buffers lent to the block makers and readers, kept for the next use: a
// fresh one of a block's size would cost a page fault per 4 KB each time.
// One pool rather than a buffer kept by each thread: whether the runtime runs
// the destructors of a thread's own variables before it frees their storage,
// as the thread exits, has changed between its versions.
struct TScratchPool {
  // As many as the threads that make and read blocks at once use.
  static constexpr size_t kKept = 16;
  TScratchPool() { Free.reserve(kKept); }
  std::mutex Mutex;
  std::vector<std::vector<uint8_t>> Free;
};

TScratchPool& ScratchPool() {
  static TScratchPool* pool = new TScratchPool();  // outlives every thread that still reads
  return *pool;
}

// At least n elements of T, lent for as long as it lives; nested users each
// have their own.
template <class T>
class TScratch {
public:
  explicit TScratch(size_t n) {
    TScratchPool& pool = ScratchPool();
    {
      std::lock_guard lock(pool.Mutex);
      if (!pool.Free.empty()) {
        Buffer = std::move(pool.Free.back());
        pool.Free.pop_back();
      }
    }
    if (Buffer.size() < n * sizeof(T)) Buffer.resize(n * sizeof(T));
  }
  ~TScratch() {
    TScratchPool& pool = ScratchPool();
    std::lock_guard lock(pool.Mutex);
    if (pool.Free.size() < TScratchPool::kKept) pool.Free.push_back(std::move(Buffer));  // reserved: no allocation
  }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  T* Get() { return reinterpret_cast<T*>(Buffer.data()); }

private:
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  std::vector<uint8_t> Buffer;
};

// The summary loops keep the samples of one or two interleaved channels in
// the lanes of a vector (lane k holds channel k % channels) and join the
// lanes of each channel at the end. Min and max are those of the plain loop
// "lo = v < lo ? v : lo", which keeps lo when v is NaN: MINPS(v, lo) does the
// same, so a lane is NaN only when it started from a NaN first sample.

// Min, max and energy of each channel of n interleaved float samples (whole
// frames). While packing, stores each sample as a 16-bit value at pack and
// clears packing at the first one that is not exactly such a value.
void SummariseFloats(const float* p, size_t n, int channels, float* lo, float* hi, float* sq, int16_t* pack,
                     bool& packing) {
  const __m128 first = channels == 1 ? _mm_set1_ps(p[0]) : _mm_setr_ps(p[0], p[1], p[0], p[1]);
  const __m128 scale = _mm_set1_ps(32768.0f), min16 = _mm_set1_ps(-32768.0f), max16 = _mm_set1_ps(32767.0f);
  __m128 vlo = first, vhi = first, vsq = _mm_setzero_ps();
  __m128 exact = _mm_castsi128_ps(_mm_set1_epi32(-1));
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 v = _mm_loadu_ps(p + i);
    vlo = _mm_min_ps(v, vlo);
    vhi = _mm_max_ps(v, vhi);
    vsq = _mm_add_ps(vsq, _mm_mul_ps(v, v));
    if (packing) {
      const __m128 t = _mm_mul_ps(v, scale);
      const __m128i ti = _mm_cvttps_epi32(t);
      const __m128 inRange = _mm_and_ps(_mm_cmpge_ps(t, min16), _mm_cmple_ps(t, max16));
      exact = _mm_and_ps(exact, _mm_and_ps(inRange, _mm_cmpeq_ps(_mm_cvtepi32_ps(ti), t)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(pack + i), _mm_packs_epi32(ti, ti));
    }
  }
  if (packing && _mm_movemask_ps(exact) != 15) packing = false;
  // Lanes 2 and 3 onto 0 and 1; for one channel, lane 1 onto 0.
  vlo = _mm_min_ps(vlo, _mm_movehl_ps(vlo, vlo));
  vhi = _mm_max_ps(vhi, _mm_movehl_ps(vhi, vhi));
  vsq = _mm_add_ps(vsq, _mm_movehl_ps(vsq, vsq));
  if (channels == 1) {
    vlo = _mm_min_ps(vlo, _mm_shuffle_ps(vlo, vlo, 1));
    vhi = _mm_max_ps(vhi, _mm_shuffle_ps(vhi, vhi, 1));
    vsq = _mm_add_ps(vsq, _mm_shuffle_ps(vsq, vsq, 1));
  }
  float l[4], h[4], q[4];
  _mm_storeu_ps(l, vlo);
  _mm_storeu_ps(h, vhi);
  _mm_storeu_ps(q, vsq);
  for (int c = 0; c < channels; ++c) lo[c] = l[c], hi[c] = h[c], sq[c] = q[c];
  for (; i < n; ++i) {
    const float v = p[i];
    const int c = int(i % size_t(channels));
    lo[c] = v < lo[c] ? v : lo[c];
    hi[c] = v > hi[c] ? v : hi[c];
    sq[c] += v * v;
    if (packing) {
      const float t = v * 32768.0f;
      if (!(t >= -32768.0f && t <= 32767.0f) || float(int32_t(t)) != t)
        packing = false;
      else
        pack[i] = int16_t(int32_t(t));
    }
  }
}

// The same for 16-bit samples (no NaN there; energy in sample units).
void SummariseInt16(const int16_t* p, size_t n, int channels, float* lo, float* hi, float* sq) {
  const uint16_t a = uint16_t(p[0]), b = uint16_t(channels == 1 ? p[0] : p[1]);
  const __m128i first = _mm_set1_epi32(int(uint32_t(a) | uint32_t(b) << 16));
  __m128i vlo = first, vhi = first;
  __m128 vsq = _mm_setzero_ps();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    vlo = _mm_min_epi16(vlo, v);
    vhi = _mm_max_epi16(vhi, v);
    const __m128 f0 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));
    const __m128 f1 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16));
    vsq = _mm_add_ps(vsq, _mm_add_ps(_mm_mul_ps(f0, f0), _mm_mul_ps(f1, f1)));
  }
  vlo = _mm_min_epi16(vlo, _mm_srli_si128(vlo, 8));
  vlo = _mm_min_epi16(vlo, _mm_srli_si128(vlo, 4));
  vhi = _mm_max_epi16(vhi, _mm_srli_si128(vhi, 8));
  vhi = _mm_max_epi16(vhi, _mm_srli_si128(vhi, 4));
  vsq = _mm_add_ps(vsq, _mm_movehl_ps(vsq, vsq));
  if (channels == 1) {
    vlo = _mm_min_epi16(vlo, _mm_srli_si128(vlo, 2));
    vhi = _mm_max_epi16(vhi, _mm_srli_si128(vhi, 2));
    vsq = _mm_add_ps(vsq, _mm_shuffle_ps(vsq, vsq, 1));
  }
  float q[4];
  _mm_storeu_ps(q, vsq);
  int16_t l[2] = {int16_t(_mm_extract_epi16(vlo, 0)), int16_t(_mm_extract_epi16(vlo, 1))};
  int16_t h[2] = {int16_t(_mm_extract_epi16(vhi, 0)), int16_t(_mm_extract_epi16(vhi, 1))};
  for (; i < n; ++i) {
    const int c = int(i % size_t(channels));
    l[c] = std::min(l[c], p[i]);
    h[c] = std::max(h[c], p[i]);
    q[c] += float(p[i]) * float(p[i]);
  }
  for (int c = 0; c < channels; ++c) lo[c] = l[c], hi[c] = h[c], sq[c] = q[c];
}

}  // namespace

void SetBlockCacheLimit(size_t bytes) { Cache().SetLimit(bytes); }
size_t GetBlockCacheBytes() { return Cache().GetBytes(); }

template <class T>
bool TAudioBlock::Summarise(const T* samples, float scale, int16_t* pack, bool* fits) {
  return SummariseEach<T>([samples](size_t first, size_t) { return samples + first; }, scale, pack, fits);
}

template <class T, class F>
bool TAudioBlock::SummariseEach(F&& samplesAt, float scale, int16_t* pack, bool* fits) {
  const int channels = Channels;
  const int granules = (Frames + kGranule - 1) / kGranule;
  Granules.resize(size_t(granules) * channels);
  bool silent = true, packing = pack != nullptr;
  for (int g = 0; g < granules; ++g) {
    const int f0 = g * kGranule, f1 = std::min(Frames, f0 + kGranule);
    const size_t first = size_t(f0) * channels, n = size_t(f1 - f0) * channels;
    float lo[2], hi[2], sq[2];  // a granule's energy fits a float well
    const T* samples = samplesAt(first, n);
    if constexpr (std::is_same_v<T, float>)
      SummariseFloats(samples, n, channels, lo, hi, sq, packing ? pack + first : nullptr, packing);
    else
      SummariseInt16(samples, n, channels, lo, hi, sq);
    for (int c = 0; c < channels; ++c) {
      if (lo[c] != 0 || hi[c] != 0) silent = false;
      Granules[size_t(g) * channels + c] = TGranule{lo[c] * scale, hi[c] * scale, float(double(sq[c]) * scale * scale)};
    }
  }
  if (fits) *fits = packing;
  for (int c = 0; c < channels; ++c) {
    WholePeak[c] = Granules.empty() ? TPeak{} : Granules[c].Peak();
    WholePeak[c].SumSq = 0;
    for (int g = 0; g < granules; ++g) WholePeak[c].Merge(Granules[size_t(g) * channels + c].Peak());
  }
  return silent;
}

void TAudioBlock::StoreIn(TWorkingSpace* space, const void* samples, TSampleCoding coding) {
  if (!space) throw EAudioError("No working file to store audio in.");
  const TWorkingSpace::TPlace place =
      space->Store(samples, size_t(Frames) * Channels * size_t(CodedSampleBytes(coding)));
  Encoding = TEncoding::Stored;
  Coding = coding;
  Store = place.File;
  Offset = place.Offset;
}

std::shared_ptr<const TAudioBlock> TAudioBlock::Make(const float* samples, int frames, int channels,
                                                     const std::shared_ptr<TWorkingSpace>& space) {
  std::shared_ptr<TAudioBlock> b(new TAudioBlock());
  b->Frames = frames;
  b->Channels = channels;
  const size_t n = size_t(frames) * channels;
  TScratch<int16_t> scratch(n);
  int16_t* packed = scratch.Get();
  bool fits = false;
  if (b->Summarise(samples, 1.0f, packed, &fits)) return b;
  // Audio that came from 16-bit sources loses nothing at half the size.
  if (fits)
    b->StoreIn(space.get(), packed, TSampleCoding::Int16);
  else
    b->StoreIn(space.get(), samples, TSampleCoding::Float32);
  // Not cached here: a long import would only push out what is in use.
  return b;
}

std::shared_ptr<const TAudioBlock> TAudioBlock::MakeInt16(const int16_t* samples, int frames, int channels,
                                                          const std::shared_ptr<TWorkingSpace>& space) {
  std::shared_ptr<TAudioBlock> b(new TAudioBlock());
  b->Frames = frames;
  b->Channels = channels;
  if (b->Summarise(samples, 1.0f / 32768.0f)) return b;
  b->StoreIn(space.get(), samples, TSampleCoding::Int16);
  return b;
}

std::shared_ptr<const TAudioBlock> TAudioBlock::MakeStored(const void* raw, TSampleCoding coding, int frames,
                                                           int channels, std::shared_ptr<TBlockStore> store,
                                                           uint64_t offset) {
  std::shared_ptr<TAudioBlock> b(new TAudioBlock());
  b->Frames = frames;
  b->Channels = channels;
  bool silent;
  if (coding == TSampleCoding::Int16) {
    silent = b->Summarise(static_cast<const int16_t*>(raw), 1.0f / 32768.0f);
  } else {
    // Summarised as a read will give them, decoded a granule at a time: the
    // samples stay in the nearest cache, and no block-sized buffer is needed.
    float decoded[size_t(kGranule) * 2];
    const size_t bytes = size_t(CodedSampleBytes(coding));
    silent = b->SummariseEach<float>(
        [&](size_t first, size_t n) {
          DecodeSamples(coding, static_cast<const uint8_t*>(raw) + first * bytes, n, decoded);
          return static_cast<const float*>(decoded);
        },
        1.0f, nullptr, nullptr);
  }
  if (silent) return b;
  b->Encoding = TEncoding::Stored;
  b->Coding = coding;
  // Only the audio file itself can change under the block; frames copied
  // into the working files and decoded from there stay as they were.
  b->FromAudioFile = dynamic_cast<const TSourceFile*>(store.get()) != nullptr;
  b->Store = std::move(store);
  b->Offset = offset;
  return b;
}

std::shared_ptr<const TAudioBlock> TAudioBlock::MakeSilent(int frames, int channels) {
  std::shared_ptr<TAudioBlock> b(new TAudioBlock());
  b->Frames = frames;
  b->Channels = channels;
  b->Granules.assign(size_t((frames + kGranule - 1) / kGranule) * channels, TGranule{});
  return b;
}

std::shared_ptr<const TAudioBlock> TAudioBlock::MakeMapped(std::shared_ptr<const TAudioBlock> source, int start,
                                                           int count, std::shared_ptr<const TFrameMap> map,
                                                           int64_t position) {
  const int channels = source->Channels;
  TScratch<float> scratch(size_t(count) * channels);
  float* frames = scratch.Get();
  source->Read(start, count, frames);
  map->Map(frames, count, position);
  std::shared_ptr<TAudioBlock> b(new TAudioBlock());
  b->Frames = count;
  b->Channels = channels;
  if (b->Summarise(frames, 1.0f)) return b;
  b->Encoding = TEncoding::Mapped;
  b->Depth = source->Depth + 1;
  b->Source = std::move(source);
  b->SourceStart = start;
  b->FrameMap = std::move(map);
  b->Position = position;
  return b;
}

const TSourceFile* TAudioBlock::GetHeldFile() const {
  const TAudioBlock* b = this;
  while (b->Encoding == TEncoding::Mapped) b = b->Source.get();
  return b->Encoding == TEncoding::Stored && b->FromAudioFile ? static_cast<const TSourceFile*>(b->Store.get())
                                                              : nullptr;
}

std::vector<std::pair<int, int>> TAudioBlock::GetLostFrames() const {
  std::vector<std::pair<int, int>> runs;
  const TSourceFile* file = GetHeldFile();
  if (!file) return runs;
  // Frame f of this block is frame start + step * f of the block at the root
  // of its maps, the one that stores them: a mirrored map reads its frame f
  // from frame SourceStart + Frames - 1 - f of its source, a plain one from
  // SourceStart + f.
  int64_t start = 0;
  int step = 1;
  const TAudioBlock* b = this;
  for (; b->Encoding == TEncoding::Mapped; b = b->Source.get()) {
    const bool mirrored = b->FrameMap->IsMirrored();
    start = mirrored ? b->SourceStart + b->Frames - 1 - start : b->SourceStart + start;
    if (mirrored) step = -step;
  }
  // Frames [first, first + Frames) of the root, in this block's direction.
  const int64_t first = step > 0 ? start : start - (Frames - 1);
  const uint64_t frameBytes = uint64_t(b->Channels) * uint64_t(CodedSampleBytes(b->Coding));
  const uint64_t at = b->Offset + uint64_t(first) * frameBytes;
  for (const auto& [from, to] : file->LostIn(at, uint64_t(Frames) * frameBytes)) {
    const int64_t r0 = int64_t((from - b->Offset) / frameBytes), r1 = int64_t((to - b->Offset) / frameBytes);
    // Root frames [r0, r1) back to this block's own.
    if (step > 0)
      runs.emplace_back(int(r0 - start), int(r1 - start));
    else
      runs.emplace_back(int(start - (r1 - 1)), int(start - r0 + 1));
  }
  if (step < 0) std::reverse(runs.begin(), runs.end());
  return runs;
}

TAudioBlock::~TAudioBlock() {
  if (Encoding != TEncoding::Stored) return;
  Cache().Forget(this);
  Store->Release(Offset, uint64_t(Frames) * Channels * CodedSampleBytes(Coding));
}

TData TAudioBlock::Load() const {
  if (TData d = Cache().Find(this)) return d;
  auto data = std::make_shared<std::vector<float>>(size_t(Frames) * Channels);
  ReadStored(0, Frames, data->data());
  Cache().Put(this, data);
  return data;
}

void TAudioBlock::Read(int frame, int count, float* out) const {
  size_t n = size_t(count) * Channels;
  if (Encoding == TEncoding::Silent) {
    std::memset(out, 0, n * sizeof(float));
    return;
  }
  if (Encoding == TEncoding::Mapped) {
    Source->Read(SourceStart + (FrameMap->IsMirrored() ? Frames - frame - count : frame), count, out);
    FrameMap->Map(out, count, Position + frame);
    return;
  }
  // A pass over most of a block (an effect, a save) reads it straight from the
  // working file: keeping it would only push out what is in use. From the
  // audio file it is read so even when kept, so that such a pass checks what
  // that file still holds. A block whose audio file lost part of it is read
  // where what it keeps still lies.
  const bool pass = 2 * count >= Frames;
  TData d = pass && FromAudioFile ? nullptr : Cache().Find(this);
  if (!d && (pass || (FromAudioFile && !GetLostFrames().empty()))) {
    ReadStored(frame, count, out);
    return;
  }
  if (!d) d = Load();
  std::memcpy(out, d->data() + size_t(frame) * Channels, n * sizeof(float));
}

void TAudioBlock::ReadStored(int frame, int count, float* out) const {
  const size_t n = size_t(count) * Channels, bytes = size_t(CodedSampleBytes(Coding));
  if (Coding == TSampleCoding::Float32) {  // in place
    Store->Read(Offset + size_t(frame) * Channels * bytes, out, n * bytes);
    if (FromAudioFile) DecodeSamples(Coding, out, n, out);
    return;
  }
  TScratch<uint8_t> scratch(n * bytes);
  uint8_t* raw = scratch.Get();
  Store->Read(Offset + size_t(frame) * Channels * bytes, raw, n * bytes);
  DecodeSamples(Coding, raw, n, out);
}

TPeak TAudioBlock::Peak(int frame, int count, int ch) const {
  if (frame == 0 && count >= Frames) return WholePeak[ch];
  int g0 = frame / kGranule, g1 = (frame + count - 1) / kGranule;
  TPeak p = Granules[size_t(g0) * Channels + ch].Peak();
  for (int g = g0 + 1; g <= g1; ++g) p.Merge(Granules[size_t(g) * Channels + ch].Peak());
  return p;
}
