// Any bytes as a datagram from the server, handled as the SIGIO handler
// handles it: the text cut at the receive limit, a newline appended, Parse,
// and the coach cycle on every sight.
#include "fuzz_common.h"
#include "parse/parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory* memory = FuzzMemory();
  static char buffer[BUFSIZE];
  FuzzText(data, size, buffer, MAX_RECEIVE + 1);
  size_t length = strnlen(buffer, MAX_RECEIVE);
  buffer[length] = '\n';
  buffer[length + 1] = '\0';
  if (Parse(buffer, memory) == ST_Sight) memory->SetplaySightHandler();
  return 0;
}
