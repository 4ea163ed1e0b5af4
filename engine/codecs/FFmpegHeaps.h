// The memory FFmpeg allocates comes from a few heaps of its own, each thread
// taking one of them in turn: its decoders allocate and free for every
// packet, and threads decoding side by side would otherwise wait on the one
// lock of the C library's heap, which under Wine costs a round trip to the
// kernel each time. A block goes back to the heap it came from, whichever
// thread frees it.
#pragma once
#include <cstddef>

// The heap that block (given by av_malloc and not freed yet) came from.
const void* FFmpegHeapOf(const void* block);
// The heap this thread's allocations come from.
const void* FFmpegHeapOfThread();
