// The program entry of the coach: builds the memory object, reads the
// options and runs either a log replay or a server session.
#include <cstring>

#include "options/Memory.h"
#include "replay/logfile.h"
#include "session/session.h"

int main(int argc, char** argv) {
  if (argc > 1 && (strcmp(argv[1], "-help") == 0 || strcmp(argv[1], "--help") == 0)) {
    PrintOptionHelp(argv[0]);
    return 0;
  }
  Memory* memory = NewMemory();
  memory->GetOptions(argc, argv);
  if (memory->analyze_log)
    AnalyzeLogLoop();
  else
    ConnectToServerLoop();
  memory->SendCoachMessage();
  return 0;
}
