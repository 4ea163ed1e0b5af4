// The program's operator new and delete. Large blocks (audio buffers of a
// second or so) are kept for the next request they hold instead of going back
// to the system: the system returns them on free and hands out fresh pages
// that fault in one by one, which costs more than the work done on the
// samples. Recent blocks are kept, at most kSlots of them and kCacheBytes in
// all, and a request takes the smallest that holds it. Tests may have small
// blocks guarded against writes past their end and freed blocks poisoned
// (MemoryChecks.h).
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/MemoryChecks.h"

namespace {

// Every block carries its usable size in front, so delete knows its kind, and
// whether guard bytes follow it.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kLargeBlock = 64 * 1024;
constexpr std::size_t kGranule = 64 * 1024;
constexpr std::size_t kCacheBytes = 96 << 20;
constexpr int kSlots = 64;

struct TBlockCache {
  SRWLOCK Lock;
  int Count;
  std::size_t Bytes;
  void* Blocks[kSlots];  // oldest first
};
constinit TBlockCache Cache{SRWLOCK_INIT, 0, 0, {}};

std::size_t& SizeOf(void* base) { return *static_cast<std::size_t*>(base); }
std::size_t& MarkOf(void* base) { return static_cast<std::size_t*>(base)[1]; }

constexpr std::size_t kGuardMark = 0x6472617547u;  // "Guard"
constexpr std::size_t kGuard = 32;
constexpr unsigned char kGuardByte = 0xFD;
constinit std::atomic<bool> Guarding{false};
constinit std::atomic<long long> BrokenGuards{0};

unsigned char* GuardOf(void* base) { return static_cast<unsigned char*>(base) + kHeader + SizeOf(base); }

void CheckGuard(void* base) {
  const unsigned char* guard = GuardOf(base);
  for (std::size_t i = 0; i < kGuard; ++i)
    if (guard[i] != kGuardByte) {
      BrokenGuards.fetch_add(1);
      break;
    }
  MarkOf(base) = 0;
}

constinit std::atomic<bool> Poison{false};

// The smallest kept block of at least size, or null. A larger one serves as
// well: only the pages written count, and those written before are in.
void* TakeCached(std::size_t size) {
  AcquireSRWLockExclusive(&Cache.Lock);
  int best = -1;
  for (int i = Cache.Count - 1; i >= 0; --i) {
    const std::size_t have = SizeOf(Cache.Blocks[i]);
    if (have >= size && (best < 0 || have < SizeOf(Cache.Blocks[best]))) best = i;
  }
  void* found = nullptr;
  if (best >= 0) {
    found = Cache.Blocks[best];
    for (int j = best + 1; j < Cache.Count; ++j) Cache.Blocks[j - 1] = Cache.Blocks[j];
    --Cache.Count;
    Cache.Bytes -= SizeOf(found);
  }
  ReleaseSRWLockExclusive(&Cache.Lock);
  return found;
}

// Keeps a large block, dropping the oldest ones to make room; returns what is
// to be freed (one block at most, the caller frees it outside the lock).
void KeepOrFree(void* base) {
  const std::size_t size = SizeOf(base);
  void* drop[kSlots + 1];
  int dropped = 0;
  AcquireSRWLockExclusive(&Cache.Lock);
  if (size > kCacheBytes) {
    drop[dropped++] = base;
  } else {
    while (Cache.Count == kSlots || Cache.Bytes + size > kCacheBytes) {
      void* oldest = Cache.Blocks[0];
      Cache.Bytes -= SizeOf(oldest);
      for (int j = 1; j < Cache.Count; ++j) Cache.Blocks[j - 1] = Cache.Blocks[j];
      --Cache.Count;
      drop[dropped++] = oldest;
    }
    Cache.Blocks[Cache.Count++] = base;
    Cache.Bytes += size;
  }
  ReleaseSRWLockExclusive(&Cache.Lock);
  for (int i = 0; i < dropped; ++i) std::free(drop[i]);
}

void* Allocate(std::size_t size) noexcept {
  if (size >= kLargeBlock) {
    if (size > SIZE_MAX - kGranule - kHeader) return nullptr;
    size = (size + kGranule - 1) / kGranule * kGranule;
    if (void* base = TakeCached(size)) return static_cast<char*>(base) + kHeader;
  }
  const bool guarded = size < kLargeBlock && Guarding.load(std::memory_order_relaxed);
  void* base = std::malloc(size + kHeader + (guarded ? kGuard : 0));
  if (!base) return nullptr;
  SizeOf(base) = size;
  MarkOf(base) = guarded ? kGuardMark : 0;
  if (guarded) std::memset(GuardOf(base), kGuardByte, kGuard);
  return static_cast<char*>(base) + kHeader;
}

void Release(void* p) noexcept {
  if (!p) return;
  void* base = static_cast<char*>(p) - kHeader;
  if (MarkOf(base) == kGuardMark) CheckGuard(base);
  if (Poison.load(std::memory_order_relaxed)) std::memset(p, 0xDD, SizeOf(base));
  if (SizeOf(base) >= kLargeBlock)
    KeepOrFree(base);
  else
    std::free(base);
}

void* AllocateOrThrow(std::size_t size) {
  for (;;) {
    if (void* p = Allocate(size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void SetGuardMemoryBlocks(bool On) { Guarding.store(On); }
bool GetGuardMemoryBlocks() { return Guarding.load(); }
long long BrokenMemoryGuards() { return BrokenGuards.load(); }
void SetPoisonFreedMemory(bool On) { Poison.store(On); }
bool GetPoisonFreedMemory() { return Poison.load(); }

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
