// Builds the memory object for a test.
#ifndef TESTS_HELPERS_MEMORY_FIXTURE_H
#define TESTS_HELPERS_MEMORY_FIXTURE_H

#include <initializer_list>

#include "session/Memory.h"

// Builds the memory object, reads the given command-line options (without
// the program name, e.g. {"-team_name", "Alpha"}) and initialises it.
// Returns Mem, or null when the initialisation failed.
Memory* BuildMemory(std::initializer_list<const char*> options = {});

// Builds a new memory object with its defaults and sets Mem. A test that
// builds several in one process gets each one fresh: the one built before
// is taken down first, so nothing of it outlives its case.
Memory* FreshMemory();

#endif
