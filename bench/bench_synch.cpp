// Synch mode over loopback: a socket plays the server and sends (think) to
// the coach's link; the coach receives it as its SIGIO handler does and
// answers (done). Reported per (think): the coach's own time from the
// arrival of (think) in its buffer to the departure of (done), and the
// whole round trip seen by the server, each as median and 99th
// percentile.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_common.h"
#include "helpers/player_types.h"
#include "session/Memory.h"
#include "session/netif.h"
#include "session/session.h"

namespace {

using Clock = std::chrono::steady_clock;

bool Readable(int fd) {
  pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, 1000) == 1;
}

void BM_ThinkToDone(benchmark::State& state) {
  QuietCoach();
  int server_port = 0;
  int server = OpenLoopback(&server_port);
  sock = init_connection("127.0.0.1", server_port);
  if (server < 0 || sock.socket_fd < 0) {
    state.SkipWithError("no loopback sockets");
    return;
  }
  sockaddr_in coach = {};
  socklen_t n = sizeof coach;
  getsockname(sock.socket_fd, reinterpret_cast<sockaddr*>(&coach), &n);
  coach.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A coach in play with its types known, as in a match.
  static char buffer[RECV_BUFSIZE];
  for (const char* type : REAL_TYPES) {
    snprintf(buffer, sizeof buffer, "%s", type);
    handle_datagram(buffer);
  }
  snprintf(buffer, sizeof buffer, "(hear 5 referee play_on)");
  handle_datagram(buffer);

  std::vector<double> coach_us, round_us;
  char answer[64];
  static const char think[] = "(think)";
  for (auto _ : state) {
    Clock::time_point sent = Clock::now();
    sendto(server, think, sizeof think, 0, reinterpret_cast<sockaddr*>(&coach), sizeof coach);
    if (!Readable(sock.socket_fd) || receive_message(recvbuf, &sock) != 1) {
      state.SkipWithError("(think) did not arrive");
      break;
    }
    Clock::time_point arrived = Clock::now();
    handle_datagram(recvbuf);
    Clock::time_point answered = Clock::now();
    if (!Readable(server) || recv(server, answer, sizeof answer, 0) <= 0) {
      state.SkipWithError("(done) did not arrive");
      break;
    }
    Clock::time_point back = Clock::now();
    coach_us.push_back(std::chrono::duration<double, std::micro>(answered - arrived).count());
    round_us.push_back(std::chrono::duration<double, std::micro>(back - sent).count());
  }
  state.counters["coach_median_us"] = Percentile(coach_us, 0.5);
  state.counters["coach_p99_us"] = Percentile(coach_us, 0.99);
  state.counters["round_trip_median_us"] = Percentile(round_us, 0.5);
  state.counters["round_trip_p99_us"] = Percentile(round_us, 0.99);
  close(server);
  close_connection(&sock);
}
BENCHMARK(BM_ThinkToDone)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
