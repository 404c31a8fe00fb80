// Any bytes as a configuration file.
#include <cstdio>
#include <unistd.h>

#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char path[64];
  if (path[0] == '\0') snprintf(path, sizeof(path), "/tmp/fuzz-config-%d.conf", (int)getpid());
  FILE* file = fopen(path, "wb");
  if (file == nullptr) return 0;
  fwrite(data, 1, size, file);
  fclose(file);
  OptionInfo options;
  char program[] = "coach";
  char flag[] = "-file";
  char* argv[] = {program, flag, path, nullptr};
  options.GetOptions(3, argv);
  return 0;
}
