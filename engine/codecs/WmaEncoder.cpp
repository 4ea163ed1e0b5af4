/*
 * Encodes float audio as WMA 2 and muxes it into an ASF file, and tells whether an existing file
 * already has a given coding. The constructor opens the encoder and writes the header; Encode
 * gathers samples in Pending and cuts them into frames, and Drain moves the finished packets to
 * the muxer. Finish flushes the encoder, writes the trailer, adds tags and duration, and only then
 * commits Out. The writer and the check normalise the wanted format alike, so they agree.
 */
#include "engine/codecs/WmaEncoder.h"

#include <algorithm>
#include <cstring>

#include "engine/codecs/AsfDuration.h"
#include "engine/codecs/CodecError.h"

namespace {

TWmaFormat ProfileFormat(int profile) {
  TWmaFormat wf{};
  if (!WmaProfileFormat(profile, wf)) throw EDiskError("There is no WMA profile " + std::to_string(profile) + ".");
  return wf;
}

}  // namespace

TWmaEncoder::TWmaEncoder(const std::string& path, int inRate, int inChannels, int profile, const TCodecTags& tags)
    : TWmaEncoder(path, inRate, inChannels, ProfileFormat(profile), tags) {}

TWmaEncoder::TWmaEncoder(const std::string& path, int inRate, int inChannels, const TWmaFormat& format,
                         const TCodecTags& tags)
    : TConvertingEncoder(path, inChannels), Frame(av_frame_alloc()), Packet(av_packet_alloc()) {
  // 96000 Hz, 6 channels and 8 kbit/s become 48000 Hz, stereo and 24 kbit/s.
  const TWmaFormat wf{ValidWmaRate(format.Rate), format.Channels == 1 ? 1 : 2, ValidWmaBitRate(format.Kbps)};
  auto fail = [&](const std::string& what, int r) {
    return EDiskError("Cannot write the WMA file \"" + path + "\": " + what + " (" + AVErrorText(r) + ").");
  };
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
  if (!codec) throw EDiskError("The WMA encoder is missing.");
  Encoder.reset(avcodec_alloc_context3(codec));
  Encoder->sample_rate = wf.Rate;
  av_channel_layout_default(&Encoder->ch_layout, wf.Channels);
  Encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
  Encoder->bit_rate = wf.Kbps * 1000;
  Encoder->time_base = AVRational{1, wf.Rate};
  Encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // ASF keeps the codec data in its header
  // Opening sets frame_size, which Pending, Pts and Encode depend on, so it comes before them.
  if (int r = avcodec_open2(Encoder.get(), codec, nullptr); r < 0) throw fail("the encoder refuses the profile", r);
  Converter = std::make_unique<TSampleConverter>(inRate, inChannels, wf.Rate, wf.Channels, AV_SAMPLE_FMT_FLTP);
  // Decoders drop two frames at the start where the encoder delays by one: a
  // frame of silence first keeps the first frame of the audio. It comes
  // before the audio's time 0.
  Pending.assign(size_t(wf.Channels), std::vector<float>(size_t(Encoder->frame_size), 0.0f));
  Pts = -int64_t(Encoder->frame_size);

  Out = std::make_unique<TOutputFile>(path);
  IO = std::make_unique<TAVFileIO>(Out->File(), true);
  if (int r = avformat_alloc_output_context2(&Format, nullptr, "asf", nullptr); r < 0) throw fail("no ASF writer", r);
  Format->pb = IO->Get();
  Format->flags |= AVFMT_FLAG_CUSTOM_IO;
  Stream = avformat_new_stream(Format, nullptr);
  avcodec_parameters_from_context(Stream->codecpar, Encoder.get());
  Stream->time_base = Encoder->time_base;
  Format->flags |= AVFMT_FLAG_BITEXACT;  // no encoder attribute of the muxer's own
  TagObjects = AsfTagObjects(tags);
  // Has to precede avformat_write_header, which writes the metadata. Finish hands the same
  // TagObjects to PutAsfTags.
  ReserveAsfTags(&Format->metadata, TagObjects);
  if (int r = avformat_write_header(Format, nullptr); r < 0) {
    IO->RaiseFailure();
    throw fail("the header", r);
  }
}

TWmaEncoder::~TWmaEncoder() {
  // Finish sets Format to null after freeing it, so this frees only the muxer of an unfinished
  // encoder. IO, which it points to, is still alive here.
  if (Format) avformat_free_context(Format);
}

void TWmaEncoder::Drain() {
  for (;;) {
    int r = avcodec_receive_packet(Encoder.get(), Packet.get());
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    if (r < 0) throw EDiskError("The WMA encoder failed on \"" + Path + "\": " + AVErrorText(r) + ".");
    // Writing the header may change the stream's time base: ASF counts milliseconds, so 44100 at
    // 44.1 kHz becomes 1000.
    av_packet_rescale_ts(Packet.get(), Encoder->time_base, Stream->time_base);
    Packet->stream_index = Stream->index;
    // The muxer takes over the packet's data and leaves Packet blank for the next receive.
    if (int w = av_interleaved_write_frame(Format, Packet.get()); w < 0) {
      IO->RaiseFailure();
      throw EDiskError("Cannot write \"" + Path + "\": " + AVErrorText(w) + ".");
    }
  }
}

// The channels lie one after another in planes: with two channels and six values, 0 to 2 are the
// first channel's and 3 to 5 the second's. All channels of Pending keep the same length, so
// Pending[0] speaks for all.
void TWmaEncoder::Encode(const std::vector<float>& planes, bool last) {
  size_t channels = Pending.size();
  size_t count = planes.size() / channels;
  for (size_t c = 0; c < channels; ++c)
    Pending[c].insert(Pending[c].end(), planes.begin() + std::ptrdiff_t(c * count),
                      planes.begin() + std::ptrdiff_t((c + 1) * count));
  size_t frameSize = size_t(Encoder->frame_size);
  // With frames of 2048, 3000 pending samples give one frame and leave 952 waiting; when last is
  // set, these go out too, followed by 1096 zeros.
  while (Pending[0].size() >= frameSize || (last && !Pending[0].empty())) {
    size_t n = std::min(frameSize, Pending[0].size());
    // The encoder may still hold a reference to the frame sent before, so each frame gets a new
    // buffer.
    av_frame_unref(Frame.get());
    Frame->nb_samples = int(frameSize);  // a short last frame is padded with silence
    Frame->format = Encoder->sample_fmt;
    av_channel_layout_copy(&Frame->ch_layout, &Encoder->ch_layout);
    Frame->sample_rate = Encoder->sample_rate;
    if (av_frame_get_buffer(Frame.get(), 0) < 0) throw EDiskError("Out of memory while writing \"" + Path + "\".");
    for (size_t c = 0; c < channels; ++c) {
      auto* dst = reinterpret_cast<float*>(Frame->extended_data[c]);
      std::memcpy(dst, Pending[c].data(), n * sizeof(float));
      std::fill(dst + n, dst + frameSize, 0.0f);
      Pending[c].erase(Pending[c].begin(), Pending[c].begin() + std::ptrdiff_t(n));
    }
    Frame->pts = Pts;
    Pts += int64_t(frameSize);
    if (int r = avcodec_send_frame(Encoder.get(), Frame.get()); r < 0)
      throw EDiskError("The WMA encoder failed on \"" + Path + "\": " + AVErrorText(r) + ".");
    // Emptying the encoder after each frame keeps it ready to accept the next.
    Drain();
  }
}

void TWmaEncoder::Finish() {
  // Out is reset at the end, so a second call does nothing.
  if (!Out) return;
  EncodeRest();
  // A frame is whole only with the next one overlapping it: a frame of
  // silence after the last completes it.
  Encode(std::vector<float>(size_t(Encoder->frame_size) * Pending.size(), 0.0f), true);
  // A null frame makes the encoder give up what it still holds; it takes no more frames after
  // that.
  avcodec_send_frame(Encoder.get(), nullptr);
  Drain();
  if (int r = av_write_trailer(Format); r < 0) {
    IO->RaiseFailure();
    throw EDiskError("Cannot write \"" + Path + "\": " + AVErrorText(r) + ".");
  }
  avio_flush(IO->Get());
  // avio_flush returns no result, so a failure of the last writes has to be asked for here.
  IO->RaiseFailure();
  avformat_free_context(Format);
  Format = nullptr;
  // IO goes after Format, which points to it, and before the tags and duration are written
  // straight to the file.
  IO.reset();
  PutAsfTags(Out->File(), TagObjects);
  // The padding of the frames is not the audio's: the header says where it ends.
  WriteAsfDuration(Out->File(), AsfDurationOfFrames(Converter->GetConvertedFrames(), Encoder->sample_rate));
  Out->Commit();
  Out.reset();
}

bool WmaCodedAs(const std::string& path, const TWmaFormat& format) {
  TDiskFile file(path, TDiskFile::TMode::Read);
  TAVFileIO io(file, false);
  AVFormatContext* opened = avformat_alloc_context();
  if (!opened) return false;
  opened->pb = io.Get();
  opened->flags |= AVFMT_FLAG_CUSTOM_IO;
  const AVInputFormat* asf = av_find_input_format("asf");
  if (!asf || avformat_open_input(&opened, path.c_str(), asf, nullptr) < 0) return false;  // freed by the failed open
  bool same = false;
  // A file with any further stream does not count as the same.
  if (opened->nb_streams == 1) {
    const AVCodecParameters* par = opened->streams[0]->codecpar;
    same = par->codec_id == AV_CODEC_ID_WMAV2 && par->sample_rate == ValidWmaRate(format.Rate) &&
           par->ch_layout.nb_channels == (format.Channels == 1 ? 1 : 2) &&
           par->bit_rate == int64_t(ValidWmaBitRate(format.Kbps)) * 1000;
  }
  // With custom IO this leaves pb alone; io frees it on return.
  avformat_close_input(&opened);
  return same;
}

bool WmaCodedAs(const std::string& path, int profile) {
  TWmaFormat wf{};
  // An unknown profile gives false here, where the constructor raises EDiskError.
  return WmaProfileFormat(profile, wf) && WmaCodedAs(path, wf);
}
