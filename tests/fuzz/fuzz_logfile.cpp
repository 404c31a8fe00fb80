// Any bytes as a game log: told apart by their first bytes (inflated when
// they are gzip-compressed), read by the reader of their format, and every
// frame put into the world model with the coach's per-cycle work; then the
// same bytes through the record-by-record reader of versions 1 and 2.
#include "fuzz_common.h"
#include "replay/logfile.h"
#include "replay/loginput.h"

static void Frame(void*, const ReplayFrame& frame) { IncorporateFrame(frame, Mem); }
static void Message(void*, int, int, const char*, size_t) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory* memory = FuzzMemory();
  memory->analyze_log = TRUE;
  memory->mode_known = TRUE;

  static LogInput in;
  OpenLogMemory(&in, data, size);
  LogFormat format = DetectLogFormat(in.data, FillLog(&in, 16));
  if (format != LF_Unknown) {
    LogSink sink = {nullptr, Frame, Message};
    ReadLogRecords(&in, format, sink);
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
