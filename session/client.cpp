// The program entry of the coach.
#include <cstring>

#include "options/Memory.h"

int main(int argc, char** argv) {
  if (argc > 1 && (strcmp(argv[1], "-help") == 0 || strcmp(argv[1], "--help") == 0)) {
    PrintOptionHelp(argv[0]);
    return 0;
  }
  Memory* memory = NewMemory();
  memory->GetOptions(argc, argv);
  // The server session and the log replay are chosen here by analyze_log.
  return 0;
}
