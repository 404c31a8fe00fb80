// Any bytes as the text of a message heard from a player.
#include "codec/communic.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory* memory = FuzzMemory();
  static char buffer[BUFSIZE];
  HeardStatus status;
  FuzzText(data, size, buffer, sizeof(buffer));
  if (parse_received_message2002(buffer, memory->team_name, memory->stamina_max, &status)) memory->StatusHeard(status);
  FuzzText(data, size, buffer, sizeof(buffer));
  parse_received_message(buffer, memory->my_side, &status);
  return 0;
}
