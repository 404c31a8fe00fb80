// Any bytes as a game log file, replayed into the world model.
#include <cstdio>
#include <unistd.h>

#include "fuzz_common.h"
#include "replay/logfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory* memory = FuzzMemory();
  static char path[64];
  if (path[0] == '\0') snprintf(path, sizeof(path), "/tmp/fuzz-log-%d.rcg", (int)getpid());
  FILE* out = fopen(path, "wb");
  if (out == nullptr) return 0;
  fwrite(data, 1, size, out);
  fclose(out);
  RecVersion version = 0;
  FILE* file = OpenLogFileForRead(path, &version);
  if (file == nullptr) return 0;
  static dispinfo_t record;
  while (ReadLog(file, &record, version) == 1) IncorporateDispInfo(&record, memory);
  fclose(file);
  return 0;
}
