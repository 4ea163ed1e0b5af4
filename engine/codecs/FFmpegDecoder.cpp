#include "engine/codecs/FFmpegDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include "engine/codecs/AVInputProbe.h"
#include "engine/codecs/AsfDuration.h"
#include "engine/codecs/CodecError.h"
#include "engine/codecs/DamageTally.h"
#include "engine/codecs/MpegFrameHeader.h"
#include "engine/codecs/MusepackHeader.h"
#include "engine/codecs/tags/AsfTags.h"
#include "engine/codecs/tags/Id3Tags.h"

namespace {

// The frames a Musepack frame holds.
constexpr int64_t kFrameOfMusepack = 1152;
// The most frames a WMA file decodes into past its play duration: the
// encoder's delay and its last block's padding, two of its longest blocks.
constexpr int64_t kMostWmaPadding = 2 * 4096;

std::string Tag(const AVDictionary* a, const AVDictionary* b, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    for (const AVDictionary* d : {a, b})
      if (const AVDictionaryEntry* e = av_dict_get(d, key, nullptr, 0); e && *e->value) return e->value;
  return "";
}

}  // namespace

TFFmpegDecoder::TFFmpegDecoder(const std::string& path)
    : Path(path), Packet(av_packet_alloc()), Next(av_packet_alloc()) {
  Open();
  const AVStream* st = Format->streams[Stream];
  const std::string kind = Format->iformat->name;
  // MPEG audio announces its length with the encoder's delay and padding,
  // which the decoder trims: count what it will give.
  const bool mpegAudio = kind == "mp3";
  // Musepack's is rounded down to whole packets of up to 16 frames: count the
  // packets, then take the header's exact count of samples as far as they reach.
  const bool musepack = kind == "mpc8" || kind == "mpc";
  // WMA's counts the encoder's last block whole, which its decoder does not
  // give: only decoding tells how much there is, and the header's play
  // duration how much of it is audio rather than the last frames' padding.
  const bool wma = kind == "asf";
  if (wma) {
    TDiskFile header(Path, TDiskFile::TMode::Read);
    if (uint64_t declared = 0, present = 0; ReadAsfDataExtent(header, declared, present) && present < declared)
      Truncation = TruncatedDataText(Path, declared, present);
  }
  if (musepack) {
    TDiskFile header(Path, TDiskFile::TMode::Read);
    TMusepackHeader h = ReadMusepackHeader(header);
    if (h.Samples >= 0) Limit = h.Samples - h.Silence;
    Delay = kMusepackDecoderDelay + h.Silence;
    Audio->SkipFrames(Delay);
  }
  if (!mpegAudio && !musepack && !wma && st->duration != AV_NOPTS_VALUE &&
      Format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE) {
    Length = av_rescale_q(st->duration, st->time_base, AVRational{1, GetRate()});
    HeaderLength = true;
  } else {
    // So can a duration guessed from the bit rate (no frame-count header in
    // the file): count the frames, then start again.
    const int64_t promised =
        mpegAudio && st->duration != AV_NOPTS_VALUE && Format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE
            ? st->duration
            : -1;
    Length = wma ? -1 : CountFrames();
    if (promised > 0 && Length >= 0) CheckMpegLength(promised, PacketDuration);
    if (Length < 0) {  // a file cut short: decode it to know
      Close();
      Open();
      try {
        Length = CountDecodedFrames();
      } catch (...) {
        Close();  // the destructor does not run for a failed constructor
        throw;
      }
    }
    Close();
    Open();
    st = Format->streams[Stream];
  }
  // A WAV file's fact chunk counts the samples of its compressed data, less
  // than the whole blocks the decoder gives.
  if (kind == "wav" && Limit < 0) Limit = Length;
  if (wma) {
    TDiskFile header(Path, TDiskFile::TMode::Read);
    // The play duration trims the padding; one that would cut off more of
    // what decodes is damaged, and left aside.
    if (int64_t duration = 0; ReadAsfDuration(header, duration)) Limit = FramesOfAsfDuration(duration, GetRate());
    if (Limit >= 0 && Length - Limit > kMostWmaPadding) Limit = -1;
  }
  if (Limit >= 0) Length = std::min(Length, Limit);
  // A Musepack file cut short ends inside a packet or at one: what decodes
  // falls short of the samples its header counts.
  if (musepack && Limit >= 0 && Length < Limit - kFrameOfMusepack)
    Truncation = TruncatedFramesText(Path, Limit, Length, GetRate());
  // Packets that hold none of the audio a header counts exactly are damaged
  // (a file written without audio counts none; an MPEG audio header counts
  // the encoder's delay and padding too).
  if (Length <= 0 && (Limit > 0 || (wma && Limit < 0))) {
    Close();
    if (!Truncation.empty()) throw EDiskError(Truncation);
    throw EDiskError(TDamageTally::NothingDecodableText(Path));
  }
  BitRate = int(st->codecpar->bit_rate > 0 ? st->codecpar->bit_rate : Format->bit_rate);
  const AVDictionary* fm = Format->metadata;
  const AVDictionary* sm = st->metadata;
  Tags.Title = Tag(fm, sm, {"title"});
  Tags.Artist = Tag(fm, sm, {"artist", "author", "album_artist"});
  Tags.Album = Tag(fm, sm, {"album"});
  Tags.Comment = Tag(fm, sm, {"comment", "description"});
  Tags.Genre = Tag(fm, sm, {"genre"});
  Tags.Year = std::atoi(Tag(fm, sm, {"date", "year", "WM/Year"}).substr(0, 4).c_str());
  if (mpegAudio) {
    // The demuxer reads ID3v1 in no fixed encoding and drops comments it
    // cannot read: the tags are read here, where the file has them.
    TDiskFile f(Path, TDiskFile::TMode::Read);
    if (TCodecTags id3 = ReadId3Tags(f); id3.Extras.Source.Kind != TTagSource::TKind::None) Tags = std::move(id3);
  } else if (wma) {
    TDiskFile f(Path, TDiskFile::TMode::Read);
    Tags = ReadAsfTags(f);
  }
}

TFFmpegDecoder::~TFFmpegDecoder() { Close(); }

std::string TFFmpegDecoder::GetDamage() const {
  // Past the Limit lies the last frame's padding, no audio.
  return Audio ? Audio->GetDamage().Text(Path, GetRate(), Limit) : std::string();
}

void TFFmpegDecoder::Unreadable(const std::string& why) const { throw EDiskError("The file \"" + Path + "\" " + why); }

namespace {

// The size an ID3v2 tag at the start of the file gives itself, with its
// header (and footer); 0 when the file starts with none.
int64_t LeadingId3Size(TDiskFile& file) {
  unsigned char h[10];
  file.Seek(0);
  if (file.Read(h, 10) != 10 || std::memcmp(h, "ID3", 3) != 0) return 0;
  const int64_t body = int64_t(h[6] & 0x7F) << 21 | int64_t(h[7] & 0x7F) << 14 | (h[8] & 0x7F) << 7 | (h[9] & 0x7F);
  return 10 + body + ((h[5] & 0x10) ? 10 : 0);
}

// The kind of audio a file of this name holds, as the user knows it; empty
// for a name that says none.
std::string KindOfName(const std::string& path) {
  const std::string ext = DiskFileExtension(path);
  if (ext == ".mp3" || ext == ".mp2" || ext == ".mpga") return "MPEG audio";
  if (ext == ".wma") return "WMA";
  if (ext == ".ogg") return "Ogg";
  if (ext == ".aif" || ext == ".aiff" || ext == ".aifc") return "AIFF";
  if (ext == ".mpc") return "Musepack";
  if (ext == ".wav") return "WAV";
  return "";
}

}  // namespace

void TFFmpegDecoder::Open() {
  try {
    OpenParts();
  } catch (...) {
    Close();  // the destructor does not run for a failed constructor
    throw;
  }
}

void TFFmpegDecoder::OpenParts() {
  File = std::make_unique<TDiskFile>(Path, TDiskFile::TMode::Read);
  if (File->GetSize() == 0) Unreadable("is empty.");
  // The library's own reasons name its calls, not the file: what the user is
  // told is what Sonvelt found.
  const auto failed = [&](const AVInputFormat* recognised) {
    if (LeadingId3Size(*File) > File->GetSize())
      Unreadable("is damaged: the size of its ID3 tag runs past the end of the file.");
    const std::string kind = KindOfName(Path);
    if (recognised) Unreadable("is damaged: its " + (kind.empty() ? "" : kind + " ") + "header cannot be read.");
    if (kind.empty()) throw EDiskError(TDamageTally::DamagedOrUnsupportedText(Path));
    Unreadable("is damaged or is no " + kind + " file: Sonvelt finds no audio it can read in it.");
  };
  // The format is found first, so that a header it cannot read tells damage
  // from a file of another kind.
  TAVInputProbe probe = ProbeAVInput(*File, Path);
  IO = std::move(probe.IO);
  const AVInputFormat* found = probe.Format;
  if (!found) failed(nullptr);
  Format = avformat_alloc_context();
  Format->pb = IO->Get();
  Format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // The name only helps the format probe; the file is read through IO.
  if (int r = avformat_open_input(&Format, Path.c_str(), found, nullptr); r < 0) {
    Format = nullptr;  // freed by the failed open
    failed(found);
  }
  if (int r = avformat_find_stream_info(Format, nullptr); r < 0) failed(found);
  Stream = av_find_best_stream(Format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (Stream < 0) Unreadable("is damaged: Sonvelt finds no audio stream in it.");
  const AVCodecParameters* par = Format->streams[Stream]->codecpar;
  if (par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0)
    Unreadable("is damaged: its header gives no sample rate or channels.");
  if (!avcodec_find_decoder(par->codec_id)) {
    const AVCodecDescriptor* d = avcodec_descriptor_get(par->codec_id);
    Unreadable(d ? "holds " + std::string(d->long_name ? d->long_name : d->name) + " audio, which is not supported."
                 : "holds audio of a coding that is not supported.");
  }
  TAVCodecPtr decoder = OpenAVDecoder(par);
  if (!decoder) Unreadable("is damaged: its header describes audio that cannot be decoded.");
  Audio = std::make_unique<TDecodedAudio>(std::move(decoder), Path);
  // Where a packet's duration is exact (a Musepack packet's frames, an MPEG
  // audio frame), it bounds what the packet decodes into; elsewhere it is the
  // demuxer's rounded guess.
  const std::string kind = Format->iformat->name;
  Audio->SetPacketTimeBase(Format->streams[Stream]->time_base, kind == "mpc8" || kind == "mp3");
  Audio->SkipFrames(Delay);
  MpegAudio = kind == "mp3";
  Timed = kind == "asf";
  NextPts = Delay0 = AV_NOPTS_VALUE;
  av_packet_unref(Next.get());
  HaveNext = false;
  Ended = false;
  Delivered = 0;
}

void TFFmpegDecoder::Close() {
  Audio.reset();
  if (Format) avformat_close_input(&Format);
  IO.reset();
  File.reset();
}

int64_t TFFmpegDecoder::CountFrames() {
  const AVStream* st = Format->streams[Stream];
  int64_t total = 0, trimmed = 0, cutFrame = 0;
  PacketDuration = 0;
  std::vector<TMpegPacketPlace> places;
  TMpegFrameHeader first;
  while (av_read_frame(Format, Packet.get()) >= 0) {
    // A Musepack stream closes with an end packet, so an audio packet that
    // reaches the end of the file was cut short: what it gives is unknown.
    if (std::strcmp(Format->iformat->name, "mpc8") == 0 && Packet->pos + Packet->size >= File->GetSize()) {
      av_packet_unref(Packet.get());
      return -1;
    }
    if (Packet->stream_index == Stream) {
      total += Packet->duration;
      // The last frame, cut inside, that Read leaves out is not counted among what is there.
      cutFrame = MpegAudio && MpegCutFrameIsNoise(Packet->data, Packet->size) ? Packet->duration : 0;
      if (MpegAudio) {
        TMpegFrameHeader h;
        if (!ReadMpegFrameHeader(Packet->data, size_t(Packet->size), h)) h = TMpegFrameHeader{.Kbps = -1};
        if (places.empty()) first = h;
        places.push_back({Packet->pos, Packet->size, h.Kbps, h.Bytes});
        if (cutFrame) places.pop_back();
      }
      size_t size = 0;
      if (const uint8_t* skip = av_packet_get_side_data(Packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
          skip && size >= 8)
        trimmed += int64_t(AV_RL32(skip)) + int64_t(AV_RL32(skip + 4));
    }
    av_packet_unref(Packet.get());
  }
  total -= cutFrame;
  PacketDuration = total;
  LostAt.clear();
  Lost = 0;
  if (MpegAudio) {
    int64_t audioAt = 0, audioEnd = 0;
    Mp3AudioSpan(*File, audioAt, audioEnd);
    MpegHeader = ReadMpegStreamHeader(*File, audioAt);
    const std::vector<int64_t> lost = MpegFramesLost(places, MpegHeader, first);
    int64_t frames = int64_t(places.size());
    for (size_t i = 0; i < lost.size(); ++i)
      if (lost[i] > 0)
        LostAt[places[i].Pos] = lost[i] * first.Samples, Lost += lost[i] * first.Samples, frames += lost[i];
    if (Lost > 0) Limit = MpegHeader.WholeSamples(frames);
  }
  return std::max<int64_t>(0, av_rescale_q(total, st->time_base, AVRational{1, GetRate()}) + Lost - trimmed - Delay);
}

void TFFmpegDecoder::CheckMpegLength(int64_t promised, int64_t packets) {
  const AVRational base = Format->streams[Stream]->time_base, rate{1, GetRate()};
  // The header counts whole frames and some encoders count the one that holds
  // it as well: a frame less than it says is no sign of a cut.
  // Frames lost inside the file are damage, not a cut.
  const int64_t missing = av_rescale_q(promised - packets, base, rate) - Lost;
  if (missing <= std::max(0, Format->streams[Stream]->codecpar->frame_size)) return;
  // The promise counted as the open counts: without the encoder's delay and padding.
  const int64_t whole = MpegHeader.AudioSamples();
  Truncation = TruncatedFramesText(Path, whole > Length ? whole : Length + missing, Length, GetRate());
}

int64_t TFFmpegDecoder::CountDecodedFrames() {
  std::vector<float> block(size_t(4096) * GetChannels());
  int64_t total = 0;
  for (int64_t n; (n = Read(block.data(), 4096)) > 0;) total += n;
  return total;
}

int64_t TFFmpegDecoder::StreamEnd() const {
  const AVStream* st = Format->streams[Stream];
  return st->duration != AV_NOPTS_VALUE && st->duration > 0 ? st->duration : AV_NOPTS_VALUE;
}

void TFFmpegDecoder::KeepTime() {
  const AVStream* st = Format->streams[Stream];
  const int64_t pts = Packet->pts, lasts = Packet->duration;
  // Without the packets' durations the time stamps tell nothing of a gap.
  if (lasts <= 0) return;
  const auto frames = [&](int64_t t) { return av_rescale_q(t, st->time_base, AVRational{1, GetRate()}); };
  // A time stamp past the header's duration is damaged itself; one without
  // the header's duration cannot be told from one.
  const int64_t end = StreamEnd();
  // Time stamps are rounded (WMA's to the millisecond): half a packet is no gap.
  const int64_t slack = std::max<int64_t>(lasts / 2, 1);
  // A time stamp the packet after it does not go on from (where one follows)
  // is damaged itself.
  const bool followed = !HaveNext || Next->stream_index != Stream || Next->pts == AV_NOPTS_VALUE ||
                        std::llabs(Next->pts - (pts + lasts)) <= slack;
  const bool first = NextPts == AV_NOPTS_VALUE;
  if (first) NextPts = 0;
  if (pts == AV_NOPTS_VALUE || end == AV_NOPTS_VALUE || pts > end || pts < NextPts - slack || !followed) {
    NextPts += lasts;
    return;
  }
  // Packets lost before this one (the stream starts at 0: the demuxer takes
  // off the preroll) are silence.
  if (pts > NextPts + slack) Audio->Lost(frames(pts - NextPts));
  NextPts = pts + lasts;
  if (first) StartGiven = Audio->GetGiven();
  // The decoder gives each packet's audio a fixed delay after its time stamp,
  // which it keeps while the packets follow on; where it grows, packets
  // decoded into less than they last (their start lost with the packet
  // before): the growth is silence, so that what follows keeps its time.
  const int64_t delay = frames(pts) - Audio->GetGiven();
  if (Audio->GetGiven() == StartGiven) return;  // the decoder has given nothing yet
  if (Delay0 == AV_NOPTS_VALUE)
    Delay0 = delay;
  else if (delay > Delay0 + frames(slack))
    Audio->Lost(delay - Delay0);
}

int64_t TFFmpegDecoder::Read(float* out, int64_t frames) {
  if (Limit >= 0) frames = std::min(frames, Limit - Delivered);  // the rest is the last frame's padding
  while (Audio->GetQueuedFrames() < frames && !Ended) {
    int r = HaveNext ? (av_packet_move_ref(Packet.get(), Next.get()), HaveNext = false, 0)
                     : av_read_frame(Format, Packet.get());
    if (r < 0) {
      Ended = true;
      Audio->Feed(nullptr);
      // Packets lost at the end of a file whose data is all there: their
      // time, up to the header's duration, is silence.
      // (A duration the data could not hold at the stream's bit rate is
      // damaged itself.)
      const AVStream* st = Format->streams[Stream];
      const int64_t end = StreamEnd();
      const double held = st->codecpar->bit_rate > 0 ? double(File->GetSize()) * 8 / double(st->codecpar->bit_rate) : 0;
      if (Timed && Truncation.empty() && NextPts != AV_NOPTS_VALUE && end != AV_NOPTS_VALUE && NextPts < end &&
          end * av_q2d(st->time_base) <= held * 1.5)
        Audio->Lost(av_rescale_q(end - NextPts, st->time_base, AVRational{1, GetRate()}));
      if (Audio->NothingDecodable()) throw EDiskError(TDamageTally::NothingDecodableText(Path));
      break;
    }
    // The parser gives the last frame of an MPEG audio file cut short without
    // a word: it is known for what it may be once nothing follows it, and
    // gives what the part of it that is there decodes into, or is left out
    // where that would be noise.
    if (Timed && !HaveNext) HaveNext = av_read_frame(Format, Next.get()) >= 0;
    if (MpegAudio) {
      HaveNext = av_read_frame(Format, Next.get()) >= 0;
      if (!HaveNext) {
        Packet->flags |= AV_PKT_FLAG_CORRUPT;
        if (MpegCutFrameIsNoise(Packet->data, Packet->size)) av_shrink_packet(Packet.get(), 0);
      }
    }
    // Of a packet cut off by the end of the file, the whole blocks are audio.
    // Not every demuxer marks a packet that the end of the file cut short
    // (AIFF's does not); one that reaches the end in part of a block was.
    if (const int align = Format->streams[Stream]->codecpar->block_align;
        ((Packet->flags & AV_PKT_FLAG_CORRUPT) ||
         (Packet->pos >= 0 && Packet->pos + Packet->size >= File->GetSize())) &&
        align > 1 && Packet->size % align)
      av_shrink_packet(Packet.get(), Packet->size / align * align);
    if (Timed && Packet->stream_index == Stream && Packet->size > 0) KeepTime();
    if (MpegAudio && Packet->stream_index == Stream && !LostAt.empty())
      if (const auto lost = LostAt.find(Packet->pos); lost != LostAt.end()) Audio->Lost(lost->second);
    bool ok = Packet->stream_index != Stream || Packet->size == 0 || Audio->Feed(Packet.get());
    av_packet_unref(Packet.get());
    if (!ok) throw EDiskError(TDamageTally::UndecodableText(Path));
  }
  int64_t n = Audio->Take(out, frames);
  Delivered += n;
  // Silence in place of every packet is no audio of the file.
  if (n == 0 && Audio->NothingDecodable()) throw EDiskError(TDamageTally::NothingDecodableText(Path));
  if (n == 0 && Ended && HeaderLength && Delivered < Length) {
    // The header counts the frames exactly: the file ends before them.
    if (Delivered == 0) throw EDiskError(TDamageTally::NothingThereText(Path));
    if (Truncation.empty()) Truncation = TruncatedFramesText(Path, Length, Delivered, GetRate());
  }
  return n;
}
