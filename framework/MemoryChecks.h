// Checks of the program's own memory manager that tests switch on.
// - Guard bytes: while guarding, every small block is handed out with a run of
//   known bytes behind it, and freeing the block checks them: a write past the
//   end of a text or a buffer is counted there, instead of silently spoiling
//   whatever lies next.
// - Poisoned frees: every block is overwritten with 0xDD as it is freed, so an
//   object read after it was freed (a control held by a raw pointer) shows
//   garbage at once instead of its old values.
#pragma once

void SetGuardMemoryBlocks(bool On);
bool GetGuardMemoryBlocks();
// Blocks freed with their guard bytes overwritten, since the program started.
long long BrokenMemoryGuards();

void SetPoisonFreedMemory(bool On);
bool GetPoisonFreedMemory();

// Switches one check on for the life of the object, then restores what was set.
template <bool (*Get)(), void (*Set)(bool)>
class TMemoryCheckScope {
public:
  TMemoryCheckScope() : FWas(Get()) { Set(true); }
  ~TMemoryCheckScope() { Set(FWas); }
  TMemoryCheckScope(const TMemoryCheckScope&) = delete;
  TMemoryCheckScope& operator=(const TMemoryCheckScope&) = delete;

private:
  bool FWas;
};

using TGuardMemoryBlocks = TMemoryCheckScope<GetGuardMemoryBlocks, SetGuardMemoryBlocks>;
using TPoisonFreedMemory = TMemoryCheckScope<GetPoisonFreedMemory, SetPoisonFreedMemory>;
