// The coach on a whole real game of today's server (tests/fixtures/match.log:
// every message it received in 1200 cycles of protocol 19), fed in order
// through the session's datagram step, so that kicks, possession changes,
// stoppages, world-state broadcasts and substitutions happen as they did.
// Each sight is timed on its own, commands sent included: the median and
// the 99th percentile per sight are the figures. The commands go over
// loopback to a socket in the server's place that never reads them. Its
// second form has the live page on, with 16 clients on its stream.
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
#include "live_clients.h"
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

// A fresh coach linked to the benchmark's server, outside the timing.
void RestartCoach(benchmark::State& state) {
  state.PauseTiming();
  QuietCoach();
  if (sock.socket_fd >= 0) close_connection(&sock);
  sock = init_connection("127.0.0.1", ServerPort());
  state.ResumeTiming();
}

// The message in the receive buffer as a datagram leaves it; its length.
size_t ReceiveInto(const std::string& message, char* buffer) {
  size_t length = std::min(message.size(), (size_t)MAX_RECEIVE);
  memcpy(buffer, message.data(), length);
  buffer[length] = '\0';
  return length;
}

void RunRealMatch(benchmark::State& state) {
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
    RestartCoach(state);
    for (const std::string& message : messages) {
      ReceiveInto(message, buffer);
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

void BM_RealMatchThroughDatagramStep(benchmark::State& state) { RunRealMatch(state); }
BENCHMARK(BM_RealMatchThroughDatagramStep)->Unit(benchmark::kMillisecond);

// The same with the live page on: every sight hands the page a snapshot,
// and 16 clients read its event stream meanwhile.
void BM_RealMatchThroughDatagramStepLivePage(benchmark::State& state) {
  LivePageWithClients page(LIVE_CLIENTS);
  if (!page.serving()) {
    state.SkipWithError("the live page could not be served");
    return;
  }
  RunRealMatch(state);
  state.counters["events_read"] = (double)page.events();
  state.counters["longest_event_bytes"] = (double)page.longest_event();
}
BENCHMARK(BM_RealMatchThroughDatagramStepLivePage)->Unit(benchmark::kMillisecond);

// The live page's snapshot alone: after each sight of the game (the page
// off, so that the step hands nothing over itself), one snapshot filled
// from the coach and handed over, timed on its own (with the clock's two
// readings: clock_median_ns).
void BM_LiveSnapshotPublish(benchmark::State& state) {
  const std::vector<std::string>& messages = Messages();
  LiveBoard* board = NewLiveBoard();
  if (messages.empty() || board == nullptr) {
    state.SkipWithError("tests/fixtures/match.log missing, or no board");
    return;
  }
  static char buffer[RECV_BUFSIZE];
  std::vector<double> publish_ns;
  double total = 0;
  for (auto _ : state) {
    RestartCoach(state);
    for (const std::string& message : messages) {
      ReceiveInto(message, buffer);
      if (handle_datagram(buffer) != ST_Sight) continue;
      auto start = std::chrono::steady_clock::now();
      PublishLiveSnapshot(board, *Mem, false);
      auto end = std::chrono::steady_clock::now();
      double ns = (double)std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
      publish_ns.push_back(ns);
      total += ns;
    }
  }
  // The clock's two readings alone, to subtract.
  std::vector<double> clock_ns;
  for (int i = 0; i < 100000; i++) {
    auto start = std::chrono::steady_clock::now();
    benchmark::ClobberMemory();
    auto end = std::chrono::steady_clock::now();
    clock_ns.push_back((double)std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
  }
  state.SetItemsProcessed((long long)publish_ns.size());
  state.counters["clock_median_ns"] = Percentile(clock_ns, 0.5);
  state.counters["publish_median_ns"] = Percentile(publish_ns, 0.5);
  state.counters["publish_p99_ns"] = Percentile(publish_ns, 0.99);
  state.counters["publish_mean_ns"] = publish_ns.empty() ? 0 : total / (double)publish_ns.size();
  DeleteLiveBoard(board);
}
BENCHMARK(BM_LiveSnapshotPublish)->Unit(benchmark::kMillisecond);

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
    RestartCoach(state);
    for (const std::string& message : messages) {
      size_t length = ReceiveInto(message, buffer);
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
      ReceiveInto(message, buffer);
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
