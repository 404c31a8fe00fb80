// The match report of every fixture log, compared field by field with the
// report kept beside the fixtures (tests/fixtures/reports/NAME.json). A
// change of the code that moves one figure of one game shows here with the
// figure's place in the JSON. When a change means to move figures, write
// the kept reports again and read their diff:
//   UPDATE_FIXTURE_REPORTS=1 build/test_fixture_reports
#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "helpers/memory_fixture.h"
#include "helpers/process.h"
#include "helpers/udp_peer.h"
#include "report/model.h"
#include "report/report.h"
#include "session/netif.h"
#include "session/session.h"

namespace {

const char* const kFixtures[] = {"v2.rcg",    "v3.rcg",   "v4.rcg",  "v5.rcg",
                                 "v6.rcg",    "v6.rcg.gz", "json.rcg", "formations.rcg.gz"};

// Where the log lies differs between checkouts; everything else must not.
bool Ignored(const std::string& path) { return path == "/source/path"; }

// The first place where the two elements differ, as a JSON pointer with
// both values; empty when they are the same.
std::string Difference(simdjson::dom::element want, simdjson::dom::element got, const std::string& path) {
  using simdjson::dom::element_type;
  if (Ignored(path)) return "";
  auto text = [](simdjson::dom::element e) { return simdjson::minify(e); };
  if (want.type() != got.type()) return path + ": kept " + text(want) + ", now " + text(got);
  switch (want.type()) {
    case element_type::OBJECT: {
      simdjson::dom::object w = want, g = got;
      if (w.size() != g.size()) return path + ": kept " + std::to_string(w.size()) + " keys, now " + std::to_string(g.size());
      for (auto field : w) {
        simdjson::dom::element other;
        std::string key(field.key);
        if (g[field.key].get(other) != simdjson::SUCCESS) return path + "/" + key + ": missing now";
        std::string d = Difference(field.value, other, path + "/" + key);
        if (!d.empty()) return d;
      }
      return "";
    }
    case element_type::ARRAY: {
      simdjson::dom::array w = want, g = got;
      if (w.size() != g.size())
        return path + ": kept " + std::to_string(w.size()) + " elements, now " + std::to_string(g.size());
      size_t i = 0;
      for (auto it = w.begin(), jt = g.begin(); it != w.end(); ++it, ++jt, ++i) {
        std::string d = Difference(*it, *jt, path + "/" + std::to_string(i));
        if (!d.empty()) return d;
      }
      return "";
    }
    default:
      return text(want) == text(got) ? "" : path + ": kept " + text(want) + ", now " + text(got);
  }
}

// Compares the report now with the kept one of that name, or writes the
// kept one again when asked to.
void ExpectKeptReport(const std::string& kept_name, const std::string& now) {
  std::string kept_path = std::string(FIXTURES_DIR) + "/reports/" + kept_name + ".json";
  if (getenv("UPDATE_FIXTURE_REPORTS") != nullptr) {
    // The log's path as the repository names it, not as this machine does.
    std::string written = now;
    const std::string here = FIXTURES_DIR;
    for (size_t at = written.find(here); at != std::string::npos; at = written.find(here, at))
      written.replace(at, here.size(), "tests/fixtures");
    FILE* f = fopen(kept_path.c_str(), "w");
    ASSERT_NE(f, nullptr) << kept_path;
    fwrite(written.data(), 1, written.size(), f);
    fclose(f);
    return;
  }
  std::string kept = ReadFile(kept_path);
  ASSERT_FALSE(kept.empty()) << "no kept report " << kept_path;
  simdjson::dom::parser kept_parser, now_parser;
  simdjson::dom::element want, got;
  ASSERT_EQ(kept_parser.parse(kept).get(want), simdjson::SUCCESS);
  ASSERT_EQ(now_parser.parse(now).get(got), simdjson::SUCCESS);
  EXPECT_EQ(Difference(want, got, ""), "");
}

TEST(FixtureReports, EveryFixtureGivesTheKeptReport) {
  for (const char* file : kFixtures) {
    SCOPED_TRACE(file);
    // The coach names the report after the log without .gz and .rcg; the
    // kept one keeps the rest, so v6.rcg and v6.rcg.gz stay apart.
    std::string name = std::string(file).substr(0, std::string(file).find('.'));
    std::string kept_name = std::string(file);
    for (char& c : kept_name)
      if (c == '.') c = '_';
    std::string folder = TestFilePath("fixture-report-" + kept_name);
    ChildProcess coach({COACH_BIN, "-analyze_log", "on", "-log_fn", std::string(FIXTURES_DIR) + "/logs/" + file,
                        "-output_directory", folder},
                       folder + ".out", folder + ".err");
    ASSERT_TRUE(coach.Wait(60000));
    std::string now = ReadFile(folder + "/" + name + ".json");
    ASSERT_FALSE(now.empty()) << ReadFile(folder + ".err");
    ExpectKeptReport(kept_name, now);
  }
}

// The live coach's report on the real game's sights (tests/fixtures/
// match.log, every message through the session's datagram step, the
// commands to a peer in the server's place): what the per-sight step finds
// (kicks, possession, the types found by watching and their cycles...).
TEST(FixtureReports, TheRealMatchLiveGivesTheKeptReport) {
  std::vector<std::string> messages;
  std::ifstream in(FIXTURES_DIR "/match.log");
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) messages.push_back(line);
  ASSERT_GT(messages.size(), 3000u);
  UdpPeer server;
  // The game's protocol: its sights mark who kicked.
  ASSERT_NE(nullptr, BuildMemory({"-version", "19"}));
  sock = init_connection("127.0.0.1", server.port());
  ASSERT_GE(sock.socket_fd, 0);
  static char buffer[RECV_BUFSIZE];
  testing::internal::CaptureStderr();
  for (const std::string& message : messages) {
    snprintf(buffer, sizeof buffer, "%s", message.c_str());
    handle_datagram(buffer);
    server.ReceiveAllSentBy(&sock);
  }
  testing::internal::GetCapturedStderr();
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  ASSERT_NE(out, nullptr);
  // Large: not on the stack.
  static MatchReport report;
  BuildMatchReport(*Mem, {"", "live session"}, &report);
  WriteJsonReport(out, report);
  fclose(out);
  std::string now(text, size);
  free(text);
  close_connection(&sock);
  ExpectKeptReport("match_log", now);
}

}  // namespace
