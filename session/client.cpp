// The program entry of the coach: builds the memory object, reads the
// options and runs a log replay, a batch of them, or a server session. The
// exit status tells how the run went (ExitStatus; for a batch, the number
// of logs that failed).
#include <cstdio>
#include <cstring>

#include "session/Memory.h"
#include "replay/batch.h"
#include "replay/logfile.h"
#include "session/live_page.h"
#include "session/session.h"
#include "utils/version.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "-help") == 0 || strcmp(argv[i], "--help") == 0) {
      PrintOptionHelp(argv[0]);
      return ES_Ok;
    }
    if (strcmp(argv[i], "--version") == 0) {
      printf("Vantorella coach %s\n", COACH_VERSION);
      return ES_Ok;
    }
  }
  Memory* memory = NewMemory();
  InstallStopHandlers();
  if (!memory->GetOptions(argc, argv)) return ES_Setup;
  if (memory->analyze_log && IsLogBatch(*memory)) {
    if (memory->http_port > 0) fprintf(stderr, "A batch has no live page: -http_port is for one game\n");
    return AnalyzeLogBatch(memory);
  }
  int status;
  if (memory->analyze_log) {
    // The replay's page shows the game's end and serves its report until
    // a stop signal.
    ReplayReport report = {};
    status = AnalyzeLogLoop(memory, nullptr, 0, &report);
    if (report.made) ServeReplay(*memory, report.source);
  } else {
    status = ConnectToServerLoop();
  }
  memory->SendCoachMessage();
  return status;
}
