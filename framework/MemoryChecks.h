// Checks of the program's own memory manager that tests switch on. With freed
// memory poisoned, every block is overwritten with 0xDD as it is freed, so that
// an object read after it was freed (a control held by a raw pointer, a text
// written past its end) shows garbage at once instead of its old values.
#pragma once

void SetPoisonFreedMemory(bool On);
bool GetPoisonFreedMemory();

// Poisons freed memory for the life of the object, then restores what was set.
class TPoisonFreedMemory {
public:
  TPoisonFreedMemory() : FWas(GetPoisonFreedMemory()) { SetPoisonFreedMemory(true); }
  ~TPoisonFreedMemory() { SetPoisonFreedMemory(FWas); }
  TPoisonFreedMemory(const TPoisonFreedMemory&) = delete;
  TPoisonFreedMemory& operator=(const TPoisonFreedMemory&) = delete;

private:
  bool FWas;
};
