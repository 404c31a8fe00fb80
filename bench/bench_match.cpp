// The coach on a whole real game of today's server (tests/fixtures/match.log:
// every message it received in 1200 cycles of protocol 19), fed in order
// through the session's datagram step, so that kicks, possession changes,
// stoppages, world-state broadcasts and substitutions happen as they did.
// Each sight is timed on its own, commands sent included: the median and
// the 99th percentile per sight are the figures. The commands go over
// loopback to a socket in the server's place that never reads them.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench_common.h"
#include "coach/formation.h"
#include "parse/parse.h"
#include "session/Memory.h"
#include "session/netif.h"
#include "session/session.h"

namespace {

// The messages of the log: each is followed by two empty lines.
const std::vector<std::string>& Messages() {
  static std::vector<std::string> messages;
  if (messages.empty()) {
    std::ifstream in(FIXTURES_DIR "/match.log");
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) messages.push_back(line);
  }
  return messages;
}

// A UDP socket on loopback in the server's place that never reads; its
// port.
int ServerPort() {
  static int port = 0;
  if (port == 0 && OpenLoopback(&port) < 0) return -1;
  return port;
}

void BM_RealMatchThroughDatagramStep(benchmark::State& state) {
  const std::vector<std::string>& messages = Messages();
  if (messages.empty()) {
    state.SkipWithError("tests/fixtures/match.log missing");
    return;
  }
  static char buffer[RECV_BUFSIZE];
  std::vector<double> sight_ns;
  sight_ns.reserve(messages.size() * 64);
  long long sights = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QuietCoach();
    if (sock.socket_fd >= 0) close_connection(&sock);
    sock = init_connection("127.0.0.1", ServerPort());
    state.ResumeTiming();
    for (const std::string& message : messages) {
      size_t length = std::min(message.size(), (size_t)MAX_RECEIVE);
      memcpy(buffer, message.data(), length);
      buffer[length] = '\0';
      auto start = std::chrono::steady_clock::now();
      SenseType kind = handle_datagram(buffer);
      auto end = std::chrono::steady_clock::now();
      if (kind != ST_Sight) continue;
      sights++;
      sight_ns.push_back((double)std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
    }
  }
  state.SetItemsProcessed(sights);
  state.counters["sight_median_us"] = Percentile(sight_ns, 0.5) / 1000;
  state.counters["sight_p99_us"] = Percentile(sight_ns, 0.99) / 1000;
}
BENCHMARK(BM_RealMatchThroughDatagramStep)->Unit(benchmark::kMillisecond);

// The same game, each sight's two halves timed apart: reading its text
// into the world (Parse) and the coach's per-sight step
// (CoachInfo::SetplaySightHandler, with the commands it sends). The other
// messages go through the datagram step as above.
void BM_RealMatchSightHandler(benchmark::State& state) {
  const std::vector<std::string>& messages = Messages();
  if (messages.empty()) {
    state.SkipWithError("tests/fixtures/match.log missing");
    return;
  }
  static char buffer[RECV_BUFSIZE];
  std::vector<double> parse_ns, handler_ns;
  parse_ns.reserve(messages.size() * 64);
  handler_ns.reserve(messages.size() * 64);
  long long sights = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QuietCoach();
    if (sock.socket_fd >= 0) close_connection(&sock);
    sock = init_connection("127.0.0.1", ServerPort());
    state.ResumeTiming();
    for (const std::string& message : messages) {
      size_t length = std::min(message.size(), (size_t)MAX_RECEIVE);
      memcpy(buffer, message.data(), length);
      buffer[length] = '\0';
      if (strncmp(buffer, "(see_global ", 12) != 0) {
        handle_datagram(buffer);
        continue;
      }
      // What handle_datagram does with a sight, in its two halves.
      buffer[length] = '\n';
      buffer[length + 1] = '\0';
      auto start = std::chrono::steady_clock::now();
      SenseType kind = Parse(buffer, Mem);
      auto parsed = std::chrono::steady_clock::now();
      if (kind != ST_Sight) continue;
      Mem->SetplaySightHandler();
      auto end = std::chrono::steady_clock::now();
      sights++;
      parse_ns.push_back((double)std::chrono::duration_cast<std::chrono::nanoseconds>(parsed - start).count());
      handler_ns.push_back((double)std::chrono::duration_cast<std::chrono::nanoseconds>(end - parsed).count());
    }
  }
  state.SetItemsProcessed(sights);
  state.counters["parse_median_us"] = Percentile(parse_ns, 0.5) / 1000;
  state.counters["handler_median_us"] = Percentile(handler_ns, 0.5) / 1000;
  state.counters["handler_p99_us"] = Percentile(handler_ns, 0.99) / 1000;
}
BENCHMARK(BM_RealMatchSightHandler)->Unit(benchmark::kMillisecond);

// The formation watch's step alone, on what it is given of each sight of
// the same game (both teams, in order, the stoppages but kick-offs left
// out as the coach leaves them out): the figure is the time per sight of
// the game.
void BM_FormationStep(benchmark::State& state) {
  const std::vector<std::string>& messages = Messages();
  static char buffer[RECV_BUFSIZE];
  static std::vector<FormationSight> given;
  long long sights = 0;
  if (given.empty()) {
    QuietCoach();
    Mem->coach_setplays = FALSE;
    for (const std::string& message : messages) {
      size_t length = std::min(message.size(), (size_t)MAX_RECEIVE);
      memcpy(buffer, message.data(), length);
      buffer[length] = '\0';
      if (handle_datagram(buffer) != ST_Sight) continue;
      sights++;
      FormationSight s;
      if (Mem->FormationSightNow(&s)) given.push_back(s);
    }
  }
  static long long game_sights = sights;
  static FormationWatch watch;
  for (auto _ : state) {
    state.PauseTiming();
    watch = FormationWatch();
    state.ResumeTiming();
    for (const FormationSight& s : given) watch.Observe(s);
    benchmark::DoNotOptimize(watch.team[0].count);
  }
  state.SetItemsProcessed(state.iterations() * game_sights);
  state.counters["ns_per_sight"] =
      benchmark::Counter((double)game_sights, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["given"] = (double)given.size();
}
BENCHMARK(BM_FormationStep)->Unit(benchmark::kMicrosecond);

}  // namespace
