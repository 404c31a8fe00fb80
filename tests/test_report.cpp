// The match report of a replay: its figures against what each game log
// records, its JSON against the published schema, and the text from
// outside that goes into it.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "coach/report.h"
#include "helpers/memory_fixture.h"
#include "helpers/process.h"
#include "replay/logfile.h"
#include "replay/loginput.h"

namespace {

const char* const kFixtures[] = {"v2.rcg", "v3.rcg", "v4.rcg", "v5.rcg", "v6.rcg", "v6.rcg.gz", "json.rcg"};

// What a log records, read straight from its frames and messages: the last
// scores, the (result ...) message, each player's kick counter at his
// first and his last frame.
struct Recorded {
  int scores[2] = {0, 0};
  bool result = false;
  bool counters = false;
  std::map<std::pair<int, int>, std::pair<int, int>> kicks;  // (side, number) -> (first, last)
};

void KeepFrame(void* context, const ReplayFrame& frame) {
  Recorded* r = static_cast<Recorded*>(context);
  r->scores[0] = frame.scores[0];
  r->scores[1] = frame.scores[1];
  for (const ReplayPlayer& p : frame.players) {
    if (!p.present || p.counters[LC_Kick] < 0) continue;
    r->counters = true;
    auto key = std::make_pair((int)p.side, p.number);
    auto it = r->kicks.find(key);
    if (it == r->kicks.end()) {
      r->kicks[key] = {p.counters[LC_Kick], p.counters[LC_Kick]};
    } else {
      it->second.second = p.counters[LC_Kick];
    }
  }
}

void KeepMessage(void* context, int, int, const char* text, size_t length) {
  if (std::string(text, length).compare(0, 8, "(result ") == 0) static_cast<Recorded*>(context)->result = true;
}

LogInput input;

Recorded ReadRecorded(const std::string& path) {
  Recorded r;
  EXPECT_NE(BuildMemory({"-analyze_log", "on"}), nullptr);
  EXPECT_TRUE(OpenLogInput(&input, path.c_str()));
  LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
  LogSink sink = {&r, KeepFrame, KeepMessage};
  testing::internal::CaptureStderr();
  ReadLogRecords(&input, format, sink);
  testing::internal::GetCapturedStderr();
  CloseLogInput(&input);
  return r;
}

// Replays the log with the coach program into the folder; its exit status.
int Replay(const std::string& log, const std::string& folder, std::string* out) {
  std::string out_path = folder + ".out", err_path = folder + ".err";
  ChildProcess coach({COACH_BIN, "-analyze_log", "on", "-log_fn", log, "-output_directory", folder}, out_path,
                     err_path);
  EXPECT_TRUE(coach.Wait(30000));
  *out = ReadFile(out_path);
  return coach.exit_code();
}

// The report's name of a fixture: its file name without .gz and .rcg.
std::string NameOf(const std::string& file) { return file.substr(0, file.find('.')); }

// Validates the JSON file against coach/report.schema.json with Python's
// jsonschema; the validator's complaint, or empty when it follows it.
std::string SchemaComplaint(const std::string& json) {
  std::string command = "python3 -c 'import json,sys,jsonschema; "
                        "jsonschema.Draft202012Validator(json.load(open(sys.argv[1]))).validate(json.load(open(sys.argv[2])))' " +
                        std::string(SOURCE_DIR) + "/coach/report.schema.json " + json + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return "cannot run python3";
  std::string said;
  char chunk[256];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, p)) > 0) said.append(chunk, got);
  int status = pclose(p);
  return status == 0 ? "" : said.empty() ? "python3 failed" : said;
}

int64_t Int(simdjson::dom::element e) { return int64_t(e); }

TEST(Report, EveryFixtureAgreesWithItsLog) {
  for (const char* file : kFixtures) {
    SCOPED_TRACE(file);
    std::string log = std::string(FIXTURES_DIR) + "/logs/" + file;
    std::string folder = TestFilePath(std::string("report_") + file);
    std::string out;
    ASSERT_EQ(Replay(log, folder, &out), ES_Ok) << out;
    std::string json = folder + "/" + NameOf(file) + ".json";
    EXPECT_NE(out.find("  report: " + json + ", " + folder + "/" + NameOf(file) + ".html\n"), std::string::npos)
        << out;
    EXPECT_EQ(SchemaComplaint(json), "");

    Recorded r = ReadRecorded(log);
    simdjson::dom::parser parser;
    simdjson::dom::element report = parser.load(json);
    // The score is the log's, and every goal is an event.
    EXPECT_EQ(Int(report["teams"]["left"]["score"]), r.scores[0]);
    EXPECT_EQ(Int(report["teams"]["right"]["score"]), r.scores[1]);
    EXPECT_EQ(bool(report["result_message"]), r.result);
    int goals = 0;
    for (simdjson::dom::element e : report["events"]["list"].get_array())
      goals += std::string_view(e["kind"]) == "goal";
    EXPECT_EQ(goals, r.scores[0] + r.scores[1]);

    // Where the log counts kicks, each player's are the growth of his
    // counter; the detection is scored against them.
    EXPECT_EQ(std::string_view(report["kicks_from"]), r.counters ? "log" : "detection");
    if (!r.counters) {
      EXPECT_TRUE(report["kick_detection"].is_null());
      continue;
    }
    const char* const sides[2] = {"left", "right"};
    for (int s = 0; s < 2; s++) {
      for (simdjson::dom::element p : report["players"][sides[s]].get_array()) {
        auto it = r.kicks.find({s, (int)Int(p["number"])});
        int want = it == r.kicks.end() ? 0 : it->second.second - it->second.first;
        EXPECT_EQ(Int(p["kicks"]), want) << sides[s] << " " << Int(p["number"]);
      }
    }
    simdjson::dom::element either = report["kick_detection"]["either"];
    EXPECT_GT(Int(either["counted"]), 10);
    EXPECT_GE(double(either["precision"]), 0.9);
    EXPECT_GE(double(either["recall"]), 0.9);
  }
}

// The final result message as the server writes it: a coach's name after
// the team's, a penalty shoot-out's score after the score.
TEST(Report, ResultMessages) {
  struct Case {
    const char* text;
    bool ok;
    int left, right, pen_left, pen_right;
  } cases[] = {
      {"(result 202612161550 Vantorella_1-vs-Rivals_0)", true, 1, 0, -1, -1},
      {"(result 202612161550 Vantorella_Boss_3-vs-Rivals_Coach7_12)", true, 3, 12, -1, -1},
      {"(result 202612161550 Vantorella_2_4w-vs-Rivals_2_3)", true, 2, 2, 4, 3},
      {"(result 202612161550 Vantorella_0-vs-null)", true, 0, 0, -1, -1},
      {"(result 202612161550 Other_1-vs-Rivals_0)", false, 0, 0, 0, 0},
      {"(result 202612161550 Vantorella_x-vs-Rivals_0)", false, 0, 0, 0, 0},
      {"(result 202612161550 Vantorella_1_2_3-vs-Rivals_0)", false, 0, 0, 0, 0},
      {"(result Vantorella_1-vs-Rivals_0", false, 0, 0, 0, 0},
      {"(result )", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int score[2] = {-9, -9}, pen[2] = {-9, -9};
    ASSERT_EQ(ParseResultMessage(c.text, strlen(c.text), "Vantorella", "Rivals", score, pen), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(score[0], c.left);
    EXPECT_EQ(score[1], c.right);
    EXPECT_EQ(pen[0], c.pen_left);
    EXPECT_EQ(pen[1], c.pen_right);
  }
}

// Team names and paths come from outside: in the files' names they cannot
// reach another folder, in JSON and HTML they cannot end a string or open
// a tag.
TEST(Report, TextFromOutsideIsMadeSafe) {
  Memory* memory = BuildMemory({"-analyze_log", "on"});
  ASSERT_NE(memory, nullptr);
  char name[64];
  struct {
    const char* path;
    const char* name;
  } names[] = {{"logs/game.rcg.gz", "game"},
               {"../x/../../etc/passwd", "passwd"},
               {"/tmp/.hidden.rcg", "_hidden"},
               {"a b;rm -rf ~.rcg", "a_b_rm_-rf__"},
               {"dir/", "_"}};
  for (const auto& n : names) {
    ReportName(*memory, n.path, name, sizeof name);
    EXPECT_STREQ(name, n.name) << n.path;
  }
  CopyText(memory->left_team_name, sizeof memory->left_team_name, "../<b>\"x\\");
  CopyText(memory->right_team_name, sizeof memory->right_team_name, "R/1");
  ReportName(*memory, "", name, sizeof name);
  EXPECT_EQ(std::string(name).find('/'), std::string::npos) << name;
  EXPECT_NE(std::string(name).find("-..__b__x__0-vs-R_1_0"), std::string::npos) << name;

  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  WriteJsonText(out, "a\"b\\c\n\x01\xc3\xa9");
  fputc('|', out);
  WriteHtmlText(out, "<script>&'\"");
  fclose(out);
  EXPECT_STREQ(text, "a\\\"b\\\\c????|&lt;script&gt;&amp;&#39;&quot;");
  free(text);
}

}  // namespace
