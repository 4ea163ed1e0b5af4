/*
 * Hands out aligned blocks from a set of Windows heaps through the C library's import pointers. A
 * thread's first allocation fixes its heap slot. The header before each block records what freeing
 * and resizing need, so neither consults the calling thread's slot to release the block.
 */
#include "engine/codecs/FFmpegHeaps.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

// Enough that the threads of one decode rarely share a heap.
constexpr unsigned kFFmpegHeaps = 16;
std::atomic<HANDLE> FFmpegHeapSet[kFFmpegHeaps];
std::atomic<unsigned> NextFFmpegHeap{0};

// Just before every block.
struct TFFmpegBlockHeader {
  void* Raw;
  size_t Size;
  HANDLE Heap;
};

// The counter picks the slot once per thread, and the heap is made on first use. When two threads
// race, the failed exchange loads the winner's handle into h. The process heap is returned without
// being stored, so a later call tries again.
HANDLE FFmpegThreadHeap() {
  thread_local const unsigned index = NextFFmpegHeap++ % kFFmpegHeaps;
  std::atomic<HANDLE>& slot = FFmpegHeapSet[index];
  HANDLE h = slot.load(std::memory_order_acquire);
  if (h) return h;
  HANDLE made = HeapCreate(0, 0, 0);
  if (!made) return GetProcessHeap();
  if (slot.compare_exchange_strong(h, made, std::memory_order_acq_rel)) return made;
  HeapDestroy(made);  // another thread made it first
  return h;
}

TFFmpegBlockHeader* BlockHeaderOf(const void* block) {
  return reinterpret_cast<TFFmpegBlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) -
                                               sizeof(TFFmpegBlockHeader));
}

void* AllocateInHeap(size_t size, size_t align) {
  if (align < alignof(TFFmpegBlockHeader) || (align & (align - 1))) return nullptr;
  if (size > SIZE_MAX - align - sizeof(TFFmpegBlockHeader)) return nullptr;
  HANDLE heap = FFmpegThreadHeap();
  char* raw = static_cast<char*>(HeapAlloc(heap, 0, size + align - 1 + sizeof(TFFmpegBlockHeader)));
  if (!raw) return nullptr;
  // The block is the first aligned address that leaves room for the header. With a 24-byte header,
  // raw 0x1010 and align 32, 0x1047 rounds down to 0x1040, and the header sits at 0x1028.
  const uintptr_t at =
      (reinterpret_cast<uintptr_t>(raw) + sizeof(TFFmpegBlockHeader) + align - 1) & ~uintptr_t(align - 1);
  void* block = reinterpret_cast<void*>(at);
  *BlockHeaderOf(block) = {raw, size, heap};
  return block;
}

void FreeFromHeap(void* block) {
  if (!block) return;
  const TFFmpegBlockHeader h = *BlockHeaderOf(block);
  HeapFree(h.Heap, 0, h.Raw);
}

void* ReallocateInHeap(void* block, size_t size, size_t align) {
  if (!block) return AllocateInHeap(size, align);
  if (size == 0) {
    FreeFromHeap(block);
    return nullptr;
  }
  // Even a shrinking block moves, into the calling thread's heap.
  void* moved = AllocateInHeap(size, align);
  if (!moved) return nullptr;  // the block stays as it was
  std::memcpy(moved, block, std::min(size, BlockHeaderOf(block)->Size));
  FreeFromHeap(block);
  return moved;
}

}  // namespace

const void* FFmpegHeapOf(const void* block) { return BlockHeaderOf(block)->Heap; }
const void* FFmpegHeapOfThread() { return FFmpegThreadHeap(); }

// FFmpeg's allocator calls the C library's aligned allocation through these
// import pointers: defined here, they lead to the heaps above instead.
extern "C" {
void* (*__imp__aligned_malloc)(size_t, size_t) = &AllocateInHeap;
void (*__imp__aligned_free)(void*) = &FreeFromHeap;
void* (*__imp__aligned_realloc)(void*, size_t, size_t) = &ReallocateInHeap;
}
