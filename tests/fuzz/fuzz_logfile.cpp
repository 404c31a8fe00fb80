// Any bytes as a game log: told apart by their first bytes (inflated when
// they are gzip-compressed), read by the reader of their format, every
// frame and message replayed as the coach replays them, and the match
// report written; then the same bytes through the record-by-record reader
// of versions 1 and 2.
#include "coach/report.h"
#include "fuzz_common.h"
#include "replay/logfile.h"
#include "replay/loginput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory* memory = FuzzMemory();
  memory->analyze_log = TRUE;
  memory->mode_known = TRUE;

  static LogInput in;
  OpenLogMemory(&in, data, size);
  LogFormat format = DetectLogFormat(in.data, FillLog(&in, 16));
  if (format != LF_Unknown) {
    ReadLogRecords(&in, format, ReplaySink());
    static FILE* sink = fopen("/dev/null", "w");
    ReportSource source = {"fuzz.rcg", "game log"};
    WriteSummary(sink, *memory, source);
    WriteJsonReport(sink, *memory, source);
    WriteHtmlReport(sink, *memory, source);
  }
  CloseLogInput(&in);

  const char* path = FuzzFile(data, size);
  if (path == nullptr) return 0;
  RecVersion version = 0;
  FILE* file = OpenLogFileForRead(path, &version);
  if (file == nullptr) return 0;
  static dispinfo_t record;
  while (ReadLog(file, &record, version) == 1) IncorporateDispInfo(&record, memory);
  fclose(file);
  return 0;
}
