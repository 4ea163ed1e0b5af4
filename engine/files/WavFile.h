// WAV files of our own reading and writing: integer PCM of 8, 16, 24 and 32
// bits, 32-bit float (and 64-bit float, read only), mono and stereo, plain or
// extensible headers, and the LIST/INFO tags.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/disk/EngineError.h"
#include "engine/files/AudioTags.h"
#include "engine/files/WavChunks.h"

// Raised for a WAV file whose audio this reader leaves to the codec layer:
// compressed, or of more than two channels.
SONVELT_EXCEPTION(EWavCodingError, EAudioError)

class TRawFile;

// The format tags of a format chunk known here by name.
constexpr uint16_t kWavTagPcm = 1, kWavTagFloat = 3, kWavTagALaw = 6, kWavTagMuLaw = 7, kWavTagExtensible = 0xFFFE;

// The chunks writers put after the audio (tags, lists, markers): where the
// audio of a data chunk whose size is left open is followed by a run of whole
// chunks up to the end of the file that starts with one of these, the audio
// ends there.
inline constexpr const char* kTrailingChunkIds[] = {"LIST", "id3 ", "ID3 ", "JUNK", "PAD ", "fact",
                                                    "cue ", "smpl", "bext", "inst", "acid", "iXML",
                                                    "_PMX", "PEAK", "DISP", "labl", "plst", "cart"};

// The tag a chunk of a WAV file holds, as the user knows it: the chunks whose
// size, where it runs past the end of the file, still holds what is there.
// Null for others.
const char* WavTagChunkName(const char* id);

struct TRiffChunk;
// The bytes a chunk of a WAV file truly holds, as every reader of its chunks
// takes them: a tag's chunk whose size ends it at no chunk nor at the end of
// the file ends where its own bytes say (an id3 chunk where the header of its
// tag says, an INFO list after its last whole entry, a broadcast extension
// after its coding history), where a chunk or the end of the file follows
// there; before the format or the audio (formatPassed, dataPassed), where a
// size too large would swallow the chunks after it and one too small leave
// its own bytes to be taken for chunks, else where the first of them not yet
// passed starts, found by its id; one whose size runs past the end of the
// file holds what is there. Any other chunk holds what its size says.
struct TWavChunkSize {
  enum class TFault { None, Wrong, RunsPast };
  uint32_t Bytes = 0;
  // The next chunk starts where they end, pad byte or not.
  bool NextAtEnd = false;
  // What of its size a tag's chunk got wrong, for the user.
  TFault Fault = TFault::None;
};
TWavChunkSize WavChunkSize(TRawFile& file, const TRiffChunk& chunk, uint64_t size, bool formatPassed, bool dataPassed);

struct TWavFormat {
  int Rate = 44100;
  int Channels = 2;
  int Bits = 16;
  bool Float = false;
  bool Extensible = false;  // written with the extensible header
  int BytesPerFrame() const { return Channels * Bits / 8; }
  bool operator==(const TWavFormat&) const = default;
};

struct TWavCoding;

class TWavReader {
public:
  // Reads the header and tags; raises EAudioError on a file that is not a
  // usable WAV file, EWavCodingError on one of a coding it leaves to others.
  // A data size of 0 or 0xFFFFFFFF in the last chunk, as programs writing to a
  // pipe leave it, means the data runs to the end of the file, or to the
  // chunks such a writer put after it (which are read as chunks).
  // A data chunk longer than the file gives the frames that are there, and
  // GetTruncation says so.
  explicit TWavReader(const std::string& path);
  ~TWavReader();

  const TWavFormat& GetFormat() const { return Format; }
  int64_t GetLengthFrames() const { return Frames; }
  const TAudioTags& GetTags() const { return Tags; }
  // For the user: what is missing from a truncated file; empty for a whole one.
  const std::string& GetTruncation() const { return Truncation; }
  uint64_t GetDataOffset() const { return DataOffset; }  // of the first frame in the file
  // Next frames as interleaved floats; returns the frames read, 0 at the end.
  int64_t Read(float* out, int64_t frames);
  // The same for 16-bit files, as the file holds them.
  int64_t ReadInt16(int16_t* out, int64_t frames);
  void Rewind() { Seek(0); }
  // The next read starts at frame (at most the length).
  void Seek(int64_t frame);

private:
  void TakeFormat(const TWavCoding& coding, const std::string& path);
  // The fields and extras of an "id3 " chunk that the INFO list lacks; the
  // chunk itself becomes the tags' own.
  void TakeId3Chunk(const TCodecTags& id3, std::vector<unsigned char>& chunk);

  std::unique_ptr<TRawFile> File;
  TWavFormat Format;
  TAudioTags Tags;
  std::string Truncation;
  uint64_t DataOffset = 0;
  int64_t Frames = 0;
  int64_t Done = 0;
  std::vector<uint8_t> Raw;
};

// Writes to a temporary file beside the target; Commit renames it over the
// target, and a writer dropped without Commit leaves the target as it was.
// The carried chunks keep their side of the data chunk.
class TWavWriter {
public:
  TWavWriter(const std::string& path, const TWavFormat& format, const TAudioTags& tags, const TWavChunks& carried = {});
  ~TWavWriter();

  // A write the disk refuses leaves the file as it was before it.
  void Write(const float* samples, int64_t frames);
  // Puts the sizes of what the file holds so far into its header, so that the
  // file reads whole as it stands, committed or not.
  void WriteSizes();
  void Commit();
  const TWavFormat& GetFormat() const { return Format; }

private:
  void WriteHeader();
  // The header's sizes for a file that ends at end.
  void PutSizes(uint64_t end);

  std::unique_ptr<TRawFile> File;
  TWavFormat Format;
  TAudioTags Tags;
  TWavChunks Carried;
  uint64_t CarriedBytes = 0;
  uint64_t DataBytes = 0;
  uint64_t DataSizeAt = 0;
  uint64_t RiffSizeAt = 4;
  uint64_t FactAt = 0;
  int64_t Frames = 0;
  std::vector<uint8_t> Raw;
};

// Checks a format the caller asks for; raises EAudioError when unsupported.
void ValidateWavFormat(const TWavFormat& format);
// Sizes of 0 and 0xFFFFFFFF are the streamed files' "up to the end" (a 0 with
// a chunk after it is an empty data chunk): true for such a data chunk of size
// n whose body starts at body in file of size bytes.
bool DataRunsToEnd(TRawFile& file, uint64_t body, uint32_t n, uint64_t size);
// Where the audio of such a data chunk ends: before the whole chunks (tags,
// lists, markers) that run from a frame's end (of frameBytes each) to the end
// of the file, else at the end of the file.
uint64_t StreamedDataEnd(TRawFile& file, uint64_t body, uint32_t frameBytes);
// The frames of a RIFF/WAVE file of one frame in every block (integers,
// floats, A-law, µ-law; of any channels) whose data chunk's size is left open,
// up to the chunks after its audio; -1 for any other file.
int64_t StreamedWavFrames(const std::string& path);
// The reader's GetTruncation for any RIFF/WAVE file, whatever its coding.
std::string WavTruncation(const std::string& path);
// Reads only the header of a WAV file.
TWavFormat ReadWavFormat(const std::string& path);

// What the format chunk of a RIFF/WAVE file says, whatever its coding: the
// format tag (of the extensible header's sub-format, when it has one), the
// channels, the rate, the block size and the bits per sample as written.
struct TWavCoding {
  int Tag = 0, Channels = 0, Rate = 0, Bits = 0;
  int BlockAlign = 0;
  // Written with the extensible header, and whether its sub-format's
  // identifier is that of a format tag.
  bool Extensible = false, KnownSubFormat = false;
  // Integer PCM or floating point: what the WAV writer writes.
  bool IsWritten() const { return Tag == kWavTagPcm || Tag == kWavTagFloat; }
};
// What the format chunk whose body of n bytes starts at body in file says;
// false for one too short to say it.
bool ReadWavCoding(TRawFile& file, uint64_t body, uint32_t n, TWavCoding& coding);
// The coding of a format tag as the user knows it: "µ-law", "A-law", "ADPCM",
// else "compressed (format N)".
std::string WavCodingName(int tag);
// False when the file has no readable format chunk.
bool ReadWavCoding(const std::string& path, TWavCoding& coding);
// The format nearest to coding that the writer holds: its rate; mono, or else
// the stereo mix; integer samples in the next whole number of bytes up to 32
// bits, floating point in 32 bits, compressed audio as 16-bit integers.
TWavFormat WritableWavFormat(const TWavCoding& coding);
// The same for a format the reader reads.
TWavFormat WritableWavFormat(const TWavFormat& format);
// Rewrites path with tags in place of its own (through a temporary file); its
// other chunks stay.
void RewriteWavTags(const std::string& path, const TAudioTags& tags);
