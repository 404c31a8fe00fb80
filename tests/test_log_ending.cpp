// How a replay ends on a log that is cut or damaged, in every format: a
// cut log gives one line with its last cycle, reports marked "cut at cycle
// N" and status 6; a damaged one its byte and status 5; a whole one
// neither. Run through the coach program, as a user would.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/core.h"
#include "helpers/process.h"

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Replayed {
  int status;
  std::string out, err, json, html;
};

// A folder of the test's own, holding the log as NAME + extension.
std::string LogPath(const std::string& name, const std::string& extension) {
  std::string folder = TestFilePath(name);
  mkdir(folder.c_str(), 0755);
  return folder + "/" + name + extension;
}

// Replays the log with the coach program; its report's JSON and page.
Replayed Replay(const std::string& path, const std::string& name) {
  std::string folder = path.substr(0, path.rfind('/')) + "/reports";
  ChildProcess coach({COACH_BIN, "-analyze_log", "on", "-log_fn", path, "-output_directory", folder},
                     folder + ".out", folder + ".err");
  EXPECT_TRUE(coach.Wait(30000));
  std::string base = folder + "/" + name;
  return {coach.exit_code(), ReadFile(folder + ".out"), ReadFile(folder + ".err"), ReadFile(base + ".json"),
          ReadFile(base + ".html")};
}

struct Case {
  const char* fixture;
  size_t keep;  // bytes kept of the file when cut
};

// Every format, cut inside a record somewhere in its first half.
const Case kCuts[] = {{"v2.rcg", 1000000}, {"v3.rcg", 400001}, {"v4.rcg", 500003}, {"v5.rcg", 500007},
                      {"v6.rcg", 700011},  {"json.rcg", 1200013}, {"v6.rcg.gz", 100000}};

TEST(LogEnding, CutLogOfEveryFormat) {
  for (const Case& c : kCuts) {
    SCOPED_TRACE(c.fixture);
    std::string name = std::string("cut_") + c.fixture;
    for (char& ch : name)
      if (ch == '.') ch = '_';
    std::string path = LogPath(name, std::string(c.fixture).find(".gz") != std::string::npos ? ".rcg.gz" : ".rcg");
    Write(path, Bytes(std::string(FIXTURES_DIR) + "/logs/" + c.fixture).substr(0, c.keep));
    Replayed run = Replay(path, name);
    EXPECT_EQ(run.status, ES_CutLog) << run.err;
    simdjson::dom::parser parser;
    simdjson::dom::element report = parser.parse(run.json);
    int64_t last = int64_t(report["cycles"]["last"]);
    EXPECT_GT(last, 10);
    std::string mark = "cut at cycle " + std::to_string(last);
    // One line on standard error, the mark in every form of the report.
    EXPECT_NE(run.err.find("The log is cut: it ends at cycle " + std::to_string(last) + ", inside a record"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("COACH ERROR"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("the log is " + mark), std::string::npos) << run.out;
    EXPECT_NE(run.html.find("The log is " + mark), std::string::npos);
    EXPECT_EQ(std::string_view(report["source"]["ending"]), "cut");
    EXPECT_EQ(int64_t(report["source"]["cut_at_cycle"]), last);
  }
}

TEST(LogEnding, WholeLogsAreNotCut) {
  for (const char* fixture : {"v2.rcg", "v3.rcg", "json.rcg", "v6.rcg.gz"}) {
    SCOPED_TRACE(fixture);
    std::string name = std::string("whole_") + fixture;
    for (char& ch : name)
      if (ch == '.') ch = '_';
    std::string path = LogPath(name, ".rcg");
    Write(path, Bytes(std::string(FIXTURES_DIR) + "/logs/" + fixture));
    Replayed run = Replay(path, name);
    EXPECT_EQ(run.status, ES_Ok) << run.err;
    EXPECT_EQ(run.err.find("cut"), std::string::npos) << run.err;
    simdjson::dom::parser parser;
    EXPECT_EQ(std::string_view(parser.parse(run.json)["source"]["ending"]), "whole");
  }
}

// A damaged file: where, in the words of the message, and the report's
// mark.
struct Damage {
  const char* fixture;
  size_t at;           // first byte overwritten
  size_t count;        // bytes overwritten
  unsigned char with;  // the byte written
  const char* said;    // on standard error
  const char* mark;    // in the report's text, "" for none
  int status;
};

const Damage kDamages[] = {
    // A record of an unknown kind in the binary formats ends the replay.
    {"v2.rcg", 102131, 2, 0x07, "Bad mode in logfile: 1799 at byte 102131 of the log", "damaged at byte 102131",
     ES_BadLog},
    {"v3.rcg", 201448, 2, 0x07, "Bad mode in logfile: 1799 at byte 201448 of the log", "damaged at byte 201448",
     ES_BadLog},
    // A malformed line of a text or JSON log is skipped; the replay goes on.
    {"v6.rcg", 590124, 6, '(', "A malformed record, skipped, at line 2428 (byte 590118) of the log", "", ES_Ok},
    {"json.rcg", 302716, 6, '{', "A malformed record, skipped, at line 494 (byte 302716) of the log", "", ES_Ok},
    // Compressed data damaged at its start, and in mid-stream.
    {"v6.rcg.gz", 30, 30, 0x30, "The compressed log is damaged at byte ", "", ES_BadLog},
    {"v6.rcg.gz", 100000, 64, 0x30, "The compressed log is damaged at byte 207256 of the file, where its checksum",
     "damaged at byte 207256 of the compressed file", ES_BadLog},
};

TEST(LogEnding, DamagedFilesSayWhere) {
  int k = 0;
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(std::string(d.fixture) + " at " + std::to_string(d.at));
    std::string name = "damaged_" + std::to_string(k++);
    std::string path = LogPath(name, ".rcg");
    std::string bytes = Bytes(std::string(FIXTURES_DIR) + "/logs/" + d.fixture);
    for (size_t i = d.at; i < d.at + d.count; i++) bytes[i] = (char)d.with;
    Write(path, bytes);
    Replayed run = Replay(path, name);
    EXPECT_EQ(run.status, d.status);
    EXPECT_NE(run.err.find(std::string("COACH ERROR: ") + d.said), std::string::npos) << run.err;
    // Never taken for an empty or cut log.
    EXPECT_EQ(run.err.find("is no game log"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("The log is cut"), std::string::npos) << run.err;
    if (d.status == ES_Ok) {
      EXPECT_EQ(run.out.find("the log is "), std::string::npos) << run.out;
    }
    if (d.mark[0] == '\0') continue;
    EXPECT_NE(run.out.find(std::string("the log is ") + d.mark), std::string::npos) << run.out;
    simdjson::dom::parser parser;
    EXPECT_EQ(std::string_view(parser.parse(run.json)["source"]["ending"]), "damaged");
  }
}

}  // namespace

namespace {

// In a batch a cut log is neither ok nor failed: its own status in the
// summary, the index and the closing line, and it fails nothing.
TEST(LogEnding, CutLogInABatch) {
  std::string folder = TestFilePath("batch_cut");
  mkdir(folder.c_str(), 0755);
  Write(folder + "/cut.rcg", Bytes(std::string(FIXTURES_DIR) + "/logs/v3.rcg").substr(0, 400001));
  Write(folder + "/whole.rcg", Bytes(std::string(FIXTURES_DIR) + "/logs/v3.rcg"));
  std::string reports = folder + "/reports";
  ChildProcess coach({COACH_BIN, "-analyze_log", "on", "-log_fn", folder + "/cut.rcg", folder + "/whole.rcg",
                      "-output_directory", reports},
                     folder + ".out", folder + ".err");
  ASSERT_TRUE(coach.Wait(60000));
  EXPECT_EQ(coach.exit_code(), 0) << ReadFile(folder + ".err");
  std::string out = ReadFile(folder + ".out");
  EXPECT_NE(out.find("; 1 cut; 0 failed\n"), std::string::npos) << out;
  std::vector<std::string> rows = ReadLines(reports + "/summary.csv");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].find("\"" + folder + "/cut.rcg\",\"cut\",\"cut at cycle "), 0u) << rows[1];
  EXPECT_EQ(rows[2].find("\"" + folder + "/whole.rcg\",\"ok\","), 0u) << rows[2];
  std::string index = ReadFile(reports + "/index.html");
  EXPECT_NE(index.find("2 of 2 logs analysed, 1 of them cut, 0 failed"), std::string::npos);
  EXPECT_NE(index.find("<tr class=\"cut\">"), std::string::npos);
}

}  // namespace
