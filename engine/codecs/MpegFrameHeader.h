// What the four bytes of an MPEG audio frame's header say of the frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class TDiskFile;

struct TMpegFrameHeader {
  bool Mpeg1 = false;  // MPEG 1 (else 2 or 2.5)
  int Layer = 0;       // 1, 2 or 3
  int Rate = 0;        // Hz
  int Kbps = 0;        // 0: free format, the frame's size found only from where the next starts
  int Channels = 0;    // 1 or 2
  int Samples = 0;     // a channel's, in the frame
  int Padding = 0;     // bytes a padded frame adds (0 when it is not padded)
  bool Crc = false;    // two bytes of checksum follow the header
  int SideInfo = 0;    // bytes of side information after the header and checksum (Layer III)
  int Bytes = 0;       // the whole frame's, 0 for free format
  // Where the frame's side information ends.
  size_t SideInfoEnd() const { return 4 + (Crc ? 2 : 0) + size_t(SideInfo); }
  // Where an encoder's header frame holds its counts: as many bytes after the
  // frame's header as its side information takes, a checksum or not.
  size_t StreamHeaderAt() const { return 4 + size_t(SideInfo); }
};

// The bit rates (kbit/s) a Layer III frame header names, lowest first, free
// format left out: MPEG 1's, or MPEG 2's and 2.5's.
std::span<const int> MpegLayer3Kbps(bool mpeg1);
// True where data starts a frame header of no reserved value (free format
// allowed), described in h.
bool ReadMpegFrameHeader(const uint8_t* data, size_t size, TMpegFrameHeader& h);
// The samples of a channel in a frame of the layer (1 to 3) at rate (Hz; 32000
// and above are MPEG 1's, the lower ones MPEG 2's and 2.5's).
int MpegFrameSamples(int layer, int rate);
// The bytes of a frame of the layer at rate and kbps, without its padding
// byte (or Layer I's four); 0 for free format (kbps 0).
int MpegFrameBytes(int layer, int rate, int kbps);
// The bytes of a Layer III frame's side information for channels at rate; 0
// in the other layers.
int MpegSideInfoBytes(int layer, int rate, int channels);
// Whether a frame shorter than its header says (the last of a file cut short
// inside it) decodes into noise rather than into what is there: a Layer I or
// II frame does, since the scale factors it lacks read as the loudest.
bool MpegCutFrameIsNoise(const uint8_t* data, int size);

// Layer III decoders give this many samples of their own before the
// encoder's first: LAME's note of its padding counts them.
constexpr int kMpegDecoderDelay = 529;

// What an encoder's header frame at the start of an MPEG audio stream says
// of the stream: "Xing" (a variable bit rate) or "Info" (a constant one), or
// "VBRI", with the frames counted, and LAME's note of the encoder's delay and
// padding.
struct TMpegStreamHeader {
  bool Present = false;  // the first frame is such a header, no audio
  bool Variable = false;
  int FrameBytes = 0;   // of the header frame
  size_t CountsAt = 0;  // where "Xing" or "Info" starts in the header frame; 0 for "VBRI"
  size_t NoteAt = 0;    // where LAME's note starts in it; 0 where it has none
  int Samples = 0;      // a channel's, in each frame
  int64_t Frames = -1;  // the audio frames it counts; -1 where it counts none
  int64_t Bytes = -1;   // the stream's bytes it counts; -1 where it counts none
  int Delay = -1;       // samples the encoder put before the audio; -1 where not noted
  int Padding = 0;      // samples it put after
  // The samples of a channel that a decode of the counted frames gives, less
  // the encoder's delay and padding and the decoder's own delay, as a reader
  // of the note gives them; -1 where the frames are not counted.
  int64_t AudioSamples() const;
  // AudioSamples where the stream holds frames frames, as many as counted,
  // and the note gives the padding: the reader of the frames trims it by the
  // frames' time stamps, which frames lost inside the stream put out of step.
  // -1 elsewhere.
  int64_t WholeSamples(int64_t frames) const { return Delay >= 0 && frames == Frames ? AudioSamples() : -1; }
  // The table of where the frames lie that a "VBRI" header gives: points of
  // (bytes from the header frame's start, frames that lie before them),
  // rising; empty where it gives none.
  std::vector<std::pair<int64_t, int64_t>> Places;
  // The frames that the bytes from at to to of the stream (counted as the
  // table counts) hold, as the table says; -1 where it gives none.
  double FramesBetween(int64_t at, int64_t to) const;
};

// The header frame that data (size bytes, from the first frame of the
// stream on) starts with; Present false where it starts none.
TMpegStreamHeader ReadMpegStreamHeader(const uint8_t* data, size_t size);
// The header frame of the MPEG audio in file whose frames start at at.
TMpegStreamHeader ReadMpegStreamHeader(TDiskFile& file, int64_t at);

// A packet of an MPEG audio stream as its reader found it in the file.
struct TMpegPacketPlace {
  int64_t Pos = 0, Size = 0;
  int Kbps = -1;  // of its frame header; -1 where it starts with none
  int Bytes = 0;  // the frame's, as its header gives them; 0 where it gives none
};
// Frames lost before each packet inside the stream: where a run of bytes
// (zeros, garbage) lies between the end of a packet's frame and the next
// packet, in the packet or after it, the frames that belonged there, as a
// constant bit rate's byte positions say, or where they vary as the header's
// table of their places says (else the sizes of the frames around), shared so
// that they make up the frames the header counts and the packets lack. The
// frames a header counts bound the whole; what lies before the first packet
// and after the last is not looked at.
std::vector<int64_t> MpegFramesLost(const std::vector<TMpegPacketPlace>& packets, const TMpegStreamHeader& header,
                                    const TMpegFrameHeader& first);
