// Real game logs of today's server in every format (tests/fixtures/logs),
// read to their end: the frames, the teams and score, the final result
// and a frame checked against the file's own numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "helpers/memory_fixture.h"
#include "replay/loginput.h"
#include "replay/logfile.h"

namespace {

// What a reader handed over.
struct Read {
  // Counts every frame the reader hands over, in order.
  int frames = 0;
  // Overwritten on each frame, so once the read ends it holds the final frame, with its names and
  // scores.
  ReplayFrame last;
  ReplayFrame at50;
  // Set by the first frame of time 50, so any later frame with that time leaves at50 as it was.
  bool have50 = false;
  // A mode is added only when it differs from the one before, so it can appear again later: the
  // v6.rcg.gz row expects PM_Play_On twice.
  std::vector<int> modes;  // each mode as it first comes
  // Holds the latest message that begins with "(result "; any earlier one is overwritten.
  std::string result;
  int messages = 0;
};

// Counts the frame, keeps a copy as the latest and, at time 50, the first such copy; it returns
// true after every frame.
bool TakeFrame(void* context, const ReplayFrame& frame) {
  Read* read = static_cast<Read*>(context);
  read->frames++;
  read->last = frame;
  if (frame.time == 50 && !read->have50) {
    read->at50 = frame;
    read->have50 = true;
  }
  // Collapses runs of one mode: play_on, play_on, kick_in gives two entries.
  if (read->modes.empty() || read->modes.back() != frame.play_mode) read->modes.push_back(frame.play_mode);
  return true;
}

// The log's parameters go to the coach, as in a replay.
bool TakeParams(void*, const ParamValues& values) {
  // Puts the log's parameters into Mem, where the first test checks ball_decay, half_time and
  // num_player_types.
  ApplyParams(values, Mem);
  return true;
}

bool TakeMessage(void* context, int, int, const char* text, size_t length) {
  Read* read = static_cast<Read*>(context);
  read->messages++;
  // The text comes with its length, so the string is built from both rather than read to a
  // terminator.
  std::string message(text, length);
  // The first 8 characters must equal the prefix; a shorter message compares unequal.
  if (message.compare(0, 8, "(result ") == 0) read->result = message;
  return true;
}

LogInput input;  // large: not on the stack

// Reads the fixture as the replay does: detected, then read whole.
int ReadFixture(const std::string& name, LogFormat* format, Read* read) {
  // -1 when the file cannot be opened; callers compare against ES_Ok, so a missing fixture fails
  // the expectation.
  if (!OpenLogInput(&input, (std::string(FIXTURES_DIR) + "/logs/" + name).c_str())) return -1;
  *format = DetectLogFormat(input.data, FillLog(&input, 16));
  // Context first, then the frame, message and parameter callbacks, in the order LogSink takes
  // them.
  LogSink sink = {read, TakeFrame, TakeMessage, TakeParams};
  int status = ReadLogRecords(&input, *format, sink);
  // Closed whatever status the read returned, since input is reused by the next fixture.
  CloseLogInput(&input);
  return status;
}

struct Point {
  float x, y;
};

struct Fixture {
  const char* file;
  LogFormat format;
  int frames;
  const char* left;
  const char* right;
  int score[2];
  const char* result;
  // The tolerance for each coordinate in this row: 1/16 for v2.rcg, 1/65536 for v3.rcg and 1e-4
  // for the rest.
  float precision;
  Point ball, left2, right5;  // at the first frame of time 50
  // Compared as a prefix of Read::modes; more mode changes may follow.
  std::vector<int> first_modes;
};

// The compressed file is expected to detect as LF_V6, the same as the plain v6 log.
const Fixture kFixtures[] = {
    {"v2.rcg", LF_V2, 1299, "Rivals", "Vantorella", {0, 2}, "(result 202612161005 Rivals_0-vs-Vantorella_2)",
     1.0f / 16, {20.75f, -31.375f}, {-12.0625f, -19.9375f}, {20.125f, -30.875f}, {PM_Kick_Off_Left}},
    {"v3.rcg", LF_V3, 329, "Vantorella", "Rivals", {0, 0}, "(result 202612161552 Vantorella_0-vs-Rivals_0)",
     1.0f / 65536, {-20.21138f, 10.403976f}, {-28.434341f, -13.395905f}, {19.254333f, -18.348541f},
     {PM_Kick_Off_Left, PM_Play_On, PM_Free_Kick_Fault_Left, PM_Free_Kick_Right}},
    {"v4.rcg", LF_V4, 359, "Vantorella", "Rivals", {0, 0}, "(result 202612161551 Vantorella_0-vs-Rivals_0)",
     1e-4f, {-3.9751f, -14.3784f}, {-21.6798f, -19.961f}, {19.8855f, -20.3462f},
     {PM_Kick_Off_Left, PM_Play_On, PM_Free_Kick_Fault_Left}},
    {"v5.rcg", LF_V5, 299, "Vantorella", "Rivals", {0, 0}, "(result 202612161550 Vantorella_0-vs-Rivals_0)",
     1e-4f, {2.1456f, -26.9093f}, {-14.4991f, -22.0017f}, {16.5193f, -24.3583f},
     {PM_Kick_Off_Left, PM_Play_On, PM_Kick_In_Right}},
    {"v6.rcg", LF_V6, 410, "Vantorella", "Rivals", {1, 0}, "(result 202612161550 Vantorella_1-vs-Rivals_0)",
     1e-4f, {-6.406f, -15.0101f}, {-22.9194f, -18.4307f}, {16.361f, -15.7125f},
     {PM_Kick_Off_Left, PM_Play_On, PM_Free_Kick_Fault_Left}},
    {"v6.rcg.gz", LF_V6, 299, "Vantorella", "Rivals", {0, 0}, "(result 202612161554 Vantorella_0-vs-Rivals_0)",
     1e-4f, {-9.9387f, -30.424f}, {-18.4304f, -25.4775f}, {15.4005f, -23.3289f},
     {PM_Kick_Off_Left, PM_Play_On, PM_Kick_In_Left, PM_Play_On}},
    {"json.rcg", LF_Json, 359, "Vantorella", "Rivals", {0, 0}, "(result 202612161553 Vantorella_0-vs-Rivals_0)",
     1e-4f, {18.6553f, -4.869f}, {-16.01f, -20.2325f}, {25.3155f, -15.5674f},
     {PM_Kick_Off_Left, PM_Play_On, PM_Free_Kick_Fault_Left}},
};

// x and y are checked separately, each within precision.
void ExpectNear(Vector got, Point want, float precision, const char* what) {
  EXPECT_NEAR(got.x, want.x, precision) << what;
  EXPECT_NEAR(got.y, want.y, precision) << what;
}

TEST(ReplayFormats, EveryFixtureReadsToItsEnd) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    ASSERT_NE(BuildMemory({"-analyze_log", "on"}), nullptr);
    LogFormat format;
    // Static like input; assigning a fresh Read on each pass clears everything left by the
    // previous fixture.
    static Read read;
    read = Read();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadFixture(f.file, &format, &read), ES_Ok);
    std::string err = testing::internal::GetCapturedStderr();
    // Any report on stderr fails the fixture, so a whole log must read without one.
    EXPECT_EQ(err.find("COACH ERROR"), std::string::npos) << err;
    EXPECT_EQ(format, f.format);
    EXPECT_EQ(read.frames, f.frames);
    EXPECT_STREQ(read.last.names[0], f.left);
    EXPECT_STREQ(read.last.names[1], f.right);
    EXPECT_EQ(read.last.scores[0], f.score[0]);
    EXPECT_EQ(read.last.scores[1], f.score[1]);
    EXPECT_EQ(read.result, f.result);
    // Stops this fixture before an unset at50 is compared.
    ASSERT_TRUE(read.have50);
    ExpectNear(read.at50.ball_pos, f.ball, f.precision, "ball");
    ReplayFrame& at50 = read.at50;
    // Pointers into the copy at50, not into the reader's own frames.
    ReplayPlayer* left2 = ReplaySlot(&at50, TS_Left, 2);
    ReplayPlayer* right5 = ReplaySlot(&at50, TS_Right, 5);
    ASSERT_TRUE(left2->present && right5->present);
    ExpectNear(left2->pos, f.left2, f.precision, "left 2");
    ExpectNear(right5->pos, f.right5, f.precision, "right 5");
    // Checked first so that read.modes[i] stays in bounds in the loop.
    ASSERT_GE(read.modes.size(), f.first_modes.size());
    for (size_t i = 0; i < f.first_modes.size(); i++) EXPECT_EQ(read.modes[i], f.first_modes[i]) << i;
    // The header's parameters are the game's.
    if (f.format != LF_V2) {
      // These values reach Mem only through TakeParams; the v2.rcg row is not checked for them.
      EXPECT_FLOAT_EQ(Mem->ball_decay, 0.94f);
      EXPECT_EQ(Mem->half_time, 150);
      EXPECT_EQ(Mem->num_player_types, 18);
    }
  }
}

// What the formats of version 3 and later tell of a player beyond his place.
TEST(ReplayFormats, PlayersStateTypeStaminaAndCounters) {
  // counters is how many of the LOG_COUNTERS the goalie has told, for example 8 in v3.rcg and 12
  // in v6.rcg; capacity says whether his capacity is above zero.
  const struct {
    const char* file;
    bool capacity;
    int counters;
  } cases[] = {{"v3.rcg", false, 8}, {"v4.rcg", false, 11}, {"v5.rcg", true, 11}, {"v6.rcg", true, 12},
               {"json.rcg", true, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_NE(BuildMemory({"-analyze_log", "on"}), nullptr);
    LogFormat format;
    static Read read;
    read = Read();
    testing::internal::CaptureStderr();
    ReadFixture(c.file, &format, &read);
    // Stderr is captured and thrown away; this test looks only at the players' fields and ignores
    // the status.
    testing::internal::GetCapturedStderr();
    ReplayPlayer* goalie = ReplaySlot(&read.last, TS_Left, 1);
    ASSERT_TRUE(goalie->present);
    EXPECT_TRUE(goalie->state & LOG_STATE_GOALIE);
    EXPECT_GE(goalie->type, 0);
    EXPECT_GT(goalie->stamina, 0);
    EXPECT_GT(goalie->effort, 0);
    EXPECT_GT(goalie->recovery, 0);
    EXPECT_EQ(goalie->capacity > 0, c.capacity);
    int told = 0;
    // A negative counter counts as not told; each true comparison adds one.
    for (int k = 0; k < LOG_COUNTERS; k++) told += goalie->counters[k] >= 0;
    EXPECT_EQ(told, c.counters);
    // Somebody kicked during the game.
    int kicks = 0;
    // Absent players add nothing, so whatever their counters hold is ignored.
    for (const ReplayPlayer& p : read.last.players) kicks += p.present ? p.counters[LC_Kick] : 0;
    EXPECT_GT(kicks, 10);
  }
}

}  // namespace
