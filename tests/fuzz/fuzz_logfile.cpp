// Any bytes as a game log file, replayed into the world model.
#include "fuzz_common.h"
#include "replay/logfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory* memory = FuzzMemory();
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
