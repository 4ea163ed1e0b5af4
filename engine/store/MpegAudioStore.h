// The coded frames of an MPEG audio file, copied into the working files, as
// the store of the blocks of its decoded audio: a block's samples are decoded
// again from there whenever they are read. The working files so hold the
// file's own size instead of four bytes for every decoded sample, and the
// blocks are decoded side by side when the file is opened.
//
// A block is always decoded from the same frame on, a few frames before its
// own, so that every decode of it gives the same samples; at the open, the
// samples those first frames give are held against what the block before
// gave for them, so that only blocks whose decode starts as exactly as one
// through the whole file are kept.
//
// Damage stays on this road as well: a frame the decoder rejects or reports
// damaged, or that decodes far beyond full scale, is silence in every decode
// of it, and the decoder goes on from it as the run through the file does.
// A frame at full scale far above those around it is found damaged once all
// blocks are decoded (no block alone holds what lies around its frames), and
// is silenced from then on.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/codecs/DamageTally.h"
#include "engine/store/BlockStore.h"
#include "engine/store/SampleSequence.h"
#include "engine/store/WorkingSpace.h"
#include "engine/threads/SpareThread.h"

struct AVCodecParameters;

class TMpegAudioStore final : public TBlockStore {
public:
  // The frames of the MPEG audio file at path, copied into space; nullptr
  // where the file is of another kind, or a packet of it is marked corrupt
  // (the caller then decodes it in one run).
  // stop, when set, ends the copying with nullptr.
  static std::shared_ptr<TMpegAudioStore> Open(const std::string& path, const std::shared_ptr<TWorkingSpace>& space,
                                               const std::atomic<bool>& stop);
  ~TMpegAudioStore() override;
  TMpegAudioStore(const TMpegAudioStore&) = delete;
  TMpegAudioStore& operator=(const TMpegAudioStore&) = delete;

  int GetRate() const { return Rate; }
  int GetChannels() const { return Channels; }
  int64_t GetLengthFrames() const { return Length; }

  // offset and bytes count interleaved 32-bit float samples of the decoded
  // audio, within one block of TAudioBlock::kFrames frames.
  void Read(uint64_t offset, void* data, size_t bytes) const override;

  // What a decode found of a packet: the peak of its samples, or that it is
  // damaged (and silence).
  struct TFound {
    float Peak = 0;
    bool Damaged = false;
    bool Reached = false;  // damaged for its bit reservoir alone
  };
  // Frames [first, first + count) of one block into out. lead, when given,
  // gets the frames from LeadFirst on to first, as the decode gave them once
  // past its start; found, when given, what the decode found of each packet
  // that starts in the block (at its index). False when a frame did not
  // decode into what its header promises, or into another rate or channels.
  bool Decode(int64_t first, int64_t count, float* out, std::vector<float>* lead,
              std::vector<TFound>* found = nullptr) const;
  // The first frame of the lead of the block that starts at blockStart.
  int64_t LeadFirst(int64_t blockStart) const;
  size_t GetPacketCount() const { return Packets.size(); }
  // Once every block is decoded, with what the decodes found of each packet:
  // silences the packets at full scale that lie far above those around them,
  // as the run through the file does, and adds the blocks they lie in to
  // changed. False where so much is damaged that the run through the file
  // would find no audio in it.
  bool TakeDamage(const std::vector<TFound>& found, std::vector<int64_t>& changed);
  // What was silenced, as the file's decoder says it; empty when nothing.
  std::string GetDamage() const;

private:
  struct TPacket {
    uint64_t At = 0;  // in the chunk
    uint32_t Size = 0;
    uint32_t Chunk = 0;
    int64_t First = 0;     // first frame of the decoded audio it gives
    int32_t Frames = 0;    // frames it gives
    int32_t Lasts = 0;     // frames it lasts, before the demuxer's note takes any off
    int32_t MainData = 0;  // bytes the bit reservoirs of the frames after it may take
    bool Last = false;
    bool Lost = false;    // frames the file lost here: silence, no bytes
    bool Silent = false;  // far above the packets around it
    bool HasSkip = false;
    uint8_t Skip[10] = {};  // the demuxer's note of frames to leave out
  };
  struct TChunk {
    TWorkingSpace::TPlace Place;
    uint64_t Bytes = 0;
  };
  // A decoder and what turns its frames into interleaved floats, kept for
  // the next decode.
  struct TDecoder;
  struct TDecoderFree {
    void operator()(TDecoder* d) const;
  };
  using TDecoderPtr = std::unique_ptr<TDecoder, TDecoderFree>;
  TMpegAudioStore() = default;
  // Silence for the frames lost before each packet (lost[i] frames of samples
  // each before packet i), so that what follows keeps its time.
  void KeepTime(const std::vector<int64_t>& lost, int samples);
  // Index of the packet that gives frame.
  size_t PacketOf(int64_t frame) const;
  // The packets a decode of the block that starts at blockStart starts with,
  // and the first of them whose samples are kept.
  void LeadOf(int64_t blockStart, size_t& start, size_t& kept) const;
  TDecoderPtr TakeDecoder() const;
  void GiveBack(TDecoderPtr decoder) const;
  // Reads the bytes of packets [from, to) into buf; the offset of each is
  // buf's start plus its At less that of the first in its chunk.
  void ReadPackets(size_t from, size_t to, std::vector<uint8_t>& buf, std::vector<size_t>& where) const;

  std::vector<TPacket> Packets;
  std::vector<TChunk> Chunks;
  AVCodecParameters* Parameters = nullptr;
  mutable std::mutex DecodersLock;
  mutable std::vector<TDecoderPtr> Decoders;
  int Rate = 0, Channels = 0;
  int64_t Length = 0;
  TDamageTally Damage;
  std::string Path;
};

// The decoded audio of store in blocks that read it from there, each decoded
// and summarised on one of several threads; progress (frames done so far)
// runs on the calling thread. An empty sequence where a block's decode did not
// give what the frames promise, or gave for the frames it starts with other
// samples than the block before it (the decoder would not be exact there),
// where the run through the file would find nothing to decode, or once stop
// is set.
TSampleSequence DecodeMpegBlocks(const std::shared_ptr<TMpegAudioStore>& store,
                                 const std::function<void(int64_t)>& progress, const std::atomic<bool>& stop);

// The frames of a file copied and decoded into blocks on threads of their
// own from now on, while the file's decoder looks through the file and says
// how long it is and whether it is damaged. Dropped before Take, it stops
// the work and lets what it made go.
class TMpegAudioStoreOpening {
public:
  TMpegAudioStoreOpening(const std::string& path, std::shared_ptr<TWorkingSpace> space);
  ~TMpegAudioStoreOpening();
  TMpegAudioStoreOpening(const TMpegAudioStoreOpening&) = delete;
  TMpegAudioStoreOpening& operator=(const TMpegAudioStoreOpening&) = delete;
  // Waits for the blocks, calling progress (frames done) on this thread every
  // few milliseconds meanwhile; an empty sequence where the file is no MPEG
  // audio file that decodes block by block exactly, or no thread could be had.
  TSampleSequence Take(const std::function<void(int64_t)>& progress);
  // The blocks will not be taken: the work stops, without waiting for it.
  void Drop() { Stop = true; }
  // Of the file, once taken.
  int GetRate() const { return Rate; }
  // What of its audio is silence for damage, as the file's decoder would say
  // it reading the file to its end; empty when nothing.
  const std::string& GetDamage() const { return Damage; }

private:
  std::atomic<bool> Stop{false}, Finished{false};
  std::atomic<int64_t> Done{0};
  TSampleSequence Audio;
  int Rate = 0;
  std::string Damage;
  TSpareThread Thread;
};
