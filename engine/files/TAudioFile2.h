// Reads an audio file or writes a WAV file block by block, converting between
// the file's format and the PCM format its caller works in.
#pragma once
#include <memory>
#include <string>

#include "engine/disk/FileWatch.h"
#include "engine/files/AudioEncoder.h"
#include "engine/files/AudioLameEnc.h"
#include "engine/files/AudioTags.h"
#include "engine/files/FormatConverter.h"
#include "engine/store/SampleArray.h"
#include "framework/Component.h"

class TAudioDecoder;

class TAudioFile2 : public TComponent {
  SONVELT_CLASS(TAudioFile2, TComponent)
public:
  explicit TAudioFile2(TComponent* AOwner);
  ~TAudioFile2() override;

  // Reading. The file is held against writers from its open until it is
  // closed, also while it is opened again to be read once more; a change
  // another program makes all the same (one that ignores the sharing, another
  // system) raises EAudioFileChanged at the next read, as does a file put in
  // its place by the time it is opened again. Its bytes are what tells: a
  // file whose time alone moved did not change. The two numbers after the
  // path are taken as callers pass them (0 and 1) and change nothing: the
  // whole file is read, from its first frame.
  void OpenForReading(const std::string& path, int ignoredFirst = 0, int ignoredSecond = 1);
  // Up to count samples (interleaved, in the PCM format); empty at the end.
  TSampleArray ReadBlock(int count);
  // Raises EAudioFileChanged when the file being read changed since its first open.
  void CheckSource();
  int GetLengthSamples() const;
  int GetFileSampleRate() const;
  int GetFileChannels() const;
  int GetBitRate() const;
  // What the file being read lacks although it opened (a file that ends
  // before its headers say), a sentence for the user; empty when nothing.
  std::string GetReadWarning() const;

  // The format blocks are passed in: what ReadBlock delivers, what WriteBlock
  // takes. It follows the file (reading) or the output format (writing)
  // until set.
  void SetPcmFormat(int rate, int channels);
  int GetPcmSampleRate() const;
  int GetPcmChannels() const;

  // Output format; bits 8, 16, 24 or 32 (32 is floating point).
  void SetWavFormat(int rate, int channels, int bits);
  void SetWavFormat(int rate, int channels, int bits, bool floating);
  // The format of the WAV file at path as far as the writer holds it (see
  // WritableWavFormat): its sample size where the writer has it, compressed
  // audio as 16-bit integers, more than two channels as their stereo mix.
  void CopyWavFormatFrom(const std::string& path);
  void SetMp3Cbr(int rate, int kbps, int channels);
  void SetMp3Encoder(TAudioFile2LameEnc* encoder);
  void SetOggFormat(int rate, int channels, int kbps, int minKbps, int maxKbps, int quality);
  void SetWmaProfile(int profile);
  void SetWmaFormat(int rate, int channels, int kbps);
  const TAudioOutputFormat& GetOutputFormat() const { return Output; }
  bool CanWriteMp3(int rate, int kbps, int channels) const;
  bool CanWriteOgg(int rate, int channels, int kbps, int minKbps, int maxKbps) const;

  // Writing. With flag 1 the file is a recording that grows while it goes on:
  // after every block its header tells what it holds, so that the file reads
  // whole even when the program ends before CloseFile.
  void CreateForWriting(const std::string& path, int flag);
  void WriteBlock(const TSampleArray& samples);
  // Finishes a file being written (it appears under its name only now) or
  // closes the one being read.
  void CloseFile();
  // Drops a file being written, which leaves nothing behind, and closes the one
  // being read.
  void DiscardFile();

  // Published: a caller's mark that reading and writing leave as it is.
  bool GetOptionFlag() const { return OptionFlag; }
  void SetOptionFlag(bool value) { OptionFlag = value; }
  static void Publish(TPublisher<TAudioFile2>& P);

private:
  void RequireReader() const;
  void StartWriter();
  // The rate and channels the output format itself has.
  void OutputShape(int& rate, int& channels) const;

  std::unique_ptr<TAudioDecoder> Reader;
  TFileWatch Source;
  std::unique_ptr<TFormatConverter> ReadConverter;
  std::vector<float> ReadPending;
  bool ReadDone = false;

  TAudioOutputFormat Output;
  std::string WritePath;
  std::unique_ptr<TAudioEncoder> Writer;
  bool Written = false;
  bool Growing = false;
  int PcmRate = 0, PcmChannels = 0;  // 0: follow the file or output
  bool OptionFlag = false;
};
