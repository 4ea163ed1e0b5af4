#include "engine/codecs/AVInputProbe.h"

#include <cstring>

#include "engine/codecs/tags/Id3Tags.h"

TAVInputProbe ProbeAVInput(TDiskFile& file, const std::string& path) {
  const std::vector<TId3v2HeaderMended> mended = MendedId3v2Headers(file);
  const auto reader = [&](int64_t end) {
    auto io = std::make_unique<TAVFileIO>(file, false);
    for (const TId3v2HeaderMended& m : mended) io->Overlay(m.At, m.Bytes.data(), m.Bytes.size());
    if (end >= 0) io->EndAt(end);
    file.Seek(0);
    return io;
  };
  TAVInputProbe in{reader(-1)};
  if (av_probe_input_buffer2(in.IO->Get(), &in.Format, path.c_str(), nullptr, 0, 0) < 0) in.Format = nullptr;
  if (in.Format && std::strcmp(in.Format->name, "mp3") == 0) {
    int64_t at = 0, end = 0;
    Mp3AudioSpan(file, at, end);
    // A reader of its own: the probe's keeps the bytes it read past the end,
    // and its place in the file is lost.
    in.IO = reader(end > at ? end : -1);
  }
  return in;
}
