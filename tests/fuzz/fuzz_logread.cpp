// Any bytes as a game log, read by the reader of the format its first
// bytes name into a sink that only looks at what it is handed: the
// readers and their number scanners alone, many times faster per input
// than fuzz_logfile's replay and reports.
#include <cstdint>

#include "replay/logfile.h"
#include "replay/loginput.h"

namespace {

// Adds up what it is handed, so that every value is read.
struct Tally {
  double sum = 0;
  size_t bytes = 0;
};

bool Frame(void* context, const ReplayFrame& frame) {
  Tally* t = static_cast<Tally*>(context);
  t->sum += frame.time + frame.ball_pos.x + frame.ball_pos.y;
  return true;
}

bool Message(void* context, int time, int board, const char*, size_t length) {
  static_cast<Tally*>(context)->bytes += length + (size_t)(time != 0) + (size_t)(board != 0);
  return true;
}

bool Params(void*, const ParamValues&) { return true; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LogInput in;
  OpenLogMemory(&in, data, size);
  LogFormat format = DetectLogFormat(in.data, FillLog(&in, 16));
  if (format != LF_Unknown) {
    Tally tally;
    ReadLogRecords(&in, format, LogSink{&tally, Frame, Message, Params});
  }
  CloseLogInput(&in);
  return 0;
}
