// Any bytes as a message a player receives from the server, read with the
// team side's reader of the coach's messages for both sides, and as the
// text the coach said and a status payload.
#include <cstring>

#include "codec/teamside.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy on the heap of its own size, so that a read past the end
  // is caught.
  char* text = new char[size > 0 ? size : 1];
  if (size > 0) memcpy(text, data, size);
  static CoachMessage message;
  ReadCoachMessage(text, size, 'l', &message);
  ReadCoachMessage(text, size, 'r', &message);
  if (DecodeCoachText(text, size, &message) == CS_WorldState) WorldStateToField(&message.world, 'r');
  StatusLevels levels;
  if (DecodeStatus(text, size, &levels)) {
    char payload[12];
    EncodeStatus(levels, payload, sizeof payload);
  }
  delete[] text;
  return 0;
}
