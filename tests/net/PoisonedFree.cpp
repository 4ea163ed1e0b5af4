// Freed memory must not be read again. Blocks of component size and more get
// pages of their own, taken away when the block is freed: a component that
// touches itself after an event handler freed it faults at once, whatever it
// reads, and the fault is counted (see PoisonedFree.h). The pages then come
// back as they were, so that the test goes on to report it: the hidden
// windows' procedures would otherwise end the whole program on the spot.
// Recently freed blocks keep their contents behind the lock; older ones give
// their pages back to the system and come back filled with 0xDD. Smaller
// blocks are overwritten with 0xDD before the heap takes them back.
#include "PoisonedFree.h"

#include <windows.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kPagedFrom = 128;                     // smaller blocks stay on the heap
constexpr std::size_t kRegionSize = std::size_t(64) << 30;  // address space only; pages are never reused
constexpr std::size_t kMagic = 0x5041474544424C4BULL;
// Freed blocks that keep their pages (and contents) behind the lock.
constexpr std::size_t kQuarantineBlocks = 4096;
constexpr std::size_t kQuarantineBytes = std::size_t(128) << 20;

struct alignas(16) Header {
  std::size_t Pages;
  std::size_t Magic;
};

std::atomic<std::size_t> gNext{0};
std::atomic<int> gTouches{0};
std::atomic<long> gLiveFenced{0};

SRWLOCK gQuarantineLock = SRWLOCK_INIT;
struct Quarantined {
  void* Base;
  std::size_t Bytes;
};
Quarantined gQuarantine[kQuarantineBlocks];
std::size_t gQuarantineHead = 0, gQuarantineCount = 0, gQuarantinedBytes = 0;

char* Region();

bool InRegion(const void* p) {
  const char* r = Region();
  return r && p >= r && p < r + kRegionSize;
}

LONG CALLBACK CountTouch(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* rec = info->ExceptionRecord;
  if (rec->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || rec->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
  void* at = reinterpret_cast<void*>(rec->ExceptionInformation[1]);
  if (!InRegion(at)) return EXCEPTION_CONTINUE_SEARCH;
  ++gTouches;
  char* page = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(at) & ~(kPage - 1));
  MEMORY_BASIC_INFORMATION mbi{};
  DWORD old;
  if (VirtualQuery(page, &mbi, sizeof mbi) && mbi.State == MEM_COMMIT) {
    if (!VirtualProtect(page, kPage, PAGE_READWRITE, &old)) return EXCEPTION_CONTINUE_SEARCH;
  } else {
    if (!VirtualAlloc(page, kPage, MEM_COMMIT, PAGE_READWRITE)) return EXCEPTION_CONTINUE_SEARCH;
    std::memset(page, 0xDD, kPage);
  }
  return EXCEPTION_CONTINUE_EXECUTION;
}

char* Region() {
  static char* const region = [] {
    auto* r = static_cast<char*>(VirtualAlloc(nullptr, kRegionSize, MEM_RESERVE, PAGE_NOACCESS));
    if (r) AddVectoredExceptionHandler(1, CountTouch);
    return r;
  }();
  return region;
}

void* AllocatePaged(std::size_t n) {
  char* region = Region();
  if (!region) return nullptr;
  std::size_t bytes = (n + sizeof(Header) + kPage - 1) / kPage * kPage;
  std::size_t at = gNext.fetch_add(bytes);
  if (at + bytes > kRegionSize) return nullptr;
  if (!VirtualAlloc(region + at, bytes, MEM_COMMIT, PAGE_READWRITE)) return nullptr;
  auto* h = reinterpret_cast<Header*>(region + at);
  h->Pages = bytes / kPage;
  h->Magic = kMagic;
  ++gLiveFenced;
  return h + 1;
}

void FreePaged(Header* h) {
  --gLiveFenced;
  const std::size_t bytes = h->Pages * kPage;
  DWORD old;
  VirtualProtect(h, bytes, PAGE_NOACCESS, &old);
  AcquireSRWLockExclusive(&gQuarantineLock);
  while (gQuarantineCount > 0 &&
         (gQuarantineCount == kQuarantineBlocks || gQuarantinedBytes + bytes > kQuarantineBytes)) {
    Quarantined& oldest = gQuarantine[(gQuarantineHead + kQuarantineBlocks - gQuarantineCount) % kQuarantineBlocks];
    --gQuarantineCount;
    gQuarantinedBytes -= oldest.Bytes;
    VirtualFree(oldest.Base, oldest.Bytes, MEM_DECOMMIT);
  }
  gQuarantine[gQuarantineHead] = {h, bytes};
  gQuarantineHead = (gQuarantineHead + 1) % kQuarantineBlocks;
  ++gQuarantineCount;
  gQuarantinedBytes += bytes;
  ReleaseSRWLockExclusive(&gQuarantineLock);
}

void* Allocate(std::size_t n) {
  if (n >= kPagedFrom)
    if (void* p = AllocatePaged(n)) return p;
  return std::malloc(n ? n : 1);
}

}  // namespace

int FreedMemoryTouches() { return gTouches; }
long LiveFencedBlocks() { return gLiveFenced; }

// The whole set of operators, so that the program's own memory manager, whose
// blocks this delete could not free, stays out of these tests.
void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }

void operator delete(void* p) noexcept {
  if (!p) return;
  if (InRegion(p)) {
    Header* h = static_cast<Header*>(p) - 1;
    if (h->Magic == kMagic) FreePaged(h);
    return;
  }
  std::memset(p, 0xDD, _msize(p));
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
