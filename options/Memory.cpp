#include "options/Memory.h"

#include <cstdlib>
#include <new>

Memory* Mem = nullptr;

Memory* NewMemory() {
  // Every byte is zero before the constructors run: the storage comes
  // zeroed, and value-initialisation zeroes every field that no constructor
  // sets (Memory and CoachInfo have no constructor of their own).
  void* raw = calloc(1, sizeof(Memory));
  if (raw == nullptr) {
    my_error("Memory could not be allocated");
    abort();
  }
  Mem = new (raw) Memory();
  return Mem;
}

int Memory::Initialize() {
  if (!PositionInfo::Initialize()) return 0;
  return CoachInfo::Initialize() ? 1 : 0;
}
