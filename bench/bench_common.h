// Set-up shared by the benchmarks.
#ifndef BENCH_BENCH_COMMON_H
#define BENCH_BENCH_COMMON_H

#include <cstdio>

#include "options/Memory.h"

// A new memory object with the default options, initialised as a session
// is after the init exchange. The coach's own lines (type ranking, says)
// go to /dev/null from here on.
inline void QuietCoach() {
  fflush(stderr);
  FILE* saved = freopen("/dev/null", "w", stderr);
  (void)saved;
  NewMemory();
  char program[] = "coach";
  char* argv[] = {program, nullptr};
  Mem->GetOptions(1, argv);
  Mem->Initialize();
}

#endif
