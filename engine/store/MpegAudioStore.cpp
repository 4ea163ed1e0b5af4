#include "engine/store/MpegAudioStore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include "engine/codecs/AVInputProbe.h"
#include "engine/codecs/CodecDecoder.h"
#include "engine/codecs/DecodedAudio.h"
#include "engine/codecs/FFmpegSupport.h"
#include "engine/codecs/MpegFrameHeader.h"
#include "engine/codecs/MpegReservoir.h"
#include "engine/codecs/PacketLevels.h"
#include "engine/codecs/tags/Id3Tags.h"
#include "engine/disk/EngineError.h"
#include "engine/store/AudioBlock.h"
#include "engine/store/BlockWorkers.h"
#include "engine/store/WorkingFile.h"

namespace {

constexpr int64_t kBlock = TAudioBlock::kFrames;
// Packets decoded before a block's own, whose samples the open holds against
// the block before.
constexpr size_t kCompared = 2;
// Before those, packets enough for the decoder's state to be that of a decode
// through the whole file: the bit reservoir reaches back 511 bytes, the
// overlap and the synthesis filter each a frame. At least this many bytes and
// one more packet, and at most this many packets; more where their main data
// is less than a reservoir's reach, so that a frame's reach into lost data is
// seen as the run through the file sees it.
constexpr uint64_t kLeadInBytes = 1024;
constexpr size_t kMaxLeadIn = 64;
// Packets are copied into the working files in runs of this many bytes.
constexpr size_t kChunkBytes = size_t(4) << 20;
// Four threads take the decode below the copying of the frames before it;
// more gain little and take cores from the rest of the machine.
constexpr int kMaxThreads = 4;

struct TFormatClose {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};

// FNV-1a over 32-bit words: what the open holds the leads against.
uint64_t HashSamples(const float* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    uint32_t w;
    std::memcpy(&w, p + i, 4);
    h = (h ^ w) * 1099511628211ull;
  }
  return h;
}

float Peak(const float* p, size_t n) {
  float peak = 0;
  for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(p[i]));
  return peak;
}

}  // namespace

std::shared_ptr<TMpegAudioStore> TMpegAudioStore::Open(const std::string& path,
                                                       const std::shared_ptr<TWorkingSpace>& space,
                                                       const std::atomic<bool>& stop) {
  TDiskFile file(path, TDiskFile::TMode::Read);
  const TAVInputProbe probe = ProbeAVInput(file, path);
  const AVInputFormat* found = probe.Format;
  if (!found || std::strcmp(found->name, "mp3") != 0) return nullptr;
  AVFormatContext* opened = avformat_alloc_context();
  if (!opened) return nullptr;
  opened->pb = probe.IO->Get();
  opened->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (avformat_open_input(&opened, path.c_str(), found, nullptr) < 0) return nullptr;  // freed by the failed open
  std::unique_ptr<AVFormatContext, TFormatClose> format(opened);
  if (avformat_find_stream_info(opened, nullptr) < 0) return nullptr;
  const int stream = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (stream < 0) return nullptr;
  const AVStream* st = opened->streams[stream];
  const AVCodecParameters* par = st->codecpar;
  if (par->sample_rate <= 0 || par->ch_layout.nb_channels < 1 || par->ch_layout.nb_channels > 2) return nullptr;

  std::shared_ptr<TMpegAudioStore> store(new TMpegAudioStore());
  store->Path = path;
  store->Rate = par->sample_rate;
  store->Channels = par->ch_layout.nb_channels;
  store->Parameters = avcodec_parameters_alloc();
  if (!store->Parameters || avcodec_parameters_copy(store->Parameters, par) < 0) return nullptr;

  std::vector<uint8_t> chunk;
  chunk.reserve(kChunkBytes);
  auto flush = [&] {
    if (chunk.empty()) return;
    store->Chunks.push_back({space->Store(chunk.data(), chunk.size()), chunk.size()});
    chunk.clear();
  };
  // What the decoder leaves out, as it will: the frames the demuxer's note
  // says to skip at the start, and the padding it notes at the end.
  int64_t skip = 0, out = 0;
  bool noise = false;  // the last packet is a frame cut short that the decoder's reader leaves out
  TAVPacketPtr packet(av_packet_alloc());
  if (!packet) return nullptr;
  // Where each packet lay in the file, to find the frames lost between them.
  std::vector<TMpegPacketPlace> places;
  TMpegFrameHeader first;
  while (av_read_frame(opened, packet.get()) >= 0) {
    struct TUnref {
      AVPacket* P;
      ~TUnref() { av_packet_unref(P); }
    } unref{packet.get()};
    if (stop) return nullptr;
    if (packet->stream_index != stream || packet->size == 0) continue;
    if (packet->flags & AV_PKT_FLAG_CORRUPT) return nullptr;
    const int64_t lasts = av_rescale_q(packet->duration, st->time_base, AVRational{1, store->Rate});
    if (lasts <= 0 || lasts > kBlock) return nullptr;
    TPacket p;
    p.Lasts = int32_t(lasts);
    int64_t padding = 0;
    size_t noteSize = 0;
    if (const uint8_t* note = av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &noteSize);
        note && noteSize >= 10) {
      std::memcpy(p.Skip, note, 10);
      p.HasSkip = true;
      skip = AV_RL32(note);
      padding = AV_RL32(note + 4);
    }
    int64_t frames = lasts;
    if (skip >= frames) {
      skip -= frames;
      frames = 0;
    } else {
      frames -= skip;
      skip = 0;
      if (padding > 0 && padding <= frames) frames -= padding;
    }
    if (chunk.size() + size_t(packet->size) > kChunkBytes) flush();
    p.Chunk = uint32_t(store->Chunks.size());
    p.At = chunk.size();
    p.Size = uint32_t(packet->size);
    p.First = out;
    p.Frames = int32_t(frames);
    p.MainData = MpegMainDataBytes(packet->data, size_t(packet->size));
    chunk.insert(chunk.end(), packet->data, packet->data + packet->size);
    store->Packets.push_back(p);
    TMpegFrameHeader h;
    if (!ReadMpegFrameHeader(packet->data, size_t(packet->size), h)) h = TMpegFrameHeader{.Kbps = -1};
    if (places.empty()) first = h;
    places.push_back({packet->pos, packet->size, h.Kbps, h.Bytes});
    out += frames;
    noise = MpegCutFrameIsNoise(packet->data, packet->size);
  }
  flush();
  if (noise) {
    out -= store->Packets.back().Frames;
    store->Packets.pop_back();
  }
  if (store->Packets.empty() || out == 0) return nullptr;
  // As the decoder's reader marks it: it may be cut short.
  if (!noise) store->Packets.back().Last = true;
  if (noise) places.pop_back();
  int64_t audioAt = 0, audioEnd = 0;
  Mp3AudioSpan(file, audioAt, audioEnd);
  const TMpegStreamHeader header = ReadMpegStreamHeader(file, audioAt);
  const std::vector<int64_t> lost = MpegFramesLost(places, header, first);
  int64_t frames = int64_t(places.size()), lostFrames = 0;
  for (int64_t l : lost) lostFrames += l;
  if (lostFrames > 0) {
    store->KeepTime(lost, first.Samples);
    // The padding at the end, which the reader's time stamps no longer find.
    TPacket& last = store->Packets.back();
    const int64_t excess = last.First + last.Frames - header.WholeSamples(frames + lostFrames);
    if (header.WholeSamples(frames + lostFrames) >= 0 && excess > 0 && excess < last.Frames && !last.Lost) {
      const uint32_t end = (last.HasSkip ? AV_RL32(last.Skip + 4) : 0) + uint32_t(excess);
      if (!last.HasSkip) std::memset(last.Skip, 0, sizeof last.Skip);
      AV_WL32(last.Skip + 4, end);
      last.HasSkip = true;
      last.Frames -= int32_t(excess);
    }
  }
  store->Length = store->Packets.back().First + store->Packets.back().Frames;
  return store;
}

void TMpegAudioStore::KeepTime(const std::vector<int64_t>& lost, int samples) {
  std::vector<TPacket> kept;
  int64_t shift = 0;
  for (size_t i = 0; i < Packets.size(); ++i) {
    // The frames lost go in as packets of silence of at most a block each.
    for (int64_t left = i < lost.size() ? lost[i] * samples : 0; left > 0;) {
      TPacket gap;
      gap.Lost = true;
      gap.Chunk = Packets[i].Chunk;
      gap.At = Packets[i].At;
      gap.Lasts = gap.Frames = int32_t(std::min(left, kBlock / samples * samples));
      gap.First = Packets[i].First + shift;
      kept.push_back(gap);
      shift += gap.Frames;
      left -= gap.Frames;
    }
    kept.push_back(Packets[i]);
    kept.back().First += shift;
  }
  Packets = std::move(kept);
}

TMpegAudioStoreOpening::TMpegAudioStoreOpening(const std::string& path, std::shared_ptr<TWorkingSpace> space) {
  try {
    Thread = TSpareThread([this, path, space = std::move(space)] {
      try {
        if (std::shared_ptr<TMpegAudioStore> store = TMpegAudioStore::Open(path, space, Stop)) {
          Rate = store->GetRate();
          Audio = DecodeMpegBlocks(
              store, [this](int64_t done) { Done = done; }, Stop);
          Damage = store->GetDamage();
        }
      } catch (...) {
        // The decoder says what is wrong with the file, or reads it in one run.
        Audio = TSampleSequence();
      }
      Finished = true;
    });
  } catch (const std::system_error&) {
    Finished = true;
  }
}

TMpegAudioStoreOpening::~TMpegAudioStoreOpening() {
  Stop = true;
  if (Thread.joinable()) Thread.join();
}

TSampleSequence TMpegAudioStoreOpening::Take(const std::function<void(int64_t)>& progress) {
  // Under Wine a wake-up of a waiting thread is a round trip to the server:
  // the count is looked at between short sleeps.
  while (!Finished) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    progress(Done);
  }
  // Decoded before it was asked for, the end is still reported: every open
  // of more than a block reports, whichever way its audio came in.
  progress(Done);
  if (Thread.joinable()) Thread.join();
  return std::move(Audio);
}

TMpegAudioStore::~TMpegAudioStore() {
  for (const TChunk& c : Chunks) c.Place.File->Release(c.Place.Offset, c.Bytes);
  avcodec_parameters_free(&Parameters);
}

struct TMpegAudioStore::TDecoder {
  // Decodes as the run through the file does; whether a packet is at full
  // scale far above the packets around it is for the open to judge.
  std::unique_ptr<TDecodedAudio> Audio;
  TAVPacketPtr Packet{av_packet_alloc()};
  // Kept with it: fresh ones would cost a page fault per 4 KB each time.
  std::vector<uint8_t> Bytes;
  std::vector<size_t> Where;
  std::vector<float> Got;
};

void TMpegAudioStore::TDecoderFree::operator()(TDecoder* d) const { delete d; }

// Opening a decoder costs as much as decoding a block's worth of frames: they
// are kept and start afresh for the next block. Only the synthesis filter's
// place in its ring of past samples is not set back, and it moves no sample.
TMpegAudioStore::TDecoderPtr TMpegAudioStore::TakeDecoder() const {
  {
    std::lock_guard lock(DecodersLock);
    if (!Decoders.empty()) {
      TDecoderPtr d = std::move(Decoders.back());
      Decoders.pop_back();
      d->Audio->Restart();
      return d;
    }
  }
  TDecoderPtr d(new TDecoder());
  TAVCodecPtr codec = OpenAVDecoder(Parameters);
  if (!codec || !d->Packet) throw EAudioError("Out of memory while reading \"" + Path + "\".");
  d->Audio = std::make_unique<TDecodedAudio>(std::move(codec), Path);
  d->Audio->SetPacketTimeBase(AVRational{1, Rate}, true);
  d->Audio->LeaveLevelsToCaller();
  return d;
}

void TMpegAudioStore::GiveBack(TDecoderPtr decoder) const {
  std::lock_guard lock(DecodersLock);
  Decoders.push_back(std::move(decoder));
}

size_t TMpegAudioStore::PacketOf(int64_t frame) const {
  auto it =
      std::upper_bound(Packets.begin(), Packets.end(), frame, [](int64_t f, const TPacket& p) { return f < p.First; });
  return it == Packets.begin() ? 0 : size_t(it - Packets.begin()) - 1;
}

void TMpegAudioStore::LeadOf(int64_t blockStart, size_t& start, size_t& kept) const {
  const size_t own = PacketOf(blockStart);
  kept = own > kCompared ? own - kCompared : 0;
  start = kept;
  for (uint64_t bytes = 0, main = 0;
       start > 0 && ((kept - start < kMaxLeadIn && (bytes < kLeadInBytes || kept - start < 2)) ||
                     (main < uint64_t(kMostMpegReach) && !Packets[start].Lost));) {
    --start;
    if (start + 1 < kept) bytes += Packets[start + 1].Size;  // the first packet's reservoir is missing
    main += uint64_t(Packets[start].MainData);
  }
}

int64_t TMpegAudioStore::LeadFirst(int64_t blockStart) const {
  size_t start = 0, kept = 0;
  LeadOf(blockStart, start, kept);
  return Packets[kept].First;
}

void TMpegAudioStore::ReadPackets(size_t from, size_t to, std::vector<uint8_t>& buf, std::vector<size_t>& where) const {
  buf.clear();
  where.clear();
  // One read for each chunk's run of the packets.
  for (size_t i = from; i < to;) {
    size_t j = i;
    while (j < to && Packets[j].Chunk == Packets[i].Chunk) ++j;
    const TPacket &a = Packets[i], &z = Packets[j - 1];
    const size_t base = buf.size(), bytes = size_t(z.At + z.Size - a.At);
    buf.resize(base + bytes);
    const TChunk& c = Chunks[a.Chunk];
    c.Place.File->Read(c.Place.Offset + a.At, buf.data() + base, bytes);
    for (size_t k = i; k < j; ++k) where.push_back(base + size_t(Packets[k].At - a.At));
    i = j;
  }
}

bool TMpegAudioStore::Decode(int64_t first, int64_t count, float* out, std::vector<float>* lead,
                             std::vector<TFound>* found) const {
  if (count <= 0) return true;
  const int64_t blockStart = first / kBlock * kBlock;
  if (first < 0 || first + count > std::min(Length, blockStart + kBlock)) return false;
  // Every read of a block decodes from the same packet on.
  size_t start = 0, kept = 0;
  LeadOf(blockStart, start, kept);
  const size_t end = PacketOf(first + count - 1) + 1;

  TDecoderPtr d = TakeDecoder();
  std::vector<uint8_t>& bytes = d->Bytes;
  std::vector<size_t>& where = d->Where;
  ReadPackets(start, end, bytes, where);
  TDecodedAudio& audio = *d->Audio;

  // The samples from packet kept on, interleaved.
  std::vector<float>& got = d->Got;
  got.clear();
  const int64_t base = Packets[kept].First;
  AVPacket* packet = d->Packet.get();
  for (size_t i = start; i <= end; ++i) {
    const bool flushing = i == end;
    if (flushing && !Packets[end - 1].Last) break;  // the stream goes on
    if (!flushing && !Packets[i].Lost) {
      const TPacket& from = Packets[i];
      if (av_new_packet(packet, int(from.Size)) < 0) throw EAudioError("Out of memory while reading \"" + Path + "\".");
      std::memcpy(packet->data, bytes.data() + where[i - start], from.Size);
      if (from.HasSkip) {
        uint8_t* note = av_packet_new_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, 10);
        if (!note) throw EAudioError("Out of memory while reading \"" + Path + "\".");
        std::memcpy(note, from.Skip, 10);
      }
      packet->duration = from.Lasts;
      // As the file's reader gives the last packet: it may be cut.
      if (from.Last) packet->flags |= AV_PKT_FLAG_CORRUPT;
    }
    const int damagedBefore = audio.GetDamage().GetParts();
    const bool lost = !flushing && Packets[i].Lost;
    if (lost) audio.Lost(Packets[i].Frames);
    const bool fed = lost || audio.Feed(flushing ? nullptr : packet);
    av_packet_unref(packet);
    if (!fed || audio.GetReshaped()) return false;
    const int64_t frames = audio.GetQueuedFrames();
    const size_t at = got.size();
    got.resize(at + size_t(frames) * Channels);
    audio.Take(got.data() + at, frames);
    if (i < kept) {
      got.resize(at);
      continue;
    }
    if (frames != (flushing ? 0 : Packets[i].Frames)) return false;
    if (flushing) continue;
    const bool damaged = audio.GetDamage().GetParts() > damagedBefore;
    if (found && Packets[i].First >= blockStart)
      (*found)[i] = {damaged ? 0.0f : Peak(got.data() + at, got.size() - at), damaged, audio.GetReachedLost()};
    if (Packets[i].Silent) std::fill(got.begin() + std::ptrdiff_t(at), got.end(), 0.0f);
  }
  if (int64_t(got.size()) / Channels < first - base + count) return false;
  const size_t skipped = size_t(first - base) * Channels;
  std::memcpy(out, got.data() + skipped, size_t(count) * Channels * sizeof(float));
  if (lead) lead->assign(got.begin(), got.begin() + std::ptrdiff_t(skipped));
  // Only a decoder that went through without a fault is used again.
  GiveBack(std::move(d));
  return true;
}

bool TMpegAudioStore::TakeDamage(const std::vector<TFound>& found, std::vector<int64_t>& changed) {
  auto silenced = [&](int64_t start, int64_t frames) { Damage.Add(start, frames); };
  TPacketLevels levels;
  auto judge = [&](bool atEnd) {
    for (const TPacketLevels::TRange& r : levels.Judge(atEnd)) {
      silenced(r.Start, r.Frames);
      for (size_t i = PacketOf(r.Start); i < Packets.size() && Packets[i].First < r.Start + r.Frames; ++i) {
        TPacket& p = Packets[i];
        if (p.First < r.Start || p.Frames == 0) continue;
        p.Silent = true;
        for (int64_t b = p.First / kBlock; b <= (p.First + p.Frames - 1) / kBlock; ++b)
          if (changed.empty() || changed.back() != b * kBlock) changed.push_back(b * kBlock);
      }
    }
  };
  int inARow = 0;
  bool decoded = false;
  for (size_t i = 0; i < Packets.size(); ++i) {
    const TPacket& p = Packets[i];
    const TFound& f = found[i];
    if (p.Lost) {
      // No data the decoder rejected: the frames are not there.
      silenced(p.First, p.Frames);
    } else if (f.Damaged) {
      silenced(p.First, p.Frames);
      if (!f.Reached && ++inARow >= TDecodedAudio::kMostDamagedInARow) return false;
    } else {
      inARow = 0;
      decoded = true;
    }
    levels.Add(p.First, p.Frames, f.Peak, f.Damaged);
    judge(false);
  }
  judge(true);
  return decoded || Damage.Empty();
}

std::string TMpegAudioStore::GetDamage() const { return Damage.Text(Path, Rate); }

void TMpegAudioStore::Read(uint64_t offset, void* data, size_t bytes) const {
  const uint64_t frameBytes = uint64_t(Channels) * sizeof(float);
  if (!AsAudioError([&] {
        return Decode(int64_t(offset / frameBytes), int64_t(bytes / frameBytes), static_cast<float*>(data), nullptr);
      }))
    throw EAudioError("The audio of \"" + Path + "\" kept in the working files cannot be decoded as it was.");
}

TSampleSequence DecodeMpegBlocks(const std::shared_ptr<TMpegAudioStore>& store,
                                 const std::function<void(int64_t)>& progress, const std::atomic<bool>& cancel) {
  const int ch = store->GetChannels();
  const int64_t frames = store->GetLengthFrames(), blocks = (frames + kBlock - 1) / kBlock;
  std::vector<std::shared_ptr<const TAudioBlock>> made(static_cast<size_t>(blocks));
  // Of each block, its lead and the same frames at the end of the block before.
  std::vector<uint64_t> leads(made.size()), tails(made.size());
  std::vector<TMpegAudioStore::TFound> found(store->GetPacketCount());
  std::atomic<int64_t> next{0};
  std::atomic<bool> failed{false};
  TBlockWorkers workers([&](int64_t done) { progress(std::min(frames, done * kBlock)); });
  workers.Run(BlockThreadCount(blocks, 1, kMaxThreads), [&](int) {
    std::vector<float> samples(size_t(kBlock) * ch), lead;
    for (int64_t b; !workers.Stopped() && !cancel && (b = next++) < blocks;) {
      const int64_t at = b * kBlock;
      const int n = int(std::min(kBlock, frames - at));
      if (!store->Decode(at, n, samples.data(), &lead, &found) || (b > 0 && lead.empty())) {
        failed = true;
        workers.Stop();
        return;
      }
      made[size_t(b)] = TAudioBlock::MakeStored(samples.data(), TSampleCoding::Float32, n, ch, store,
                                                uint64_t(at) * uint64_t(ch) * sizeof(float));
      if (b > 0) leads[size_t(b)] = HashSamples(lead.data(), lead.size());
      if (b + 1 < blocks) {
        const int64_t from = store->LeadFirst(at + kBlock) - at;
        if (from < 0) {
          failed = true;
          workers.Stop();
          return;
        }
        tails[size_t(b + 1)] = HashSamples(samples.data() + from * ch, size_t(n - from) * ch);
      }
      workers.Done();
    }
  });
  // A block whose decode did not start as one through the whole file would.
  if (failed || cancel || leads != tails) return TSampleSequence(ch);
  std::vector<int64_t> changed;
  if (!store->TakeDamage(found, changed)) return TSampleSequence(ch);
  // The blocks that hold damage found only now, with their summaries.
  std::vector<float> samples(size_t(kBlock) * ch);
  for (const int64_t at : changed) {
    const int n = int(std::min(kBlock, frames - at));
    if (!store->Decode(at, n, samples.data(), nullptr)) return TSampleSequence(ch);
    made[size_t(at / kBlock)] = TAudioBlock::MakeStored(samples.data(), TSampleCoding::Float32, n, ch, store,
                                                        uint64_t(at) * uint64_t(ch) * sizeof(float));
  }
  progress(frames);
  TSampleSequence audio(ch);
  for (auto& b : made) audio.Append(std::move(b));
  return audio;
}
