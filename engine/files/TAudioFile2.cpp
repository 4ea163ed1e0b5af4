/*
 * Reads an audio file through a decoder, or writes one through an encoder, in blocks of
 * interleaved samples. For reading, OpenForReading sets up Reader and Source, and ReadBlock passes
 * decoded frames through ReadConverter into ReadPending, from which it serves the caller. For
 * writing, the output format is chosen first, CreateForWriting makes the encoder from it,
 * WriteBlock feeds it and CloseFile finishes it. PcmRate and PcmChannels, while 0, let the block
 * format follow the file or the output.
 */
#include "engine/files/TAudioFile2.h"

#include <algorithm>

#include "engine/codecs/WmaEncoder.h"
#include "engine/disk/EngineError.h"
#include "engine/dsp/SampleRates.h"
#include "engine/files/AudioDecoder.h"
#include "engine/store/FileChange.h"
#include "framework/Published.h"

SONVELT_PUBLISHED(TAudioFile2, P) {
  P.Boolean("OptionFlag", &TAudioFile2::GetOptionFlag, &TAudioFile2::SetOptionFlag).Default(false);
}

TAudioFile2::TAudioFile2(TComponent* AOwner) : TComponent(AOwner) {}
TAudioFile2::~TAudioFile2() = default;

void TAudioFile2::RequireReader() const {
  if (!Reader) throw EAudioError("No file is open for reading.");
}

void TAudioFile2::CheckSource() {
  const TFileWatch::TChange change = Source.Look();
  if (change == TFileWatch::TChange::None) return;
  throw EAudioFileChanged(
      {Source.GetPath(), change == TFileWatch::TChange::Cut ? TFileChangeKind::Cut : TFileChangeKind::Changed});
}

void TAudioFile2::OpenForReading(const std::string& path, int /*ignoredFirst*/, int /*ignoredSecond*/) {
  // Read again: it must still be the file first read, as it was.
  const bool again = Source.IsActive() && Source.GetPath() == path;
  // A change to the held file itself is reported first, by CheckSource; if it finds none, the path
  // now leads to another file, which is reported as replaced.
  if (again && !Source.NameStillHolds()) {
    CheckSource();
    throw EAudioFileChanged({path, TFileChangeKind::Replaced});
  }
  if (!again) {
    // Done before the decoder opens the file, so that the CheckSource calls below also cover the
    // time of opening.
    Source = TFileWatch::Hold(path);
    Source.Print();
  }
  std::unique_ptr<TAudioDecoder> d;
  try {
    try {
      d = OpenAudioDecoder(path);
    } catch (const EAudioError&) {
      // What a change made of the file is no damage of its own.
      CheckSource();
      throw;
    }
    CheckSource();
    if (d->GetChannels() < 1 || d->GetChannels() > 2) throw EAudioError("Only mono and stereo audio is supported.");
  } catch (...) {
    // A file not read is not held.
    if (!again) Source.Stop();
    throw;
  }
  Reader = std::move(d);
  ReadConverter.reset();
  ReadPending.clear();
  ReadDone = false;
  // Each open drops the PCM format set before, so SetPcmFormat must come after OpenForReading.
  PcmRate = PcmChannels = 0;
}

int TAudioFile2::GetLengthSamples() const {
  RequireReader();
  return int(Reader->GetLengthFrames());
}
int TAudioFile2::GetFileSampleRate() const {
  RequireReader();
  return Reader->GetRate();
}
int TAudioFile2::GetFileChannels() const {
  RequireReader();
  return Reader->GetChannels();
}
std::string TAudioFile2::GetReadWarning() const {
  RequireReader();
  return Reader->GetWarning();
}
int TAudioFile2::GetBitRate() const {
  RequireReader();
  return Reader->GetBitRate();
}

void TAudioFile2::SetPcmFormat(int rate, int channels) {
  if (!IsSupportedSampleRate(rate) || channels < 1 || channels > 2) throw EAudioError("Unsupported PCM format.");
  // Compared with the format in force, before the fields change: setting what the blocks already
  // follow does not restart the writer.
  bool changed = rate != GetPcmSampleRate() || channels != GetPcmChannels();
  PcmRate = rate;
  PcmChannels = channels;
  ReadConverter.reset();
  // A writer that has taken nothing yet starts again for the new format.
  if (changed && Writer && !Written) StartWriter();
}

void TAudioFile2::OutputShape(int& rate, int& channels) const {
  rate = Output.Wav.Rate;
  channels = Output.Wav.Channels;
  if (Output.Kind == TSaveFormat::Mp3) {
    // Without a positive rate in the MP3 settings, 44100 is taken.
    rate = Output.Mp3.GetRate() > 0 ? Output.Mp3.GetRate() : 44100;
    channels = Output.Mp3.GetChannels();
  } else if (Output.Kind == TSaveFormat::Ogg) {
    rate = Output.Ogg.Rate;
    channels = Output.Ogg.Channels;
  } else if (Output.Kind == TSaveFormat::Wma) {
    TWmaFormat f{ValidWmaRate(Output.WmaRate), Output.WmaChannels, Output.WmaKbps};
    // The numbers in f stand when SetWmaFormat chose them; otherwise WmaProfileFormat is asked for
    // those of the profile.
    if (!Output.WmaSet) WmaProfileFormat(Output.WmaProfile, f);
    rate = f.Rate;
    channels = f.Channels;
  }
}

// A rate set by the caller comes first, then that of the file being read, then that of the output
// format. While a Writer exists the output goes before the file.
int TAudioFile2::GetPcmSampleRate() const {
  if (PcmRate) return PcmRate;
  if (Reader && !Writer) return Reader->GetRate();
  int rate, channels;
  OutputShape(rate, channels);
  return rate;
}

int TAudioFile2::GetPcmChannels() const {
  if (PcmChannels) return PcmChannels;
  if (Reader && !Writer) return Reader->GetChannels();
  int rate, channels;
  OutputShape(rate, channels);
  return channels;
}

TSampleArray TAudioFile2::ReadBlock(int count) {
  RequireReader();
  const int fileCh = Reader->GetChannels(), ch = GetPcmChannels();
  // Rounded down to whole frames: 1001 samples in stereo become 1000, and a negative count becomes
  // 0.
  size_t want = size_t(std::max(0, count)) / ch * ch;
  // Made at the first read rather than at the open, so that a SetPcmFormat in between still
  // counts.
  if (!ReadConverter)
    ReadConverter = std::make_unique<TFormatConverter>(Reader->GetRate(), fileCh, GetPcmSampleRate(), ch);
  std::vector<float> in;
  while (ReadPending.size() < want && !ReadDone) {
    // At least 1024 frames are decoded at a time, so small requests do not each need a decoder
    // call; what is left over waits in ReadPending.
    int64_t frames = std::max<int64_t>(1024, int64_t(want / ch));
    in.resize(size_t(frames) * fileCh);
    int64_t n = 0;
    try {
      n = Reader->Read(in.data(), frames);
    } catch (const EAudioError&) {
      CheckSource();
      throw;
    }
    // Nothing read after a change goes out, and the end of the file read is no end.
    CheckSource();
    if (n == 0) {
      ReadConverter->Finish(ReadPending);
      // Keeps later calls from reading on and from calling Finish a second time.
      ReadDone = true;
    } else {
      ReadConverter->Process(in.data(), n, ReadPending);
    }
  }
  size_t n = std::min(want, ReadPending.size());
  TSampleArray out(ReadPending.begin(), ReadPending.begin() + n);
  ReadPending.erase(ReadPending.begin(), ReadPending.begin() + n);
  return out;
}

void TAudioFile2::SetWavFormat(int rate, int channels, int bits) { SetWavFormat(rate, channels, bits, bits == 32); }

void TAudioFile2::SetWavFormat(int rate, int channels, int bits, bool floating) {
  TWavFormat f{rate, channels, bits, floating, false};
  ValidateWavFormat(f);
  Output.Kind = TSaveFormat::Wav;
  Output.Wav = f;
  Output.WavSet = true;
}

void TAudioFile2::CopyWavFormatFrom(const std::string& path) {
  TWavFormat f;
  try {
    f = ReadWavFormat(path);
    // Samples the reader takes wider than the writer writes them.
    if (const TWavFormat w = WritableWavFormat(f); w.Bits != f.Bits || w.Float != f.Float) f = w;
  } catch (const EWavCodingError&) {
    TWavCoding coding;
    // If the coding cannot be read either, the error of ReadWavFormat goes on to the caller.
    if (!ReadWavCoding(path, coding)) throw;
    f = WritableWavFormat(coding);
  }
  ValidateWavFormat(f);
  Output.Kind = TSaveFormat::Wav;
  Output.Wav = f;
  Output.WavSet = true;
}

void TAudioFile2::SetMp3Cbr(int rate, int kbps, int channels) {
  Output.Kind = TSaveFormat::Mp3;
  // Starts from fresh settings, so nothing of an earlier encoder's choice remains.
  Output.Mp3 = TLameSettings();
  Output.Mp3.SetCbr(rate, kbps, channels);
}

void TAudioFile2::SetMp3Encoder(TAudioFile2LameEnc* encoder) {
  Output.Kind = TSaveFormat::Mp3;
  // The settings are copied, so later changes to the encoder need another call. A null encoder
  // selects MP3 with the settings already in Output.
  if (encoder) Output.Mp3 = *encoder->GetEncoderInterface();
}

void TAudioFile2::SetOggFormat(int rate, int channels, int kbps, int minKbps, int maxKbps, int quality) {
  Output.Kind = TSaveFormat::Ogg;
  Output.Ogg = TOggSettings{rate, channels, kbps, minKbps, maxKbps, quality};
}

void TAudioFile2::SetWmaProfile(int profile) {
  Output.Kind = TSaveFormat::Wma;
  Output.WmaProfile = profile;
  Output.WmaSet = false;
}

void TAudioFile2::SetWmaFormat(int rate, int channels, int kbps) {
  Output.Kind = TSaveFormat::Wma;
  Output.WmaSet = true;
  Output.WmaRate = rate, Output.WmaChannels = channels, Output.WmaKbps = kbps;
}

// The leading :: reaches the free function; without it the method would call itself.
bool TAudioFile2::CanWriteMp3(int rate, int kbps, int channels) const { return ::CanWriteMp3(rate, kbps, channels); }

bool TAudioFile2::CanWriteOgg(int rate, int channels, int kbps, int minKbps, int maxKbps) const {
  return ::CanWriteOgg(rate, channels, kbps, minKbps, maxKbps);
}

void TAudioFile2::StartWriter() {
  Writer.reset();
  Writer = CreateAudioEncoder(WritePath, Output, GetPcmSampleRate(), GetPcmChannels(), TAudioTags{});
  Written = false;
}

// Output is used as it stands now, so the format must be chosen before this call.
void TAudioFile2::CreateForWriting(const std::string& path, int flag) {
  Writer.reset();
  Growing = flag == 1;
  WritePath = path;
  StartWriter();
}

void TAudioFile2::WriteBlock(const TSampleArray& samples) {
  if (!Writer) throw EAudioError("No file is open for writing.");
  const int ch = GetPcmChannels();
  if (samples.size() % ch) throw EAudioError("The block does not hold whole frames.");
  Writer->Write(samples.data(), int64_t(samples.size() / ch));
  // From here on SetPcmFormat no longer restarts the writer, which would lose the samples taken.
  Written = true;
  if (Growing) Writer->WriteSizes();
}

void TAudioFile2::CloseFile() {
  if (Writer) {
    // Moved out first, so that if Finish throws, Writer is already empty and the encoder is
    // destroyed with w.
    std::unique_ptr<TAudioEncoder> w = std::move(Writer);
    w->Finish();
  }
  DiscardFile();
}

// Also the last step of CloseFile. The output and PCM formats stay set for a next file to be
// written.
void TAudioFile2::DiscardFile() {
  // An encoder that goes unfinished takes its temporary file with it.
  Writer.reset();
  Reader.reset();
  Source.Stop();
  ReadConverter.reset();
  ReadPending.clear();
}
