#include "session/Memory.h"

#include <cstdlib>
#include <new>

#include "session/netif.h"

Memory* Mem = nullptr;

static int SendToServer(void* context, const char* text) { return send_message(text, static_cast<Socket*>(context)); }

Memory* NewMemory() {
  // Every byte is zero before the constructors run: the storage comes
  // zeroed, and value-initialisation zeroes every field that no constructor
  // sets (Memory and CoachInfo have no constructor of their own).
  void* raw = calloc(1, sizeof(Memory));
  if (raw == nullptr) {
    my_error("Memory could not be allocated");
    abort();
  }
  Mem = new (raw) Memory();
  Mem->commands.carrier = {SendToServer, &sock};
  return Mem;
}

void DeleteMemory(Memory* memory) {
  if (memory == nullptr) return;
  if (Mem == memory) Mem = nullptr;
  memory->~Memory();
  free(memory);
}
