#include "engine/codecs/DecodedAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "engine/codecs/CodecError.h"
#include "engine/codecs/Downmix.h"
#include "engine/codecs/FiniteSamples.h"

TDecodedAudio::TDecodedAudio(TAVCodecPtr decoder, const std::string& path)
    : Decoder(std::move(decoder)), Path(path), Frame(av_frame_alloc()) {
  Rate = Decoder->sample_rate;
  FileChannels = Decoder->ch_layout.nb_channels;
  Channels = FileChannels == 1 ? 1 : 2;
  const AVCodecDescriptor* d = avcodec_descriptor_get(Decoder->codec_id);
  Lossy = d && (d->props & AV_CODEC_PROP_LOSSY) && !(d->props & AV_CODEC_PROP_LOSSLESS);
  const AVCodecID id = Decoder->codec_id;
  KeepsState = id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3;
}

void TDecodedAudio::Restart() {
  avcodec_flush_buffers(Decoder.get());
  Drain();
  Queue.clear();
  Taken = 0;
  Given = Skip = 0;
  Rejected = 0;
  EverRejected = Decoded = false;
  Levels = TPacketLevels();
  HeldFrom = -1;
  Damage.Clear();
  Reservoir.Clear();
  Grain = 0;
  Reshaped = false;
}

float TDecodedAudio::PeakSince(int64_t first) const {
  const int64_t frames = std::min(Given - first, Queued());
  float peak = 0;
  if (frames <= 0) return peak;
  const float* end = Queue.data() + Queue.size();
  for (const float* s = end - frames * Channels; s < end; ++s) peak = std::max(peak, std::fabs(*s));
  return peak;
}

TDecodedAudio::~TDecodedAudio() { av_channel_layout_uninit(&InLayout); }

bool TDecodedAudio::Feed(const AVPacket* packet) {
  const int64_t givenBefore = Given, skipBefore = Skip;
  const bool reachesLost = KeepsState && packet && Reservoir.Reaches(packet->data, size_t(packet->size));
  ReachedLost = false;
  int64_t decoded = 0;  // frames at the decoder's rate
  TAVErrorWatch watch(Decoder.get());
  int sent = avcodec_send_packet(Decoder.get(), packet);
  if (sent < 0 && sent != AVERROR_EOF) {
    // The decoder decodes a first frame as it takes the packet: a cut packet
    // fails here as well, and is left out as below.
    if (packet && (packet->flags & AV_PKT_FLAG_CORRUPT)) {
      avcodec_flush_buffers(Decoder.get());
      return true;
    }
    return Reject(packet);
  }
  bool rejected = false;
  // What the decoder reports of an MPEG audio frame cut short is the part
  // that is not there: the rest is decoded as every decoder of it does.
  const bool cut = packet && (packet->flags & AV_PKT_FLAG_CORRUPT);
  const bool reportsDamage = !(cut && KeepsState);
  int64_t clean = -1;  // Given when the decoder first reported damage in the packet
  for (;;) {
    int got = avcodec_receive_frame(Decoder.get(), Frame.get());
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) break;
    if (got < 0) {
      rejected = true;
      break;
    }
    // The frame that the decoder reported while it made it, and those after
    // it, come from damaged data.
    if (reportsDamage && watch.Seen() && clean < 0) clean = Given;
    decoded += Frame->nb_samples;
    if (Frame->sample_rate == Rate) Grain = std::gcd(Grain, int64_t(Frame->nb_samples));
    if (clean < 0) Convert(Frame.get());
    av_frame_unref(Frame.get());
  }
  if (!packet) {
    Drain();
    if (JudgingLevels()) Levels.Add(givenBefore, Given - givenBefore, PeakSince(givenBefore));
    Judge(true);
    return true;
  }
  // A packet decodes into at most what it lasts; more is a stream out of step.
  const int64_t lasts = packet->duration > 0 && PacketBase.num > 0 && ExactDurations
                            ? av_rescale_q(packet->duration, PacketBase, AVRational{1, Decoder->sample_rate})
                            : -1;
  const float peak = Lossy ? PeakSince(givenBefore) : 0.0f;
  const bool farBeyond = peak > kFarBeyondFullScale;
  if (rejected || (reportsDamage && watch.Seen()) || (lasts >= 0 && decoded > lasts) || farBeyond) {
    // The last packet of a file cut short lacks its end: what decoded before
    // the cut is kept, the rest is left out as the rest of the file is, and
    // the file says it is truncated.
    if (cut && !KeepsState) {
      if (farBeyond) clean = givenBefore;
      if (clean >= 0) Withdraw(Given - clean);
      avcodec_flush_buffers(Decoder.get());
      if (Given > givenBefore) Decoded = true;
      if (JudgingLevels()) Levels.Add(givenBefore, Given - givenBefore, PeakSince(givenBefore));
      Judge(false);
      return true;
    }
    // Elsewhere the data went out of step before the decoder could tell:
    // nothing of the packet is kept.
    Withdraw(Given - givenBefore);
    Skip = skipBefore;
    return Reject(packet);
  }
  if (reachesLost) {
    Withdraw(Given - givenBefore);
    Skip = skipBefore;
    Silence(Lasts(packet));
    ReachedLost = true;
    Judge(false);
    return true;
  }
  if (decoded > 0) {
    Rejected = 0;
    Decoded = true;
  }
  if (JudgingLevels()) Levels.Add(givenBefore, Given - givenBefore, peak);
  Judge(false);
  return true;
}

void TDecodedAudio::Judge(bool atEnd) {
  if (!JudgingLevels()) return;
  for (const TPacketLevels::TRange& r : Levels.Judge(atEnd)) {
    // Still in the queue: Take gives nothing from HeldFrom on.
    float* at = Queue.data() + Queue.size() - size_t(Given - r.Start) * Channels;
    std::fill(at, at + r.Frames * Channels, 0.0f);
    Damage.Add(r.Start, r.Frames);
  }
  HeldFrom = Levels.GetHeldFrom();
}

int64_t TDecodedAudio::Lasts(const AVPacket* packet) const {
  return packet && packet->duration > 0 && PacketBase.num > 0
             ? Whole(av_rescale_q(packet->duration, PacketBase, AVRational{1, Rate}))
             : 0;
}

int64_t TDecodedAudio::Whole(int64_t frames) const {
  // Times that are not exact (WMA's, to the millisecond) place audio lost to
  // within a little: it is whole frames of the coding.
  if (ExactDurations || Grain <= 1) return frames;
  return (frames + Grain / 2) / Grain * Grain;
}

bool TDecodedAudio::Reject(const AVPacket* packet) {
  EverRejected = true;
  // What the decoder holds of the damaged data would spoil what follows.
  if (!KeepsState) avcodec_flush_buffers(Decoder.get());
  Reservoir.Damaged();
  // Damaged data in the middle of a file is silenced; a file made of nothing
  // else is not audio of this kind.
  Silence(Lasts(packet));
  return ++Rejected < kMostDamagedInARow;
}

void TDecodedAudio::Lost(int64_t frames) {
  frames = Whole(frames);
  if (frames <= 0) return;
  Reservoir.Lost();
  Silence(frames);
}

void TDecodedAudio::Silence(int64_t frames) {
  const int64_t before = Given;
  AppendSilence(frames);
  Damage.Add(before, Given - before);
  // Silence tells nothing of the level around it.
  if (JudgingLevels()) Levels.Add(before, Given - before, 0.0f, true);
}

void TDecodedAudio::AppendSilence(int64_t frames) {
  const int64_t drop = std::min(Skip, frames);
  Skip -= drop;
  frames -= drop;
  if (frames <= 0) return;
  if (Taken > 0) {
    Queue.erase(Queue.begin(), Queue.begin() + std::ptrdiff_t(Taken));
    Taken = 0;
  }
  Queue.resize(Queue.size() + size_t(frames) * Channels, 0.0f);
  Given += frames;
}

void TDecodedAudio::Withdraw(int64_t frames) {
  frames = std::min(frames, Queued());
  if (frames <= 0) return;
  Queue.resize(Queue.size() - size_t(frames) * Channels);
  Given -= frames;
}

void TDecodedAudio::StartResampler(const AVFrame* frame) {
  if (frame->sample_rate != Rate || frame->ch_layout.nb_channels != FileChannels) Reshaped = true;
  Drain();
  Resampler.reset();
  av_channel_layout_uninit(&InLayout);
  if (av_channel_layout_copy(&InLayout, &frame->ch_layout) < 0)
    throw EDiskError("Out of memory while reading \"" + Path + "\".");
  InRate = frame->sample_rate;
  InFormat = frame->format;
  AVChannelLayout in{}, out{};
  if (InLayout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&in, InLayout.nb_channels);
  else
    av_channel_layout_copy(&in, &InLayout);
  av_channel_layout_default(&out, Channels);
  SwrContext* swr = nullptr;
  int r = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, Rate, &in, AVSampleFormat(frame->format),
                              frame->sample_rate, 0, nullptr);
  if (r >= 0 && av_channel_layout_compare(&in, &out) != 0) {
    std::vector<double> matrix = DownmixMatrix(SpeakersOf(InLayout), Channels);
    r = swr_set_matrix(swr, matrix.data(), InLayout.nb_channels);
  }
  av_channel_layout_uninit(&in);
  if (r < 0 || swr_init(swr) < 0) {
    swr_free(&swr);
    throw EDiskError("The audio of \"" + Path + "\" cannot be converted.");
  }
  Resampler.reset(swr);
}

void TDecodedAudio::Convert(const AVFrame* frame) {
  // A frame without a usable shape is damage the decoder let through.
  if (frame->sample_rate <= 0 || frame->nb_samples <= 0 || frame->ch_layout.nb_channels <= 0 ||
      frame->ch_layout.nb_channels > 64)
    return;
  if (!Resampler || frame->sample_rate != InRate || frame->format != InFormat ||
      av_channel_layout_compare(&frame->ch_layout, &InLayout) != 0)
    StartResampler(frame);
  Append(frame->extended_data, frame->nb_samples);
}

void TDecodedAudio::Drain() {
  // A rate converter gives back what it holds in pieces.
  while (Resampler && Append(nullptr, 0) > 0) {
  }
}

int TDecodedAudio::Append(const uint8_t* const* planes, int count) {
  if (Taken > 0) {  // keep only the unread rest
    Queue.erase(Queue.begin(), Queue.begin() + std::ptrdiff_t(Taken));
    Taken = 0;
  }
  int capacity = std::max(swr_get_out_samples(Resampler.get(), count), planes ? 0 : 4096);
  if (capacity <= 0) return 0;
  size_t at = Queue.size();
  Queue.resize(at + size_t(capacity) * Channels);
  auto* dst = reinterpret_cast<uint8_t*>(Queue.data() + at);
  int done = swr_convert(Resampler.get(), &dst, capacity, const_cast<const uint8_t**>(planes), count);
  Queue.resize(at + size_t(std::max(done, 0)) * Channels);
  ZeroNonFinite(Queue.data() + at, Queue.size() - at);
  if (Skip > 0) {
    int64_t drop = std::min<int64_t>(Skip, int64_t(Queue.size() - at) / Channels);
    Queue.erase(Queue.begin() + std::ptrdiff_t(at), Queue.begin() + std::ptrdiff_t(at + size_t(drop) * Channels));
    Skip -= drop;
  }
  Given += int64_t(Queue.size() - at) / Channels;
  return done;
}

int64_t TDecodedAudio::Take(float* out, int64_t frames) {
  int64_t n = std::min(frames, GetQueuedFrames());
  std::memcpy(out, Queue.data() + Taken, size_t(n) * Channels * sizeof(float));
  Taken += size_t(n) * Channels;
  if (Taken == Queue.size()) Queue.clear(), Taken = 0;
  return n;
}
