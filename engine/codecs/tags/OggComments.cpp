#include "engine/codecs/tags/OggComments.h"

#include <vorbis/codec.h>

#include <cstring>
#include <vector>

#include "engine/codecs/CodecError.h"
#include "engine/codecs/OggEncoder.h"
#include "engine/disk/ContentHash.h"
#include "engine/disk/DiskFile.h"
#include "engine/disk/OutputFile.h"

namespace {

struct TPacketCopy {
  std::vector<unsigned char> Data;
  ogg_packet Packet{};
};

// The pages of an Ogg Vorbis file from its start: the three header packets of
// its stream, copied, from the pages that hold them and nothing else, then
// each page after those.
class THeaderPages {
public:
  explicit THeaderPages(TDiskFile& file) : File(file) {
    ogg_sync_init(&Sync);
    ogg_page page;
    while (Got < 3) {
      if (!NextPage(page)) {
        Why = "its headers are incomplete";
        return;
      }
      if (!StreamOpen) {
        Serial = ogg_page_serialno(&page);
        ogg_stream_init(&Stream, int(Serial));
        StreamOpen = true;
      }
      if (ogg_page_serialno(&page) != Serial) {
        Why = "it holds more than one stream";
        return;
      }
      ++Pages;
      ogg_stream_pagein(&Stream, &page);
      ogg_packet p;
      while (Got < 3 && ogg_stream_packetout(&Stream, &p) == 1) {
        Headers[Got].Data.assign(p.packet, p.packet + p.bytes);
        Headers[Got].Packet = p;
        Headers[Got].Packet.packet = Headers[Got].Data.data();
        ++Got;
      }
      if (Got == 3 && ogg_stream_packetpeek(&Stream, nullptr) == 1) {
        Why = "audio shares a page with its headers";
        return;
      }
    }
    if (Headers[0].Data.size() < 7 || std::memcmp(Headers[0].Data.data(), "\x01vorbis", 7) != 0)
      Why = "it is not Vorbis audio";
  }
  ~THeaderPages() {
    if (StreamOpen) ogg_stream_clear(&Stream);
    ogg_sync_clear(&Sync);
  }
  THeaderPages(const THeaderPages&) = delete;
  THeaderPages& operator=(const THeaderPages&) = delete;

  // The next whole page; false at the end of the file.
  bool NextPage(ogg_page& page) {
    for (;;) {
      const long r = ogg_sync_pageseek(&Sync, &page);
      if (r > 0) return true;
      if (r < 0) {
        Skipped += uint64_t(-r);
        continue;
      }
      char* buffer = ogg_sync_buffer(&Sync, 65536);
      const size_t n = File.Read(buffer, 65536);
      if (n == 0) return false;
      ogg_sync_wrote(&Sync, long(n));
    }
  }

  // Empty when the headers were read; else why not.
  std::string Why;
  TPacketCopy Headers[3];  // identification, comments, setup
  long Serial = 0;
  int Pages = 0;  // that held the headers
  // The headers' stream, its packets read up to the last header's.
  ogg_stream_state Stream{};
  // Bytes passed by that were no whole page (damage, or what another program put between pages).
  uint64_t Skipped = 0;

private:
  TDiskFile& File;
  ogg_sync_state Sync;
  int Got = 0;
  bool StreamOpen = false;
};

struct TOggRewrite {
  ogg_stream_state Out;
  vorbis_comment Comment;
  bool OutOpen = false;
  TOggRewrite() { vorbis_comment_init(&Comment); }
  ~TOggRewrite() {
    if (OutOpen) ogg_stream_clear(&Out);
    vorbis_comment_clear(&Comment);
  }
};

// Folds a run of bytes and the numbers that go with it into sum.
void Fold(uint64_t& sum, const unsigned char* data, long bytes, int64_t granule, int64_t flags) {
  const uint64_t record[4] = {sum, ContentHash(data, size_t(bytes)), uint64_t(granule), uint64_t(flags)};
  sum = ContentHash(record, sizeof record);
}

}  // namespace

// Only the header pages are rebuilt; the audio pages are copied as they are,
// with their sequence numbers (and so their checksums) moved when the number
// of header pages changes.
void WriteOggComments(const std::string& path, const TCodecTags& tags) {
  TDiskFile in(path, TDiskFile::TMode::Read);
  TOutputFile out(path);
  THeaderPages pages(in);
  if (!pages.Why.empty())
    throw EDiskError("The Ogg Vorbis file \"" + path + "\" cannot take new tags: " + pages.Why + ".");
  TOggRewrite s;
  AddVorbisComments(&s.Comment, tags);
  ogg_packet comment;
  vorbis_commentheader_out(&s.Comment, &comment);
  ogg_stream_init(&s.Out, int(pages.Serial));
  s.OutOpen = true;
  ogg_stream_packetin(&s.Out, &pages.Headers[0].Packet);
  ogg_stream_packetin(&s.Out, &comment);
  ogg_stream_packetin(&s.Out, &pages.Headers[2].Packet);
  ogg_packet_clear(&comment);
  int newHeaderPages = 0;
  ogg_page page;
  while (ogg_stream_flush(&s.Out, &page)) WriteOggPage(out.File(), page), ++newHeaderPages;
  const int shift = newHeaderPages - pages.Pages;

  while (pages.NextPage(page)) {
    if (shift != 0 && ogg_page_serialno(&page) == pages.Serial) {
      uint32_t seq = uint32_t(ogg_page_pageno(&page) + shift);
      for (int i = 0; i < 4; ++i) page.header[18 + i] = (unsigned char)(seq >> (8 * i));
      ogg_page_checksum_set(&page);
    }
    WriteOggPage(out.File(), page);
  }
  in.Close();
  out.Commit();
}

bool OggAudioPrint(TDiskFile& file, uint64_t& sum, uint64_t& rest, uint64_t& bytes) {
  THeaderPages pages(file);
  if (!pages.Why.empty()) return false;
  sum = 0;
  bytes = 0;
  for (int i : {0, 2}) {
    const ogg_packet& p = pages.Headers[i].Packet;
    Fold(sum, p.packet, p.bytes, 0, 0);
    bytes += uint64_t(p.bytes);
  }
  const ogg_packet& c = pages.Headers[1].Packet;
  rest = 0;
  Fold(rest, c.packet, c.bytes, 0, 0);
  ogg_page page;
  bool ended = false;
  while (pages.NextPage(page)) {
    // Another stream after it, or in it, is read as the decoder joins them:
    // not told apart here.
    if (ended || ogg_page_bos(&page) || ogg_page_serialno(&page) != pages.Serial) return false;
    ended = ogg_page_eos(&page) != 0;
    ogg_stream_pagein(&pages.Stream, &page);
    ogg_packet p;
    for (int r; (r = ogg_stream_packetout(&pages.Stream, &p)) != 0;) {
      // A page missing in the numbering: a hole the decoder says.
      if (r < 0) {
        Fold(sum, nullptr, 0, -1, -1);
        continue;
      }
      Fold(sum, p.packet, p.bytes, p.granulepos, p.e_o_s);
      bytes += uint64_t(p.bytes);
    }
  }
  return pages.Skipped == 0;
}
