// The live coach's reaction times, end to end over loopback: the stand-in
// server plays whole matches against the real coach program and stamps
// every datagram as it arrives (the kernel's receive timestamp), so the
// figures hold the sockets, the wake-up and the coach's work, and none of
// the stand-in's own. Reported:
//   reaction_*   from the sending of a sight to the arrival of each say or
//                change of type that the coach sends on it
//   think_*      synch mode: from the sending of (think) to the handling of
//                the coach's (done) by the stand-in
// Each run plays matches of 1200 cycles with different seeds (a sight
// every 5 ms, or synch mode), a few seconds each with the coach's silence
// at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench_common.h"
#include "helpers/process.h"

namespace {

const int kMatches = 4;

// Plays one match; adds the record's reactions and synch waits in
// microseconds. False when the match did not go through.
bool PlayMatch(int seed, bool synch, std::vector<double>* reactions, std::vector<double>* thinks) {
  std::string name = "reaction_" + std::to_string(seed) + (synch ? "_synch" : "");
  std::string record = TestFilePath(name + ".record"), out = TestFilePath(name + ".out"),
              err = TestFilePath(name + ".err");
  std::vector<std::string> args = {STANDIN_BIN, "--port", "0", "--cycles", "1200", "--seed", std::to_string(seed),
                                   "--step", "5", "--init-timeout", "10", "--record", record};
  if (synch) args.push_back("--synch");
  ChildProcess standin(args, out, err);
  std::string port = WaitForLine(out, "port ", 10000);
  if (port.empty()) return false;
  ChildProcess coach({COACH_BIN, "-host", "127.0.0.1", "-olcoach_port", port.substr(5), "-version", "19"},
                     TestFilePath(name + ".coach.out"), TestFilePath(name + ".coach.err"));
  if (!coach.Wait(60000) || !standin.Wait(10000) || coach.exit_code() != 0 || standin.exit_code() != 0) return false;
  for (const std::string& line : ReadLines(record)) {
    std::istringstream words(line);
    std::string kind, ms, cycle;
    double us = 0;
    if (!(words >> kind >> ms >> cycle >> us)) continue;
    if (kind == "reaction") reactions->push_back(us);
    if (kind == "think") thinks->push_back(us);
  }
  for (const std::string& path : {record, out, err, TestFilePath(name + ".coach.out"), TestFilePath(name + ".coach.err")})
    std::remove(path.c_str());
  return true;
}

void BM_ReactionAgainstStandin(benchmark::State& state) {
  bool synch = state.range(0) != 0;
  std::vector<double> reactions, thinks;
  for (auto _ : state) {
    for (int seed = 1; seed <= kMatches; seed++) {
      if (!PlayMatch(seed, synch, &reactions, &thinks)) {
        state.SkipWithError("the match against the stand-in did not go through");
        return;
      }
    }
  }
  state.counters["reactions"] = (double)reactions.size();
  state.counters["reaction_median_us"] = Percentile(reactions, 0.5);
  state.counters["reaction_p99_us"] = Percentile(reactions, 0.99);
  if (synch) {
    state.counters["thinks"] = (double)thinks.size();
    state.counters["think_median_us"] = Percentile(thinks, 0.5);
    state.counters["think_p99_us"] = Percentile(thinks, 0.99);
  }
}
BENCHMARK(BM_ReactionAgainstStandin)->ArgName("synch")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
