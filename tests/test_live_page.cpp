// The live page in a real browser: headless Chromium opens it while the
// coach coaches a match of the stand-in, and the page follows the match
// (the clock, the players, the score, the formations); when the coach goes
// away the page says it is reconnecting, and when a coach serves again at
// the same address (here a replay) the page comes back with what it
// serves. The browser's console stays silent: no script error, nothing
// refused by the page's Content-Security-Policy.
#include <gtest/gtest.h>
#include <signal.h>
#include <simdjson.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "helpers/browser.h"
#include "helpers/e2e_match.h"
#include "helpers/http_client.h"
#include "helpers/logwriter.h"
#include "helpers/process.h"

namespace {

// What the page shows, as the probe below reads it from its elements.
struct Shown {
  bool read = false;
  long long cycle = 0;
  std::string connection, status, score;
  int players = 0;
  // Each player's place by side and number (left 0..10, right 11..21).
  double x[22] = {}, y[22] = {};
  bool present[22] = {};
  int shot_rows = 0;
  long long first_state_ms = -1;
  // Each team's formation as the page words it ("Rivals 4-3-3 since ...").
  std::vector<std::string> formations;
};

const char kProbe[] = R"JS(JSON.stringify({
  cycle: +(document.body.dataset.cycle || 0),
  connection: document.body.dataset.connection || "",
  status: document.getElementById("status").textContent,
  score: document.getElementById("score-left").textContent + ":" + document.getElementById("score-right").textContent,
  players: Array.from(document.querySelectorAll("#players-layer .player")).map(
      (g) => [g.dataset.side, +g.dataset.number, +g.dataset.x, +g.dataset.y]),
  shots: document.querySelectorAll("#shots tr").length - (document.querySelector("#shots th") ? 1 : 0),
  first: +(document.body.dataset.firstStateMs || -1),
  formations: Array.from(document.querySelectorAll("#formations .formation-title")).map((e) => e.textContent)
}))JS";

Shown Probe(HeadlessBrowser& browser) {
  Shown s;
  std::string text = browser.Evaluate(kProbe);
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (text.empty() || parser.parse(text).get(root) != simdjson::SUCCESS) return s;
  double number;
  std::string_view word;
  if (root["cycle"].get(number) == simdjson::SUCCESS) s.cycle = (long long)number;
  if (root["connection"].get(word) == simdjson::SUCCESS) s.connection = std::string(word);
  if (root["status"].get(word) == simdjson::SUCCESS) s.status = std::string(word);
  if (root["score"].get(word) == simdjson::SUCCESS) s.score = std::string(word);
  if (root["shots"].get(number) == simdjson::SUCCESS) s.shot_rows = (int)number;
  if (root["first"].get(number) == simdjson::SUCCESS) s.first_state_ms = (long long)number;
  simdjson::dom::array formations;
  if (root["formations"].get(formations) == simdjson::SUCCESS)
    for (simdjson::dom::element f : formations)
      if (f.get(word) == simdjson::SUCCESS) s.formations.push_back(std::string(word));
  simdjson::dom::array players;
  if (root["players"].get(players) == simdjson::SUCCESS) {
    for (simdjson::dom::element p : players) {
      std::string_view side;
      double n, x, y;
      if (p.at(0).get(side) || p.at(1).get(n) || p.at(2).get(x) || p.at(3).get(y)) continue;
      int slot = (side == "left" ? 0 : 11) + (int)n - 1;
      if (slot < 0 || slot >= 22) continue;
      s.present[slot] = true;
      s.x[slot] = x;
      s.y[slot] = y;
      s.players++;
    }
  }
  s.read = true;
  return s;
}

// Waits until the page shows what pred wants; the last look at it.
template <typename Pred>
Shown WaitFor(HeadlessBrowser& browser, int timeout_ms, Pred pred) {
  long long until = MonotonicMs() + timeout_ms;
  Shown s;
  do {
    s = Probe(browser);
    if (s.read && pred(s)) return s;
    usleep(200000);
  } while (MonotonicMs() < until);
  return s;
}

// The test's own files, kept when it failed.
void RemoveUnlessFailed(const std::vector<std::string>& paths) {
  if (testing::Test::HasFailure()) return;
  for (const std::string& path : paths) std::remove(path.c_str());
}

std::string PageAddress(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

// A match of 600 cycles at 40 ms a sight (24 s): the story's goal comes at
// cycle 508, well after the browser has opened the page.
const std::vector<std::string> kMatch = {"--step", "40", "--summary"};

TEST(LivePage, FollowsTheMatchInABrowser) {
  int port = FreeTcpPort();
  ASSERT_GT(port, 0);
  E2eMatch match("live_page");
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, kMatch));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19", "-http_port", std::to_string(port)}));
  ASSERT_EQ(WaitForLine(match.coach_out_path, "Live page: ", 20000), "Live page: " + PageAddress(port));

  std::string log = TestFilePath("live_page_browser.log");
  std::vector<Shown> seen;
  {
    HeadlessBrowser browser(PageAddress(port), log);
    ASSERT_TRUE(browser.ready()) << ReadFile(log);
    Shown first = WaitFor(browser, 30000, [](const Shown& s) { return s.connection == "live" && s.players == 22; });
    ASSERT_EQ(first.connection, "live") << first.status;
    EXPECT_EQ(first.players, 22);
    RecordProperty("first_state_ms", (int)first.first_state_ms);
    printf("the page showed its first state %lld ms after it was asked for\n", first.first_state_ms);
    seen.push_back(first);
    // The page follows the match to its end (time_over), then the coach
    // goes away with the server's silence.
    bool screenshot = false;
    while (!match.coach->Ended()) {
      Shown s = Probe(browser);
      if (s.read) seen.push_back(s);
      if (!screenshot && s.cycle > 300) {
        screenshot = browser.Screenshot(TestFilePath("live_page.png"));
        EXPECT_TRUE(screenshot);
      }
      usleep(250000);
    }
    Shown closed = WaitFor(browser, 10000, [](const Shown& s) { return s.connection != "live"; });
    EXPECT_EQ(closed.status, "game over · the coach has closed the page");
  }
  ASSERT_TRUE(match.WaitBoth(60000));
  EXPECT_EQ(match.coach->exit_code(), 0) << ReadFile(match.coach_err_path);
  EXPECT_EQ(match.standin->exit_code(), 0);

  ASSERT_GE(seen.size(), 10u);
  const Shown& last = seen.back();
  // The coach may have closed the page before the test saw it end (a slow
  // build writes its summary for long).
  EXPECT_EQ(last.status.rfind("game over", 0), 0u) << last.status;
  EXPECT_GE(last.cycle, 600);
  // The clock only moves on, through many cycles.
  int cycles = 0;
  for (size_t i = 1; i < seen.size(); i++) {
    EXPECT_GE(seen[i].cycle, seen[i - 1].cycle);
    cycles += seen[i].cycle > seen[i - 1].cycle;
  }
  EXPECT_GE(cycles, 8);
  // The score changed on the page while it was open (0:0, then the goal).
  EXPECT_EQ(seen.front().score, "0:0");
  EXPECT_EQ(last.score, "0:1");
  // Players move on the page: some place differs between two looks.
  int moved = 0;
  for (size_t i = 1; i < seen.size(); i++)
    for (int k = 0; k < 22; k++)
      moved += seen[i].present[k] && seen[i - 1].present[k] &&
               std::hypot(seen[i].x[k] - seen[i - 1].x[k], seen[i].y[k] - seen[i - 1].y[k]) > 0.5;
  EXPECT_GE(moved, 20);
  // The formations: too little play at first, then the stand-in's 4-3-3
  // for both teams.
  ASSERT_EQ(seen.front().formations.size(), 2u);
  EXPECT_NE(seen.front().formations[1].find("play yet"), std::string::npos) << seen.front().formations[1];
  ASSERT_EQ(last.formations.size(), 2u);
  EXPECT_EQ(last.formations[0].rfind("Vantorella 4-3-3 since cycle ", 0), 0u) << last.formations[0];
  EXPECT_EQ(last.formations[1].rfind("Rivals 4-3-3 since cycle ", 0), 0u) << last.formations[1];
  EXPECT_TRUE(ConsoleLines(ReadFile(log)).empty()) << ReadFile(log);
  RemoveUnlessFailed({log, TestFilePath("live_page.png")});
}

// The coach goes away in the middle of the match: the page says it is
// reconnecting, and keeps trying. A coach that serves at the same address
// again (a replay of another game) is taken up where the page stands: its
// final state, its shots and its source; a replay of a cut log says so.
TEST(LivePage, ReconnectsWhenACoachServesAgain) {
  int port = FreeTcpPort();
  ASSERT_GT(port, 0);
  E2eMatch match("live_page_again");
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, kMatch));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19", "-http_port", std::to_string(port)}));
  ASSERT_EQ(WaitForLine(match.coach_out_path, "Live page: ", 20000), "Live page: " + PageAddress(port));
  std::string log = TestFilePath("live_page_again_browser.log");
  HeadlessBrowser browser(PageAddress(port), log);
  ASSERT_TRUE(browser.ready()) << ReadFile(log);
  Shown live = WaitFor(browser, 30000, [](const Shown& s) { return s.connection == "live" && s.players == 22; });
  ASSERT_EQ(live.connection, "live");

  kill(match.coach->pid(), SIGINT);
  ASSERT_TRUE(match.coach->Wait(10000));
  EXPECT_EQ(match.coach->exit_code(), 128 + SIGINT);
  Shown lost = WaitFor(browser, 10000, [](const Shown& s) { return s.connection == "reconnecting"; });
  EXPECT_EQ(lost.status, "reconnecting…");
  EXPECT_GE(lost.cycle, live.cycle) << "the page keeps what it showed";
  EXPECT_EQ(lost.players, 22);

  std::string out = TestFilePath("live_page_replay.out"), err = TestFilePath("live_page_replay.err");
  std::string reports = TestFilePath("live_page_replay_reports");
  ChildProcess replay({COACH_BIN, "-analyze_log", "on", "-log_fn", std::string(FIXTURES_DIR) + "/logs/v6.rcg",
                       "-output_directory", reports, "-http_port", std::to_string(port)},
                      out, err);
  ASSERT_NE(WaitForLine(out, "Live page: ", 20000), "") << ReadFile(err);
  Shown back = WaitFor(browser, 20000, [](const Shown& s) { return s.cycle == 300 && s.shot_rows == 1; });
  EXPECT_EQ(back.cycle, 300);
  EXPECT_EQ(back.connection, "over");
  EXPECT_EQ(back.status, "game over");
  EXPECT_EQ(back.score, "1:0");
  EXPECT_EQ(back.shot_rows, 1);
  EXPECT_EQ(browser.Evaluate("document.getElementById('source').textContent"),
            "game log version 6: " + std::string(FIXTURES_DIR) + "/logs/v6.rcg");
  EXPECT_TRUE(browser.Screenshot(TestFilePath("live_page_replay.png")));
  kill(replay.pid(), SIGINT);
  EXPECT_TRUE(replay.Wait(10000));
  EXPECT_EQ(replay.exit_code(), 0);

  // The same log cut in half: its end is not called the game's.
  std::string cut = TestFilePath("live_page_cut.rcg");
  std::string whole = ReadFile(std::string(FIXTURES_DIR) + "/logs/v6.rcg");
  WriteFile(cut, whole.substr(0, whole.size() / 2));
  ChildProcess cut_replay({COACH_BIN, "-analyze_log", "on", "-log_fn", cut, "-output_directory", reports,
                           "-http_port", std::to_string(port)},
                          out, err);
  ASSERT_NE(WaitForLine(out, "Live page: ", 20000), "") << ReadFile(err);
  Shown ends = WaitFor(browser, 20000, [](const Shown& s) { return s.cycle == 149 && s.connection == "over"; });
  EXPECT_EQ(ends.cycle, 149);
  Shown said = WaitFor(browser, 10000, [](const Shown& s) { return s.status != "game over"; });
  EXPECT_EQ(said.status, "the log is cut at cycle 149");
  kill(cut_replay.pid(), SIGINT);
  EXPECT_TRUE(cut_replay.Wait(10000));
  EXPECT_EQ(cut_replay.exit_code(), 6) << "the replay's own status: a cut log";
  ASSERT_TRUE(match.WaitBoth(60000));
  // Only the refused connections while no coach served, nothing else.
  for (const std::string& line : ConsoleLines(ReadFile(log)))
    EXPECT_NE(line.find("ERR_CONNECTION_REFUSED"), std::string::npos) << line;
  for (const char* name : {"/v6.json", "/v6.html", "/live_page_cut.json", "/live_page_cut.html"})
    std::remove((reports + name).c_str());
  rmdir(reports.c_str());
  RemoveUnlessFailed({log, out, err, cut, TestFilePath("live_page_replay.png")});
}

}  // namespace
