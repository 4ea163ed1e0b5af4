// Guard bytes of the program's memory manager, which tests switch on. While
// guarding, every small block is handed out with a run of known bytes behind
// it, and freeing the block checks them: a write past the end of a text or a
// buffer is counted there, instead of silently spoiling whatever lies next.
#pragma once

void SetGuardMemoryBlocks(bool On);
bool GetGuardMemoryBlocks();
// Blocks freed with their guard bytes overwritten, since the program started.
long long BrokenMemoryGuards();

// Guards the blocks made during the life of the object, then restores what was set.
class TGuardMemoryBlocks {
public:
  TGuardMemoryBlocks() : FWas(GetGuardMemoryBlocks()) { SetGuardMemoryBlocks(true); }
  ~TGuardMemoryBlocks() { SetGuardMemoryBlocks(FWas); }
  TGuardMemoryBlocks(const TGuardMemoryBlocks&) = delete;
  TGuardMemoryBlocks& operator=(const TGuardMemoryBlocks&) = delete;

private:
  bool FWas;
};
