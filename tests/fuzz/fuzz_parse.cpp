// Any bytes as a datagram from the server, handled by the session's one
// datagram step: the text cut at the receive limit, a newline appended,
// Parse, and the coach's work that the message calls for.
#include "fuzz_common.h"
#include "session/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMemory();
  static char buffer[RECV_BUFSIZE];
  FuzzText(data, size, buffer, MAX_RECEIVE + 1);
  handle_datagram(buffer);
  return 0;
}
