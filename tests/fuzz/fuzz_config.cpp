// Any bytes as a configuration file.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = FuzzFile(data, size);
  if (path == nullptr) return 0;
  // argv needs writable text; the path is the same for every input, since the in-memory file is
  // created once and rewritten each time.
  static char file[64];
  snprintf(file, sizeof(file), "%s", path);
  OptionInfo options;
  char program[] = "coach";
  char flag[] = "-file";
  char* argv[] = {program, flag, file, nullptr};
  options.GetOptions(3, argv);
  return 0;
}
