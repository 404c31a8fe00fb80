// The one memory object of a run: options, world model and coach state,
// reached through Mem by the program's entry, the signal handlers and the
// session; every other layer works on the object it is handed.
#ifndef SESSION_MEMORY_H
#define SESSION_MEMORY_H

#include "coach/MemCoach.h"

class Memory : public CoachInfo {
public:
  int Initialize() { return InitializeAll(); }
};

extern Memory* Mem;

// Builds the memory object zero-filled, runs its constructors, gives the
// coach's commands to the server link and sets Mem.
Memory* NewMemory();

// Runs the destructors of a memory object from NewMemory and frees it;
// Mem is cleared when it pointed there.
void DeleteMemory(Memory* memory);

#endif
