// The match report of a replay: its figures against what each game log
// records, its JSON against the published schema, and the text from
// outside that goes into it.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "report/report.h"
#include "helpers/e2e_match.h"
#include "helpers/memory_fixture.h"
#include "helpers/process.h"
#include "helpers/report_schema.h"
#include "replay/logfile.h"
#include "replay/loginput.h"

namespace {

const char* const kFixtures[] = {"v2.rcg", "v3.rcg", "v4.rcg", "v5.rcg", "v6.rcg", "v6.rcg.gz", "json.rcg"};

// What a log records, read straight from its frames and messages: the last
// scores, the (result ...) message, each player's kick counter at his
// first and his last frame (versions 1 and 2: 0 and the frames whose state
// marks his kick).
struct Recorded {
  int scores[2] = {0, 0};
  bool result = false;
  bool counters = false;
  std::map<std::pair<int, int>, std::pair<int, int>> kicks;  // (side, number) -> (first, last)
};

bool KeepFrame(void* context, const ReplayFrame& frame) {
  Recorded* r = static_cast<Recorded*>(context);
  r->scores[0] = frame.scores[0];
  r->scores[1] = frame.scores[1];
  for (const ReplayPlayer& p : frame.players) {
    if (!p.present) continue;
    auto key = std::make_pair((int)p.side, p.number);
    if (p.counters[LC_Kick] < 0) {
      // Versions 1 and 2: the state's kick bit without its fault bit.
      if ((p.state & (LOG_STATE_KICK | LOG_STATE_KICK_FAULT)) != LOG_STATE_KICK) continue;
      r->counters = true;
      r->kicks[key].second++;
      continue;
    }
    r->counters = true;
    auto it = r->kicks.find(key);
    if (it == r->kicks.end()) {
      r->kicks[key] = {p.counters[LC_Kick], p.counters[LC_Kick]};
    } else {
      it->second.second = p.counters[LC_Kick];
    }
  }
  return true;
}

bool KeepMessage(void* context, int, int, const char* text, size_t length) {
  if (std::string(text, length).compare(0, 8, "(result ") == 0) static_cast<Recorded*>(context)->result = true;
  return true;
}

LogInput input;

Recorded ReadRecorded(const std::string& path) {
  Recorded r;
  EXPECT_NE(BuildMemory({"-analyze_log", "on"}), nullptr);
  EXPECT_TRUE(OpenLogInput(&input, path.c_str()));
  LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
  LogSink sink = {&r, KeepFrame, KeepMessage, nullptr};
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

// A replay finds types by watching the frames alone: never a wrong claim,
// against the type that the log recorded for the player at the claim's
// cycle (the summary's count) nor at the end (the JSON); none from a log
// without velocities (versions 1 and 2); most players otherwise.
TEST(Report, TypesFoundByWatchingAreNeverWrong) {
  for (const char* file : kFixtures) {
    SCOPED_TRACE(file);
    std::string log = std::string(FIXTURES_DIR) + "/logs/" + file;
    std::string folder = TestFilePath(std::string("report_types_") + file);
    std::string out;
    ASSERT_EQ(Replay(log, folder, &out), ES_Ok) << out;
    int lines = 0;
    for (size_t at = out.find("  types found by watching, "); at != std::string::npos;
         at = out.find("  types found by watching, ", at + 1)) {
      std::string line = out.substr(at, out.find('\n', at) - at);
      lines++;
      if (line.find(" claim") != std::string::npos) {
        EXPECT_NE(line.find(", 0 wrong"), std::string::npos) << line;
      }
    }
    EXPECT_EQ(lines, 2) << out;
    std::string json = folder + "/" + NameOf(file) + ".json";
    EXPECT_EQ(SchemaComplaint(json), "");
    simdjson::dom::parser parser;
    simdjson::dom::element report = parser.load(json);
    int found = 0;
    for (const char* side : {"left", "right"}) {
      for (simdjson::dom::element p : report["players"][side].get_array()) {
        bool claimed = !p["type_inferred"].is_null();
        EXPECT_EQ(claimed, !p["type_inferred_cycle"].is_null());
        if (!claimed) continue;
        found++;
        if (!p["type"].is_null()) {
          EXPECT_EQ(Int(p["type_inferred"]), Int(p["type"])) << side << " " << Int(p["number"]);
        }
      }
    }
    bool derived = std::string(file) == "v2.rcg";
    if (derived) {
      EXPECT_EQ(found, 0);
    } else {
      EXPECT_GE(found, 16) << "of 22 players";
    }
  }
}

// What the stand-in scripted: each player's kicks (his count in the last
// frame less the first), the side that touched the ball last in each
// cycle of play_on, the shots and the goalkeepers' kicks, the score.
struct Script {
  std::map<std::pair<int, int>, std::pair<int, int>> kicks;
  int possession[2] = {0, 0};
  std::vector<RecordLine> shots, keeper_kicks;
  int score[2] = {0, 0};
};

Script ReadScript(const std::string& record) {
  Script script;
  int last_touch = -1;
  for (const RecordLine& line : ReadRecord(record)) {
    const std::vector<std::string>& w = line.words;
    if (line.kind == "shot") script.shots.push_back(line);
    if (line.kind == "keeper_kick") script.keeper_kicks.push_back(line);
    if (line.kind == "end" && w.size() >= 2) {
      script.score[0] = std::atoi(w[0].c_str());
      script.score[1] = std::atoi(w[1].c_str());
    }
    // frame MODE BX BY BVX BVY, then 12 words a player.
    if (line.kind != "frame" || w.size() < 5) continue;
    for (size_t i = 5; i + 12 <= w.size(); i += 12) {
      std::pair<int, int> key(w[i] == "l" ? 0 : 1, std::atoi(w[i + 1].c_str()));
      int kicks = std::atoi(w[i + 11].c_str());
      auto it = script.kicks.find(key);
      if (it == script.kicks.end()) {
        script.kicks[key] = {kicks, kicks};
      } else {
        it->second.second = kicks;
      }
      if (std::atol(w[i + 3].c_str()) & 0x2) last_touch = key.first;
    }
    if (std::atoi(w[0].c_str()) == PM_Play_On && last_touch >= 0) script.possession[last_touch]++;
  }
  return script;
}

double Num(simdjson::dom::element e) { return double(e); }

// The stand-in plays a match whose forwards shoot from inside the coach's
// shooting zone; the coach coaches it live and then replays its log of
// version 6. Both reports tell the scripted score, shots and goalkeeper's
// kicks; the replay's kicks and possession are the script's, the live
// session's as near as the coach's detection gets.
TEST(Report, StandinMatchAsScripted) {
  E2eMatch match("report_script");
  std::string log = TestFilePath("report_script.rcg");
  std::string live = TestFilePath("report_script_live"), replay = TestFilePath("report_script_replay");
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, {"--cycles", "1200", "--step", "2", "--shot-from", "30",
                                               "--pre-kickoff", "2", "--end-sights", "2", "--log-version", "6",
                                               "--log", log, "--record-frames"}));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19", "-output_directory", live}));
  ASSERT_TRUE(match.WaitBoth(90000));
  ASSERT_EQ(match.coach->exit_code(), 0) << ReadFile(match.coach_err_path);
  std::string out;
  ASSERT_EQ(Replay(log, replay, &out), ES_Ok) << out;

  Script script = ReadScript(match.record_path);
  ASSERT_GE(script.shots.size(), 4u);
  ASSERT_GE(script.keeper_kicks.size(), 2u);
  std::string live_json;
  for (const std::string& line : ReadLines(match.coach_out_path))
    if (line.compare(0, 10, "  report: ") == 0) live_json = line.substr(10, line.find(", ") - 10);
  ASSERT_FALSE(live_json.empty()) << ReadFile(match.coach_out_path);

  const char* const sides[2] = {"left", "right"};
  for (const std::string& json : {replay + "/report_script.rcg-" + std::to_string(getpid()) + ".json", live_json}) {
    SCOPED_TRACE(json);
    bool from_log = json != live_json;
    EXPECT_EQ(SchemaComplaint(json), "");
    simdjson::dom::parser parser;
    simdjson::dom::element report = parser.load(json);
    EXPECT_EQ(Int(report["teams"]["left"]["score"]), script.score[0]);
    EXPECT_EQ(Int(report["teams"]["right"]["score"]), script.score[1]);

    // Every shot aimed between the posts is found, at its cycle, where the
    // ball was right after the kick; wide ones are no shots; the goals are
    // the scripted ones.
    std::vector<simdjson::dom::element> shots;
    for (simdjson::dom::element s : report["shots"]["list"].get_array()) shots.push_back(s);
    size_t on_target = 0;
    for (const RecordLine& shot : script.shots) {
      const std::vector<std::string>& w = shot.words;  // SIDE NUMBER KIND X Y VX VY
      if (w[2] == "wide") continue;
      SCOPED_TRACE(shot.rest);
      ASSERT_LT(on_target, shots.size());
      simdjson::dom::element s = shots[on_target++];
      EXPECT_EQ(Int(s["time"]), shot.cycle);
      EXPECT_EQ(std::string_view(s["side"]), w[0] == "l" ? "left" : "right");
      EXPECT_EQ(Int(s["player"]), std::atoi(w[1].c_str()));
      EXPECT_NEAR(Num(s["x"]), std::stod(w[3]) + std::stod(w[5]), 0.05);
      EXPECT_NEAR(Num(s["y"]), std::stod(w[4]) + std::stod(w[6]), 0.05);
      EXPECT_EQ(bool(s["scored"]), w[2] == "goal");
    }
    EXPECT_EQ(on_target, shots.size());

    // The opponents' goalkeeper: each kick after his catches, from where
    // he stood, to the team-mate it was meant for.
    simdjson::dom::element keeper = report["goalkeeper"];
    std::string_view watched = keeper["side"];
    std::vector<const RecordLine*> kicks;
    for (const RecordLine& k : script.keeper_kicks)
      if (k.words[0] == (watched == "left" ? "l" : "r")) kicks.push_back(&k);
    ASSERT_FALSE(kicks.empty());
    EXPECT_EQ(Int(keeper["number"]), 1);
    EXPECT_EQ(Int(keeper["kicks"]), (int64_t)kicks.size());
    simdjson::dom::array records = keeper["records"];
    ASSERT_EQ(records.size(), kicks.size());
    size_t i = 0;
    for (simdjson::dom::element r : records) {
      const std::vector<std::string>& w = kicks[i++]->words;  // SIDE NUMBER X Y VX VY RECEIVER
      EXPECT_LT(std::hypot(Num(r["kick"]["x"]) - std::stod(w[2]), Num(r["kick"]["y"]) - std::stod(w[3])), 1.0);
      EXPECT_EQ(Int(r["receiver"]), std::atoi(w[6].c_str()));
    }
    EXPECT_EQ(report["goalkeeper"]["clusters"].get_array().size(), kicks.size());

    // Kicks and possession: the log's exactly, the detection's near them.
    int script_kicks = 0, report_kicks = 0;
    for (int s = 0; s < 2; s++) {
      for (simdjson::dom::element p : report["players"][sides[s]].get_array()) {
        auto it = script.kicks.find({s, (int)Int(p["number"])});
        int want = it == script.kicks.end() ? 0 : it->second.second - it->second.first;
        script_kicks += want;
        report_kicks += (int)Int(p["kicks"]);
        if (from_log) {
          EXPECT_EQ(Int(p["kicks"]), want) << sides[s] << " " << Int(p["number"]);
        }
      }
      double share = (double)script.possession[s] / (script.possession[0] + script.possession[1]);
      EXPECT_NEAR(Num(report["teams"][sides[s]]["possession"]["share"]), share, from_log ? 0.02 : 0.05);
    }
    EXPECT_NEAR(report_kicks, script_kicks, script_kicks * 0.1);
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
// Cycle numbers are outside input: a log may jump from cycle 1 to the
// largest int (a longer number is held there). The page's time line spans
// them without overflow, and every report is written.
// Replays the log's bytes into Mem and writes all three reports of it into
// one text, which it returns.
std::string ReplayFromMemory(const std::string& log, const char* path) {
  LogInput input;
  OpenLogMemory(&input, log.data(), log.size());
  LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
  testing::internal::CaptureStderr();
  ReadLogRecords(&input, format, ReplaySink(Mem));
  testing::internal::GetCapturedStderr();
  CloseLogInput(&input);
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  ReportSource source = {path, "game log"};
  static MatchReport report;
  BuildMatchReport(*Mem, source, &report);
  WriteSummary(out, report);
  WriteJsonReport(out, report);
  WriteHtmlReport(out, report);
  fclose(out);
  std::string written(text, size);
  free(text);
  return written;
}

TEST(Report, CyclesAtTheEndsOfTheRange) {
  Memory* memory = BuildMemory({"-analyze_log", "on", "-half_time", "1073741824"});
  ASSERT_NE(memory, nullptr);
  const std::string log =
      "ULG6\n(team 1 Vantorella Rivals 0 0)\n(playmode 1 kick_off_l)\n(show 1 ((b) 0 0 0 0))\n"
      "(playmode 2 play_on)\n(show 99999999999999999999 ((b) 1 0 0 0))\n";
  std::string written = ReplayFromMemory(log, "ends.rcg");
  EXPECT_EQ(memory->analysis.first_time, 1);
  EXPECT_EQ(memory->analysis.last_time, 2147483647);
  EXPECT_NE(written.find("cycles 1 to 2147483646"), std::string::npos);
  EXPECT_NE(written.find(">2000000000</text>"), std::string::npos) << "a tick of the time line";
}

// The server names a team that never connected "null": the report shows
// no team there, as in a game whose side nobody took.
TEST(Report, ATeamNamedNullIsNoTeam) {
  Memory* memory = BuildMemory({"-analyze_log", "on"});
  ASSERT_NE(memory, nullptr);
  const std::string log =
      "ULG6\n(team 1 Vantorella null 0 0)\n(playmode 1 kick_off_l)\n(show 1 ((b) 0 0 0 0))\n"
      "(playmode 2 play_on)\n(show 2 ((b) 1 0 0 0))\n(team 3 Vantorella null 1 0)\n(show 3 ((b) 2 0 0 0))\n"
      "(msg 3 1 \"(result 202612161550 Vantorella_1-vs-null)\")\n";
  std::string written = ReplayFromMemory(log, "null.rcg");
  EXPECT_STREQ(memory->left_team_name, "Vantorella");
  EXPECT_STREQ(memory->right_team_name, "");
  EXPECT_TRUE(memory->analysis.result_seen);
  EXPECT_EQ(written.rfind("Vantorella 1 : 0 right\n", 0), 0u) << written.substr(0, 200);
  EXPECT_NE(written.find("\"right\":{\"name\":\"\","), std::string::npos);
  EXPECT_EQ(written.find("null 1"), std::string::npos);
  EXPECT_EQ(written.find(">null<"), std::string::npos);
}

// A log whose kick counters jump to the largest int: the totals stop there
// (the sanitizers' build catches an overflow).
TEST(Report, KickCountersAtTheLargestInt) {
  Memory* memory = BuildMemory({"-analyze_log", "on"});
  ASSERT_NE(memory, nullptr);
  const std::string log = ReadFile(std::string(SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_logfile/kick_counter_at_int_max");
  ASSERT_FALSE(log.empty());
  ReplayFromMemory(log, "counters.rcg");
  ReportTeam team[2];
  BuildReportTeams(*memory, team);
  EXPECT_GE(team[TS_Left].figure[TF_Kicks], 0);
}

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
    ReportName(*memory, n.path, -1, name, sizeof name);
    EXPECT_STREQ(name, n.name) << n.path;
  }
  CopyText(memory->left_team_name, sizeof memory->left_team_name, "../<b>\"x\\");
  CopyText(memory->right_team_name, sizeof memory->right_team_name, "R/1");
  ReportName(*memory, "", -1, name, sizeof name);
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
