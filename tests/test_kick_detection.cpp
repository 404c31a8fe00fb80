// Kick detection on version 2 logs, measured against the truth: each real
// log that counts kicks (versions 3 to 6, JSON) is rewritten as the server
// writes version 2, replayed, and what the replay takes for kicks is scored
// cycle by cycle against the original's kick counters. Once as the server
// writes it (the players' states tell their kicks), once with positions
// alone (the states cleared), which is what the detection has in a live
// game or an older log. `ctest -R KickDetection -V` prints the tables;
// with KICK_DEBUG set the test also prints every kick of the truth, every
// cycle missed or found falsely, and keeps the rewritten logs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "coach/MemCoach.h"
#include "helpers/e2e_match.h"
#include "helpers/log_to_v2.h"
#include "helpers/logwriter.h"
#include "helpers/memory_fixture.h"
#include "replay/loginput.h"
#include "replay/logfile.h"

namespace {

// Per cycle of play_on: bit 0 the left team kicked, bit 1 the right.
using KickCycles = std::map<int, int>;

struct Truth {
  KickCycles cycles;
  int kicks[2] = {0, 0};
  int last[LOG_PLAYERS];
};

bool TruthFrame(void* context, const ReplayFrame& frame) {
  Truth* t = static_cast<Truth*>(context);
  int bits = 0;
  for (int i = 0; i < LOG_PLAYERS; i++) {
    const ReplayPlayer& p = frame.players[i];
    if (!p.present || p.counters[LC_Kick] < 0) continue;
    int grew = t->last[i] >= 0 ? p.counters[LC_Kick] - t->last[i] : 0;
    t->last[i] = p.counters[LC_Kick];
    if (grew <= 0 || frame.play_mode != PM_Play_On) continue;
    bits |= 1 << p.side;
    t->kicks[p.side] += grew;
    if (getenv("KICK_DEBUG")) printf("truth %d %c%d +%d\n", frame.time, p.side == TS_Left ? 'L' : 'R', p.number, grew);
  }
  if (frame.play_mode == PM_Play_On && bits != 0) t->cycles[frame.time] |= bits;
  return true;
}
bool NoMessage(void*, int, int, const char*, size_t) { return true; }

LogInput input;  // large: not on the stack

int ReadWith(const std::string& path, const LogSink& sink) {
  if (!OpenLogInput(&input, path.c_str())) return -1;
  LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
  int status = ReadLogRecords(&input, format, sink);
  CloseLogInput(&input);
  return status;
}

// The replay's own sink, and after each frame the kicks it added.
struct Replayed {
  CoachInfo* coach;
  LogSink inner;
  KickCycles cycles;
  int kicks[2] = {0, 0};
};

bool ReplayedFrame(void* context, const ReplayFrame& frame) {
  Replayed* r = static_cast<Replayed*>(context);
  const GameAnalysis& a = r->coach->analysis;
  int before[2] = {0, 0}, after[2] = {0, 0};
  for (int s = 0; s < 2; s++)
    for (int n = 1; n < ANALYSIS_PLAYERS; n++) before[s] += a.kicks[s][n];
  bool go_on = r->inner.frame(r->inner.context, frame);
  for (int s = 0; s < 2; s++)
    for (int n = 1; n < ANALYSIS_PLAYERS; n++) after[s] += a.kicks[s][n];
  if (frame.play_mode != PM_Play_On) return go_on;
  int bits = 0;
  for (int s = 0; s < 2; s++) {
    r->kicks[s] += after[s] - before[s];
    if (after[s] > before[s]) bits |= 1 << s;
  }
  if (bits != 0) r->cycles[frame.time] = bits;
  return go_on;
}
bool ReplayedMessage(void* context, int time, int board, const char* text, size_t length) {
  Replayed* r = static_cast<Replayed*>(context);
  return r->inner.message(r->inner.context, time, board, text, length);
}
bool ReplayedParams(void* context, const ParamValues& values) {
  Replayed* r = static_cast<Replayed*>(context);
  return r->inner.params(r->inner.context, values);
}

struct Figures {
  int kicks[2][2];  // [side][true, detected]
  int counted, detected, matched, side_right;
  // 0 over nothing: no score passes without kicks.
  double Precision() const { return detected ? (double)matched / detected : 0; }
  double Recall() const { return counted ? (double)matched / counted : 0; }
  double SideRight() const { return matched ? (double)side_right / matched : 0; }
};

Figures Score(const Truth& truth, const Replayed& replayed) {
  Figures f = {};
  for (int s = 0; s < 2; s++) {
    f.kicks[s][0] = truth.kicks[s];
    f.kicks[s][1] = replayed.kicks[s];
  }
  f.counted = (int)truth.cycles.size();
  f.detected = (int)replayed.cycles.size();
  if (getenv("KICK_DEBUG")) {
    for (const auto& [time, bits] : truth.cycles)
      if (!replayed.cycles.count(time)) printf("missed %d bits %d\n", time, bits);
    for (const auto& [time, bits] : replayed.cycles)
      if (!truth.cycles.count(time)) printf("false %d bits %d\n", time, bits);
      else if (truth.cycles.at(time) != bits) printf("sides %d truth %d found %d\n", time, truth.cycles.at(time), bits);
  }
  for (const auto& [time, bits] : replayed.cycles) {
    auto t = truth.cycles.find(time);
    if (t == truth.cycles.end()) continue;
    f.matched++;
    if (bits & t->second) f.side_right++;
  }
  return f;
}

// The original's truth, and the replay of its version 2 rewrite.
Figures Measure(const std::string& original, bool keep_state) {
  Truth truth;
  for (int& k : truth.last) k = -1;
  EXPECT_EQ(ReadWith(original, {&truth, TruthFrame, NoMessage, nullptr}), ES_Ok) << original;
  std::string v2 = ScratchPath(("v2_of_" + original.substr(original.rfind('/') + 1)).c_str());
  EXPECT_TRUE(WriteLogAsV2(original, v2, keep_state)) << original;
  Memory* memory = FreshMemory();
  EXPECT_TRUE(memory->InitializeAll());
  memory->analyze_log = TRUE;
  memory->mode_known = TRUE;
  Replayed replayed;
  replayed.coach = memory;
  replayed.inner = ReplaySink(memory);
  PrepareReplay(v2.c_str(), memory);
  EXPECT_EQ(ReadWith(v2, {&replayed, ReplayedFrame, ReplayedMessage, ReplayedParams}), ES_Ok);
  if (!getenv("KICK_DEBUG")) std::remove(v2.c_str());
  return Score(truth, replayed);
}

// The fewest kicks that a log's scores are taken over.
const int kMinKickCycles = 25;
const int kMinTeamKicks = 8;

const char* const kFixtures[] = {"v3.rcg", "v4.rcg", "v5.rcg", "v6.rcg", "v6.rcg.gz", "json.rcg"};

// The stand-in's match of the report's test, coached live, in version 6:
// its counters are the script's kicks.
std::string StandinLog() {
  static std::string log;
  if (!log.empty()) return log;
  E2eMatch match("kick_standin");
  std::string path = TestFilePath("kick_standin.rcg");
  EXPECT_TRUE(match.StartStandin(STANDIN_BIN, {"--cycles", "1200", "--step", "2", "--shot-from", "30", "--pre-kickoff",
                                               "2", "--end-sights", "2", "--log-version", "6", "--log", path}));
  EXPECT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19", "-output_directory", path + ".out"}));
  EXPECT_TRUE(match.WaitBoth(90000));
  log = path;
  return log;
}

void MeasureAll(bool keep_state, double target) {
  printf("| log | kicks left: true / found | kicks right: true / found | kick cycles: counted / found / both |"
         " precision | recall | kicker's team right |\n");
  std::vector<std::string> logs;
  for (const char* name : kFixtures) logs.push_back(std::string(FIXTURES_DIR) + "/logs/" + name);
  logs.push_back(StandinLog());
  for (const std::string& path : logs) {
    std::string name = path.substr(path.rfind('/') + 1);
    Figures f = Measure(path, keep_state);
    printf("| `%s` | %d / %d | %d / %d | %d / %d / %d | %.2f | %.2f | %.2f |\n", name.c_str(), f.kicks[0][0],
           f.kicks[0][1], f.kicks[1][0], f.kicks[1][1], f.counted, f.detected, f.matched, f.Precision(), f.Recall(),
           f.SideRight());
    if (target <= 0) continue;
    // The scores mean something only over enough kicks: every log has at
    // least 27 cycles of kicks, each team 9 kicks.
    EXPECT_GE(f.counted, kMinKickCycles) << name;
    EXPECT_GE(f.detected, kMinKickCycles) << name;
    for (int s = 0; s < 2; s++) EXPECT_GE(f.kicks[s][0], kMinTeamKicks) << name << " side " << s;
    for (int s = 0; s < 2; s++) EXPECT_NEAR(f.kicks[s][1], f.kicks[s][0], 0.1 * f.kicks[s][0]) << name << " side " << s;
    EXPECT_GE(f.Precision(), target) << name;
    EXPECT_GE(f.Recall(), target) << name;
    EXPECT_GE(f.SideRight(), target) << name;
  }
}

// The targets: each team's kicks within a tenth, precision, recall and the
// kicker's team at least 0.95, on every log.
TEST(KickDetection, Version2AsTheServerWritesIt) { MeasureAll(true, 0.95); }

TEST(KickDetection, PositionsAlone) { MeasureAll(false, 0.95); }

}  // namespace
