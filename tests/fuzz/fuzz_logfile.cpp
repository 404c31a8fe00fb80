// Any bytes as a game log: told apart by their first bytes (inflated when
// they are gzip-compressed), read by the reader of their format, every
// frame and message replayed as the coach replays them, and the match
// report written.
#include "report/report.h"
#include "fuzz_common.h"
#include "replay/logfile.h"
#include "replay/loginput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory* memory = FreshFuzzMemory();
  memory->analyze_log = TRUE;
  memory->mode_known = TRUE;

  static LogInput in;
  OpenLogMemory(&in, data, size);
  LogFormat format = DetectLogFormat(in.data, FillLog(&in, 16));
  if (format != LF_Unknown) {
    ReadLogRecords(&in, format, ReplaySink(memory));
    static FILE* sink = fopen("/dev/null", "w");
    ReportSource source = {"fuzz.rcg", "game log"};
    static MatchReport report;
    BuildMatchReport(*memory, source, &report);
    WriteSummary(sink, report);
    WriteJsonReport(sink, report);
    WriteHtmlReport(sink, report);
  }
  CloseLogInput(&in);

  return 0;
}
