// The live page's first paint from a local coach: a coach serves the page
// of a replayed game (tests/fixtures/logs/v6.rcg), and headless Chromium,
// already started, opens it; the time from the page's request to the
// first frame with the match drawn on it (the page notes it, from the
// browser's own clock) is the figure, one load an iteration. The browser's
// first load, which also starts the page's renderer process, is counted
// apart (cold_ms), before the iterations.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "helpers/browser.h"
#include "helpers/http_client.h"
#include "helpers/process.h"

namespace {

void BM_LivePageFirstPaint(benchmark::State& state) {
  int port = FreeTcpPort();
  std::string out = TestFilePath("bench_live.out"), err = TestFilePath("bench_live.err");
  std::string reports = TestFilePath("bench_live_reports");
  ChildProcess coach({COACH_BIN, "-analyze_log", "on", "-log_fn", FIXTURES_DIR "/logs/v6.rcg", "-output_directory",
                      reports, "-http_port", std::to_string(port)},
                     out, err);
  if (WaitForLine(out, "Live page: ", 20000).empty()) {
    state.SkipWithError("the coach did not serve its page");
    return;
  }
  std::string page = "http://127.0.0.1:" + std::to_string(port) + "/";
  HeadlessBrowser browser("about:blank", TestFilePath("bench_live_browser.log"));
  if (!browser.ready()) {
    state.SkipWithError("no browser");
    return;
  }
  // Milliseconds from the page's request to its first frame with the
  // match; -1 when it drew none.
  auto load = [&]() {
    browser.Navigate(page);
    std::string ms;
    for (int i = 0; i < 500 && ms.empty(); i++) {
      usleep(10000);
      ms = browser.Evaluate("document.body && document.body.dataset.firstStateMs || ''");
    }
    return ms.empty() ? -1.0 : atof(ms.c_str());
  };
  double cold = load();
  double worst = 0;
  for (auto _ : state) {
    double ms = load();
    if (ms < 0 || cold < 0) {
      state.SkipWithError("the page drew no match");
      break;
    }
    worst = ms > worst ? ms : worst;
    state.SetIterationTime(ms / 1000);
  }
  state.counters["cold_ms"] = cold;
  state.counters["worst_ms"] = worst;
  kill(coach.pid(), SIGINT);
  coach.Wait(10000);
  for (const char* name : {"/v6.json", "/v6.html"}) std::remove((reports + name).c_str());
  rmdir(reports.c_str());
}
BENCHMARK(BM_LivePageFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
