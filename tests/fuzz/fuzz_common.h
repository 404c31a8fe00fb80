// Shared set-up of the fuzz targets: one memory object per process, built
// and initialised as a live session would after the init exchange.
#ifndef TESTS_FUZZ_FUZZ_COMMON_H
#define TESTS_FUZZ_FUZZ_COMMON_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "session/Memory.h"
#include "session/netif.h"

// A memory object built and initialised as a live session would after the
// init exchange.
inline Memory* BuildFuzzMemory() {
  Memory* memory = NewMemory();
  char program[] = "coach";
  char* argv[] = {program, nullptr};
  memory->GetOptions(1, argv);
  memory->Initialize();
  // No server: every command fails to send and nothing leaves the process.
  sock.socket_fd = -1;
  return memory;
}

// One memory object for the process: a session's messages follow one another.
inline Memory* FuzzMemory() {
  static Memory* memory = BuildFuzzMemory();
  return memory;
}

// A new memory object for each input, the one before destroyed: a replay
// begins from a fresh coach, so no input inherits the figures of the ones
// before it (and a finding replays alone as it ran).
inline Memory* FreshFuzzMemory() {
  static Memory* memory = nullptr;
  DeleteMemory(memory);
  memory = BuildFuzzMemory();
  return memory;
}

// Copies the input into buf as text of at most size - 1 bytes.
inline size_t FuzzText(const uint8_t* data, size_t length, char* buf, size_t size) {
  size_t n = length < size - 1 ? length : size - 1;
  memcpy(buf, data, n);
  buf[n] = '\0';
  return n;
}

#include <sys/mman.h>
#include <unistd.h>

// The input as a file: an in-memory file, reached by a path of its own, so
// that the reader under test opens it as it opens any file.
inline const char* FuzzFile(const uint8_t* data, size_t size) {
  static int fd = -1;
  static char path[64];
  if (fd == -1) {
    fd = memfd_create("fuzz-input", 0);
    snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
  }
  if (ftruncate(fd, 0) != 0) return nullptr;
  if (size > 0 && pwrite(fd, data, size, 0) != (ssize_t)size) return nullptr;
  return path;
}

#endif
