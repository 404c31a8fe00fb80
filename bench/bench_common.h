// Set-up shared by the benchmarks.
#ifndef BENCH_BENCH_COMMON_H
#define BENCH_BENCH_COMMON_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "session/Memory.h"

// A new memory object with the default options, initialised as a session
// is after the init exchange. The coach's own lines (type ranking, says)
// go to /dev/null from here on.
inline void QuietCoach() {
  fflush(stderr);
  FILE* saved = freopen("/dev/null", "w", stderr);
  (void)saved;
  NewMemory();
  char program[] = "coach";
  char* argv[] = {program, nullptr};
  Mem->GetOptions(1, argv);
  Mem->Initialize();
}

// A UDP socket bound to 127.0.0.1 on a port the system picks; -1 when
// there is none. *port gets the port.
inline int OpenLoopback(int* port) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

// The value below which the share q of the values lies (0.5: the median).
inline double Percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  size_t k = (size_t)(q * (double)(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + (long)k, values.end());
  return values[k];
}

#endif
