// The blocks of a held file's samples, each summarised as it is read.
// Opening a long file is mostly this, and it is done on several threads at
// once, each reading a run of the file through a handle of its own.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/store/SampleCoding.h"
#include "engine/store/SampleSequence.h"

class TSourceFile;

// Blocks of frames frames of channels interleaved samples coded as coding
// from offset first of the held file, in file order. progress (frames done so
// far) runs on the calling thread while the work goes on; what it or the
// reading throws stops the work and comes out of here.
TSampleSequence SummariseSource(const std::shared_ptr<TSourceFile>& source, int channels, TSampleCoding coding,
                                int64_t frames, uint64_t first, const std::function<void(int64_t)>& progress);
