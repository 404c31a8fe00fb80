// The one memory object: options, world model and coach state.
#ifndef OPTIONS_MEMORY_H
#define OPTIONS_MEMORY_H

#include "coach/MemCoach.h"

class Memory : public CoachInfo {
public:
  int Initialize();
};

extern Memory* Mem;

// Builds the memory object zero-filled, runs its constructors and sets Mem.
Memory* NewMemory();

#endif
