// What comes out of an FFmpeg decoder, turned into interleaved float frames of
// one or two channels at one rate and queued until the caller reads them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/codecs/DamageTally.h"
#include "engine/codecs/FFmpegSupport.h"
#include "engine/codecs/MpegReservoir.h"
#include "engine/codecs/PacketLevels.h"

class TDecodedAudio {
public:
  // The damaged packets in a row after which a file is taken for no audio of
  // its kind, by a decoder as by a run through the file's packets.
  static constexpr int kMostDamagedInARow = 50;

  // Takes the opened decoder, whose rate and channel count then hold for
  // every frame; path only names the file in errors.
  TDecodedAudio(TAVCodecPtr decoder, const std::string& path);
  ~TDecodedAudio();
  int GetRate() const { return Rate; }
  int GetChannels() const { return Channels; }
  int GetFileChannels() const { return FileChannels; }  // before the mix down
  // Drops the first frames the decoder gives: its delay, not audio.
  void SkipFrames(int64_t frames) { Skip = frames; }
  // The time base of the packets' durations; where they are exact, a packet's
  // duration also bounds what it may decode into.
  void SetPacketTimeBase(AVRational base, bool exact) {
    PacketBase = base;
    ExactDurations = exact;
  }
  // Decodes one packet (nullptr: the end of the stream, drains the decoder).
  // A damaged packet (one the decoder rejects or reports errors in, one that
  // decodes into more audio than it lasts: a stream out of step, heard as
  // noise, or, of a lossy coding, one that decodes far beyond full scale)
  // gives silence for its duration in place of what it decoded into, and the
  // decoder starts afresh after it. An MPEG audio decoder goes on as it is,
  // but a frame whose bit reservoir reaches into a damaged or lost one is
  // damaged too: silence for its duration, though the decoder takes it (the
  // frames after it may take their data from its bytes). A lossy packet at
  // full scale that lies far above the packets around it is damage too: it
  // is held until the packets after it are decoded, and then silenced or
  // given. Where packets' durations are not exact (WMA's), silence lasts
  // whole frames of the coding. False once the decoder has rejected so many
  // in a row that the file cannot be audio of this kind.
  // A packet flagged corrupt is the last one, which may be cut short; of
  // MPEG audio it gives what the decoder makes of the part that is there,
  // whatever the decoder reports of the missing rest.
  bool Feed(const AVPacket* packet);
  // Leaves packets at full scale to the caller to hold against those around
  // them: a caller that decodes a stream in parts lacks them here.
  void LeaveLevelsToCaller() { JudgesLevels = false; }
  // Starts again at another packet of the same stream: what the decoder and
  // the queue hold and what has been counted are let go.
  void Restart();
  // Frames came of another rate or channels than the first (a joined file),
  // converted to theirs.
  bool GetReshaped() const { return Reshaped; }
  // Silence for frames (at GetRate) of the stream that the file lost before
  // the next packet, counted as damage: what follows keeps its time.
  void Lost(int64_t frames);
  // Frames that Take gives: those decoded, less the ones still held.
  int64_t GetQueuedFrames() const { return Queued() - (HeldFrom >= 0 ? Given - HeldFrom : 0); }
  int64_t Take(float* out, int64_t frames);
  // True when the decoder rejected data and never gave a frame of an
  // undamaged packet: the data is not what the header says.
  bool NothingDecodable() const { return EverRejected && !Decoded; }
  // The last packet fed was silenced for its bit reservoir alone (its own
  // bytes whole), which leaves the count of damage in a row as it was.
  bool GetReachedLost() const { return ReachedLost; }
  // The silence given in place of damaged packets (in frames given, at GetRate).
  const TDamageTally& GetDamage() const { return Damage; }
  // Frames given so far, in all (at GetRate), and those still to drop.
  int64_t GetGiven() const { return Given + Skip; }

private:
  int64_t Queued() const { return int64_t(Queue.size() - Taken) / Channels; }
  void Convert(const AVFrame* frame);
  void StartResampler(const AVFrame* frame);
  void Drain();                                         // what the resampler still holds, into the queue
  int Append(const uint8_t* const* planes, int count);  // frames it gave
  void AppendSilence(int64_t frames);
  // Takes back the last frames given.
  void Withdraw(int64_t frames);
  // A packet the decoder rejected, silenced; false once kMostDamagedInARow
  // came in a row.
  bool Reject(const AVPacket* packet);
  // Silence in place of frames lost or damaged, counted as damage (a part
  // that lasts no time too).
  void Silence(int64_t frames);
  // The frames packet lasts, at GetRate; 0 where that is not known.
  int64_t Lasts(const AVPacket* packet) const;
  // Frames lost, as a time that may not be exact gives them.
  int64_t Whole(int64_t frames) const;
  // The peak of the frames given since first.
  float PeakSince(int64_t first) const;
  // The frames judged since the last packet was given.
  void Judge(bool atEnd);
  // Levels holds the packets' peaks against each other here.
  bool JudgingLevels() const { return Lossy && JudgesLevels; }
  TAVCodecPtr Decoder;
  std::string Path;
  TSwrPtr Resampler;
  // What the resampler takes in; a frame of another shape (joined or damaged
  // streams change rate or channels part way) gets a resampler of its own.
  int InRate = 0, InFormat = -1;
  AVChannelLayout InLayout{};
  TAVFramePtr Frame;
  int Rate = 0, Channels = 0, FileChannels = 0;
  int Rejected = 0;
  bool EverRejected = false, Decoded = false;
  int64_t Skip = 0;
  AVRational PacketBase{0, 1};
  bool ExactDurations = false;
  // A lossy coding never decodes its own audio far beyond full scale: where
  // it does, the data was damaged where the decoder could not tell.
  bool Lossy = false;
  bool JudgesLevels = true;  // Levels silences packets, where Lossy
  // Damage does not flush the decoder (MPEG audio).
  bool KeepsState = false;
  // The length (at Rate) that every frame the decoder gave is a whole number
  // of: its coding's frame, which audio is lost in; 0 before the first.
  int64_t Grain = 0;
  TMpegReservoir Reservoir;  // of MPEG audio
  bool ReachedLost = false;
  bool Reshaped = false;
  TPacketLevels Levels;   // of a lossy coding
  int64_t HeldFrom = -1;  // the first frame Levels may still silence
  int64_t Given = 0;      // frames put into the queue, in all
  TDamageTally Damage;
  std::vector<float> Queue;
  size_t Taken = 0;
};
