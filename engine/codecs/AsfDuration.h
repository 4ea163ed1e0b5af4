// The play duration an ASF (WMA) file's header gives. The encoder's frames are
// whole and padded, so the header is what tells how much of the decoded audio
// is the file's own; it counts in 100 ns, finer than any sample. The header also
// says how long the data after it is, which tells a file cut short.
#pragma once
#include <cstdint>

class TDiskFile;

// The length the header gives, less the preroll, in 100 ns; false when it
// gives none (not an ASF file, a broadcast one, a damaged header).
bool ReadAsfDuration(TDiskFile& file, int64_t& duration);
// Sets the play and send durations of the header to duration (100 ns, the
// preroll added where the format wants it); raises EDiskError when the file
// has no header to set them in.
void WriteAsfDuration(TDiskFile& file, int64_t duration);

// The bytes of audio data (the data object) the header of an ASF file declares
// and those the file holds of them; false when it declares none.
bool ReadAsfDataExtent(TDiskFile& file, uint64_t& declared, uint64_t& present);

// Frames at rate and 100 ns units, each rounded to the nearest.
int64_t AsfDurationOfFrames(int64_t frames, int rate);
int64_t FramesOfAsfDuration(int64_t duration, int rate);
