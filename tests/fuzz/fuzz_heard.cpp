// Any bytes as the text of a message heard from a player.
#include "codec/communic.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMemory();
  static char buffer[BUFSIZE];
  FuzzText(data, size, buffer, sizeof(buffer));
  parse_received_message2002(buffer);
  FuzzText(data, size, buffer, sizeof(buffer));
  parse_received_message(buffer);
  return 0;
}
