// The live page's first paint from a local coach: a coach serves the page
// of a replayed game (tests/fixtures/logs/v6.rcg), and headless Chromium,
// already started, opens it; the time from the page's request to the
// first frame with the match drawn on it (the page notes it, from the
// browser's own clock) is the figure, one load an iteration.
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
  double worst = 0;
  for (auto _ : state) {
    browser.Navigate(page);
    std::string ms;
    for (int i = 0; i < 500 && ms.empty(); i++) {
      usleep(10000);
      ms = browser.Evaluate("document.body && document.body.dataset.firstStateMs || ''");
    }
    if (ms.empty()) {
      state.SkipWithError("the page drew no match");
      break;
    }
    double seconds = atof(ms.c_str()) / 1000;
    worst = seconds > worst ? seconds : worst;
    state.SetIterationTime(seconds);
  }
  state.counters["worst_ms"] = worst * 1000;
  kill(coach.pid(), SIGINT);
  coach.Wait(10000);
  for (const char* name : {"/v6.json", "/v6.html"}) std::remove((reports + name).c_str());
  rmdir(reports.c_str());
}
BENCHMARK(BM_LivePageFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
