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
#include <string_view>
#include <vector>

#include "core/core.h"
#include "helpers/logwriter.h"
#include "helpers/process.h"
#include "helpers/report_schema.h"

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
  std::string json_path;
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
          ReadFile(base + ".html"), base + ".json"};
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

// A damaged file: where and what, in the words of the message, and the
// report's mark in its text, page and JSON.
struct Damage {
  const char* fixture;
  size_t at;           // first byte overwritten
  size_t count;        // bytes overwritten
  unsigned char with;  // the byte written
  const char* said;    // on standard error
  const char* mark;    // in the report's text, "" for none (no report)
  int malformed;       // records skipped as malformed
};

const Damage kDamages[] = {
    // A record of an unknown kind in the binary formats ends the replay.
    {"v2.rcg", 102131, 2, 0x07, "Bad mode in logfile: 1799 at byte 102131 of the log",
     "damaged at byte 102131 (a record of an unknown kind, 1799): the replay ends at cycle ", 0},
    {"v3.rcg", 201448, 2, 0x07, "Bad mode in logfile: 1799 at byte 201448 of the log",
     "damaged at byte 201448 (a record of an unknown kind, 1799): the replay ends at cycle ", 0},
    // A malformed line of a text or JSON log is skipped; the replay goes on,
    // and the log is damaged.
    {"v6.rcg", 590124, 6, '(', "A malformed record, skipped, at line 2428 (byte 590118) of the log",
     "damaged: 1 malformed record skipped, the first at byte 590118 of the log", 1},
    {"json.rcg", 302716, 6, '{', "A malformed record, skipped, at line 494 (byte 302716) of the log",
     "damaged: 1 malformed record skipped, the first at byte 302716 of the log", 1},
    // Compressed data damaged at its start: no frame, no report.
    {"v6.rcg.gz", 30, 30, 0x30, "The compressed log is damaged at byte ", "", 0},
    // In mid-stream the data inflate to garbage that only the checksum at
    // the end tells: the cause, where it was found, where the garbage
    // began, and how far the replay got.
    {"v6.rcg.gz", 103628, 30, 0x30,
     "The compressed log is damaged before byte 207256 of the file: the stream's checksum does not match what was "
     "inflated (1736206 bytes of the log inflated); the first malformed record is at byte 774387 of the log; the "
     "replay ends at cycle 157",
     "damaged before byte 207256 of the compressed file (the stream's checksum does not match what was inflated): "
     "the replay ends at cycle 157; 2 malformed records skipped, the first at byte 774387 of the log",
     2},
};

TEST(LogEnding, DamagedFilesSayWhereAndWhat) {
  int k = 0;
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(std::string(d.fixture) + " at " + std::to_string(d.at));
    std::string name = "damaged_" + std::to_string(k++);
    std::string path = LogPath(name, ".rcg");
    std::string bytes = Bytes(std::string(FIXTURES_DIR) + "/logs/" + d.fixture);
    for (size_t i = d.at; i < d.at + d.count; i++) bytes[i] = (char)d.with;
    Write(path, bytes);
    Replayed run = Replay(path, name);
    EXPECT_EQ(run.status, ES_BadLog);
    EXPECT_NE(run.err.find(std::string("COACH ERROR: ") + d.said), std::string::npos) << run.err;
    // Never taken for an empty or cut log.
    EXPECT_EQ(run.err.find("is no game log"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("The log is cut"), std::string::npos) << run.err;
    if (d.mark[0] == '\0') {
      EXPECT_EQ(run.json, "");
      continue;
    }
    EXPECT_NE(run.out.find(std::string("the log is ") + d.mark), std::string::npos) << run.out;
    std::string page_mark = d.mark;
    for (size_t q = page_mark.find('\''); q != std::string::npos; q = page_mark.find('\'', q))
      page_mark.replace(q, 1, "&#39;");
    EXPECT_NE(run.html.find("The log is " + page_mark), std::string::npos);
    simdjson::dom::parser parser;
    simdjson::dom::element report = parser.parse(run.json);
    simdjson::dom::element source = report["source"];
    EXPECT_EQ(std::string_view(source["ending"]), "damaged");
    EXPECT_EQ(SchemaComplaint(run.json_path), "");
    EXPECT_EQ(int64_t(source["malformed_records"]), d.malformed);
    if (d.malformed == 0) {
      EXPECT_TRUE(source["first_malformed_at_byte"].is_null());
    } else {
      EXPECT_NE(std::string(d.mark).find("at byte " + std::to_string(int64_t(source["first_malformed_at_byte"])) +
                                         " of the log"),
                std::string::npos);
    }
    bool ended = !source["damaged_at_byte"].is_null();
    EXPECT_EQ(ended, std::string(d.mark).find("the replay ends at cycle") != std::string::npos);
    if (ended) {
      // How far the replay got is the report's last cycle.
      EXPECT_EQ(int64_t(source["read_to_cycle"]), int64_t(report["cycles"]["last"]));
      EXPECT_NE(run.out.find("the replay ends at cycle " + std::to_string(int64_t(report["cycles"]["last"]))),
                std::string::npos);
      EXPECT_FALSE(source["damage"].is_null());
    }
  }
}

// A log cut inside its first record holds no frame, and is cut: one line,
// no report, status 6.
TEST(LogEnding, CutInsideTheFirstRecord) {
  const struct {
    const char* name;
    std::string bytes;
    const char* said;
  } cases[] = {
      {"v1", Bytes(std::string(FIXTURES_DIR) + "/logs/v2.rcg").substr(4, 318), "inside its first record"},
      {"v2", Bytes(std::string(FIXTURES_DIR) + "/logs/v2.rcg").substr(0, 4 + 100), "inside its first record"},
      {"v3", Bytes(std::string(FIXTURES_DIR) + "/logs/v3.rcg").substr(0, 4 + 50), "inside its first record"},
      {"v6", Bytes(std::string(FIXTURES_DIR) + "/logs/v6.rcg").substr(0, 5 + 40), "inside its first record"},
      {"v6_header", "ULG6\n", "after its header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = std::string("first_") + c.name;
    std::string path = LogPath(name, ".rcg");
    Write(path, c.bytes);
    Replayed run = Replay(path, name);
    EXPECT_EQ(run.status, ES_CutLog) << run.err;
    EXPECT_NE(run.err.find(std::string("The log is cut: it ends ") + c.said + ", before any frame\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("No frame in the log: no report"), std::string::npos) << run.out;
    EXPECT_EQ(run.json, "");
  }
}

// A version 1 log whose second record is of an unknown mode and whose third
// shows a player of a bad number: each fault once, in the log's order (the
// pass before the replay that estimates the parameters reports nothing).
TEST(LogEnding, EachFaultOnceInTheLogsOrder) {
  LogFrame frame;
  frame.time = 1;
  frame.objects[1] = {1, 1, 0, -160, 0};
  std::string show = ShowRecord(frame, 1);
  std::string unknown = show;
  unknown[1] = 5;
  frame.time = 2;
  frame.objects[4] = {2, 12, 0, 160, 0};
  std::string bad = ShowRecord(frame, 1);
  std::string path = LogPath("order_v1", ".rcg");
  Write(path, show + unknown + bad);
  Replayed run = Replay(path, "order_v1");
  EXPECT_EQ(run.status, ES_BadLog);
  std::vector<std::string> faults;
  size_t start = 0;
  for (size_t end = run.err.find('\n'); end != std::string::npos; start = end + 1, end = run.err.find('\n', start))
    if (run.err.compare(start, 13, "COACH ERROR: ") == 0)
      faults.push_back(run.err.substr(start + 13, end - start - 13));
  EXPECT_EQ(faults, std::vector<std::string>({"A record of unknown mode 5, skipped, at byte 2052 of the log",
                                              "A player of number 12, skipped, at byte " +
                                                  std::to_string(2 * 2052 + 40 + 4 * 12) + " of the log"}))
      << run.err;
  simdjson::dom::parser parser;
  simdjson::dom::element source = parser.parse(run.json)["source"];
  EXPECT_EQ(int64_t(source["malformed_records"]), 2);
  EXPECT_EQ(int64_t(source["first_malformed_at_byte"]), 2052);
}

}  // namespace

namespace {

// In a batch a cut or damaged log is neither ok nor failed: its own status
// in the summary, the index and the closing line, its report written, and
// it fails nothing. A folder among the paths that gives no log is a failed
// row with its reason, as a missing path is.
TEST(LogEnding, CutAndDamagedLogsAndEmptyFoldersInABatch) {
  std::string folder = TestFilePath("batch_cut");
  mkdir(folder.c_str(), 0755);
  Write(folder + "/cut.rcg", Bytes(std::string(FIXTURES_DIR) + "/logs/v3.rcg").substr(0, 400001));
  Write(folder + "/whole.rcg", Bytes(std::string(FIXTURES_DIR) + "/logs/v3.rcg"));
  std::string damaged = Bytes(std::string(FIXTURES_DIR) + "/logs/v6.rcg");
  for (size_t i = 590124; i < 590130; i++) damaged[i] = '(';
  Write(folder + "/damaged.rcg", damaged);
  mkdir((folder + "/empty").c_str(), 0755);
  mkdir((folder + "/nested").c_str(), 0755);
  mkdir((folder + "/nested/inner").c_str(), 0755);
  std::string reports = folder + "/reports";
  ChildProcess coach({COACH_BIN, "-analyze_log", "on", "-log_fn", folder + "/cut.rcg", folder + "/whole.rcg",
                      folder + "/damaged.rcg", folder + "/empty", folder + "/nested", "-output_directory", reports},
                     folder + ".out", folder + ".err");
  ASSERT_TRUE(coach.Wait(60000));
  // The two folders failed; the cut and the damaged log count as analysed.
  EXPECT_EQ(coach.exit_code(), 2) << ReadFile(folder + ".err");
  std::string out = ReadFile(folder + ".out");
  EXPECT_EQ(out.find("Analysed 3 of 5 logs in "), 0u) << out;
  EXPECT_NE(out.find("; 1 cut; 1 damaged; 2 failed\n"), std::string::npos) << out;
  std::vector<std::string> err = ReadLines(folder + ".err");
  EXPECT_EQ(err, std::vector<std::string>(
                     {"COACH ERROR: " + folder + "/empty: a folder with no file",
                      "COACH ERROR: " + folder +
                          "/nested: a folder with no file, only folders (a batch reads no folder inside a folder)"}));
  std::vector<std::string> rows = ReadLines(reports + "/summary.csv");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1].find("\"" + folder + "/cut.rcg\",\"cut\",\"cut at cycle "), 0u) << rows[1];
  EXPECT_EQ(rows[2].find("\"" + folder + "/whole.rcg\",\"ok\","), 0u) << rows[2];
  EXPECT_EQ(rows[3].find("\"" + folder +
                         "/damaged.rcg\",\"damaged\",\"damaged: 1 malformed record skipped, the first at byte "
                         "590118 of the log\",\"version 6\""),
            0u)
      << rows[3];
  EXPECT_EQ(rows[4].find("\"" + folder + "/empty\",\"failed\",\"a folder with no file\","), 0u) << rows[4];
  EXPECT_EQ(rows[5].find("\"" + folder + "/nested\",\"failed\","), 0u) << rows[5];
  EXPECT_EQ(ReadFile(reports + "/damaged.json").empty(), false);
  std::string index = ReadFile(reports + "/index.html");
  EXPECT_NE(index.find("3 of 5 logs analysed, 1 of them cut, 1 damaged, 2 failed"), std::string::npos);
  EXPECT_NE(index.find("<tr class=\"cut\">"), std::string::npos);
  EXPECT_NE(index.find("<tr class=\"damaged\">"), std::string::npos);
}

}  // namespace
