// Round trip of a game log: the stand-in server plays a short match against
// the coach program and writes it as a game log of either version. Replayed
// into the world model, the log gives back the positions of the global
// sights that the coach received (to the 1/16 m of the format), the
// velocities of the replay, and the referee messages and the coach's
// commands as message records, in the order the stand-in recorded them.
#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/e2e_match.h"
#include "helpers/memory_fixture.h"
#include "session/Memory.h"
#include "replay/logfile.h"
#include "replay/loginput.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

const char kTeam[] = "Vantorella";
const char kOpponent[] = "Rivals";
// A stored position is rounded to 1/16 m; a sight prints a player's
// position with two decimals and the ball's with six significant digits.
const double kPositionTolerance = 1.0 / 32 + 0.005 + 1e-4;

struct Point {
  double x = 0, y = 0;
};

// One global sight as the coach received it.
struct Sight {
  int time = -1;
  Point ball;
  Point player[2][12];  // by side (0 left, 1 right), then uniform number
  double body[2][12] = {};
  bool seen[2][12] = {};
};

// "(see_global T ((g r) 52.5 0) ... ((b) X Y VX VY) ((p "TEAM" N[ goalie])
// X Y VX VY BODY NECK) ...)"
bool ParseSight(const std::string& text, Sight* sight) {
  const char* p = text.c_str();
  if (std::sscanf(p, "(see_global %d", &sight->time) != 1) return false;
  const char* ball = std::strstr(p, "((b) ");
  if (ball == nullptr || std::sscanf(ball, "((b) %lf %lf", &sight->ball.x, &sight->ball.y) != 2) return false;
  for (const char* q = std::strstr(p, "((p \""); q != nullptr; q = std::strstr(q + 1, "((p \"")) {
    char team[20];
    int number = 0, used = 0;
    if (std::sscanf(q, "((p \"%19[^\"]\" %d%n", team, &number, &used) != 2) return false;
    const char* close = std::strchr(q + used, ')');
    double x, y, vx, vy, body;
    if (close == nullptr || std::sscanf(close + 1, "%lf %lf %lf %lf %lf", &x, &y, &vx, &vy, &body) != 5)
      return false;
    int side = std::strcmp(team, kTeam) == 0 ? 0 : std::strcmp(team, kOpponent) == 0 ? 1 : -1;
    if (side < 0 || number < 1 || number > 11) return false;
    sight->player[side][number] = {x, y};
    sight->body[side][number] = body;
    sight->seen[side][number] = true;
  }
  return true;
}

// The global sights in the coach's message log, in the order received.
std::vector<Sight> ReceivedSights(const std::string& message_log) {
  std::vector<Sight> sights;
  for (const std::string& line : ReadLines(message_log)) {
    if (line.compare(0, 12, "(see_global ") != 0) continue;
    Sight sight;
    EXPECT_TRUE(ParseSight(line, &sight)) << line;
    sights.push_back(sight);
  }
  return sights;
}

// A record's TEXT with its \xHH escapes undone, up to its first zero byte
// (the command the stand-in acted on).
std::string Unescaped(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      bytes += (char)std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16);
      i += 3;
    } else {
      bytes += text[i];
    }
  }
  return bytes.substr(0, bytes.find('\0'));
}

// One record that the game log must hold.
struct LogEntry {
  bool frame = false;
  int cycle = 0;     // frame: its time
  std::string mode;  // frame: its play mode, as the stand-in names it
  int board = 0;     // message: 1 referee, 2 a command received
  std::string text;  // message
};

// The log's records as the stand-in's record tells them, in its order: a
// frame per sight sent, a message per referee word, and a message per
// command from the coach (the init request and everything at the session's
// port), as today's server records them.
std::vector<LogEntry> ExpectedLog(const std::vector<RecordLine>& record) {
  std::vector<LogEntry> entries;
  bool connected = false;
  for (const RecordLine& line : record) {
    LogEntry entry;
    Received received;
    if (line.kind == "sight") {
      entry.frame = true;
      entry.cycle = line.cycle;
      entry.mode = line.rest;
    } else if (line.kind == "referee") {
      entry.board = 1;
      entry.text = "(referee " + line.rest + ")";
    } else if (ParseReceived(line, &received) && (received.at == "game" || !connected)) {
      connected = true;
      entry.board = 2;
      entry.text = std::string("Recv ") + kTeam + "_Coach: " + Unescaped(received.text);
    } else {
      continue;
    }
    entries.push_back(entry);
  }
  return entries;
}

int Big16(const std::string& bytes, size_t at) {
  return (unsigned char)bytes[at] << 8 | (unsigned char)bytes[at + 1];
}

// The number of records of a log, walked with the layout that today's
// server writes (a version 2 message length big-endian); 0 when the walk
// does not end exactly at the end of the file.
size_t RecordsInFile(const std::string& bytes, int version) {
  if (version == 1) return bytes.size() % 2052 == 0 ? bytes.size() / 2052 : 0;
  if (bytes.compare(0, 4, std::string("ULG\x02", 4)) != 0) return 0;
  size_t at = 4, records = 0;
  while (at + 2 <= bytes.size()) {
    int mode = Big16(bytes, at);
    if (mode == SHOW_MODE) {
      at += 2 + 316;
    } else if (mode == MSG_MODE && at + 6 <= bytes.size()) {
      at += 6 + Big16(bytes, at + 4);
    } else {
      return 0;
    }
    records++;
  }
  return at == bytes.size() ? records : 0;
}

PlayMode PlayModeNamed(const std::string& name) {
  for (int mode = 0; mode < PM_COUNT; mode++)
    if (name == PlayModeName(mode)) return (PlayMode)mode;
  return PM_No_Mode;
}

// Checks a replayed position against the sight and its velocity against
// the replay's previous position of the object (none: zero).
void ExpectReplayed(const Vector& pos, const Vector& vel, const Point& seen, const Vector* prev,
                    float decay, const std::string& what) {
  EXPECT_NEAR(pos.x, seen.x, kPositionTolerance) << what;
  EXPECT_NEAR(pos.y, seen.y, kPositionTolerance) << what;
  Vector want = prev != nullptr ? (pos - *prev) * decay : Vector();
  EXPECT_FLOAT_EQ(vel.x, want.x) << what;
  EXPECT_FLOAT_EQ(vel.y, want.y) << what;
}

// Replays the log through the program's reader and compares every record
// with the next expected one.
struct Comparison {
  Memory* memory;
  const std::vector<LogEntry>* expected;
  const std::vector<Sight>* sights;
  size_t next, frames;
  Vector prev_ball, prev_player[2][12];
};

bool CompareMessage(void* context, int, int board, const char* text, size_t length) {
  Comparison* c = static_cast<Comparison*>(context);
  EXPECT_LT(c->next, c->expected->size()) << "more records than the stand-in recorded";
  if (c->next >= c->expected->size()) return false;
  const LogEntry& want = (*c->expected)[c->next++];
  std::string where = "record " + std::to_string(c->next);
  EXPECT_FALSE(want.frame) << where << ": expected the frame of cycle " << want.cycle;
  EXPECT_EQ(board, want.board) << where;
  EXPECT_EQ(std::string(text, strnlen(text, length)), want.text) << where;
  return !::testing::Test::HasFailure();
}

bool CompareFrame(void* context, const ReplayFrame& frame) {
  Comparison* c = static_cast<Comparison*>(context);
  Memory* memory = c->memory;
  EXPECT_LT(c->next, c->expected->size()) << "more records than the stand-in recorded";
  if (c->next >= c->expected->size()) return false;
  const LogEntry& want = (*c->expected)[c->next++];
  std::string where = "record " + std::to_string(c->next);
  EXPECT_TRUE(want.frame) << where << ": expected the message " << want.text;
  EXPECT_LT(c->frames, c->sights->size());
  if (!want.frame || c->frames >= c->sights->size()) return false;
  IncorporateFrame(frame, memory);
  const Sight& sight = (*c->sights)[c->frames];
  where += " (frame " + std::to_string(c->frames) + ", cycle " + std::to_string(want.cycle) + ")";
  EXPECT_EQ(sight.time, want.cycle) << where;
  EXPECT_EQ(memory->GetTime(), want.cycle) << where;
  EXPECT_EQ(memory->GetPlayMode(), PlayModeNamed(want.mode)) << where << " " << want.mode;

  BallInfo* ball = memory->GetBall();
  EXPECT_NE(ball, nullptr) << where;
  if (ball == nullptr) return false;
  ExpectReplayed(ball->pos, ball->vel, sight.ball, c->frames > 0 ? &c->prev_ball : nullptr, memory->ball_decay,
                 where + " ball");
  c->prev_ball = ball->pos;
  for (int side = 0; side < 2; side++)
    for (int number = 1; number <= 11; number++) {
      std::string who = where + (side == 0 ? " left " : " right ") + std::to_string(number);
      EXPECT_TRUE(sight.seen[side][number]) << who;
      PlayerInfo* player = memory->GetPlayer(side == 0 ? TS_Left : TS_Right, number);
      EXPECT_NE(player, nullptr) << who;
      if (player == nullptr) return false;
      ExpectReplayed(player->pos, player->vel, sight.player[side][number],
                     c->frames > 0 ? &c->prev_player[side][number] : nullptr, memory->player_decay, who);
      EXPECT_NEAR(player->body_angle, sight.body[side][number], 1.0) << who;
      EXPECT_EQ(player->neck_angle, 0) << who;
      c->prev_player[side][number] = player->pos;
    }
  c->frames++;
  return !::testing::Test::HasFailure();  // the first frame that differs is enough
}

void ReplayAndCompare(const std::string& path, int version, const std::vector<LogEntry>& expected,
                      const std::vector<Sight>& sights) {
  Memory* memory = BuildMemory();
  ASSERT_NE(memory, nullptr);
  static LogInput input;
  ASSERT_TRUE(OpenLogInput(&input, path.c_str()));
  LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
  EXPECT_EQ(format, version == 1 ? LF_V1 : LF_V2);

  static Comparison c;
  c = Comparison();
  c.memory = memory;
  c.expected = &expected;
  c.sights = &sights;
  LogSink sink = {&c, CompareFrame, CompareMessage, nullptr};
  EXPECT_EQ(ReadLogRecords(&input, format, sink), ES_Ok);
  bool at_end = input.at_end && input.length == 0;
  CloseLogInput(&input);
  if (::testing::Test::HasFailure()) return;
  EXPECT_TRUE(at_end) << "the replay stopped before the end of the log";
  EXPECT_EQ(c.next, expected.size()) << "fewer records than the stand-in recorded";
  EXPECT_EQ(c.frames, sights.size());
  EXPECT_STREQ(memory->left_team_name, kTeam);
  EXPECT_STREQ(memory->right_team_name, kOpponent);
}

class E2eLogfile : public ::testing::TestWithParam<int> {};

TEST_P(E2eLogfile, MatchReplaysAsPlayed) {
  int version = GetParam();
  std::string name = "e2e_logfile_v" + std::to_string(version);
  // The coach writes its message log into its working directory.
  std::string dir = TestFilePath(name + ".dir");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::string log_path = dir + "/match.rcg";
  std::string message_log = dir + "/Coach-" + kTeam + ".log";

  E2eMatch match(name);
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, {"--cycles", "200", "--step", "10", "--record-sights", "--log",
                                               log_path, "--log-version", std::to_string(version)}));
  // Protocol 7 brings the player types and with them the coach's
  // change_player_type commands.
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-team_name", kTeam, "-version", "7", "-save_log", "on"}));
  ASSERT_TRUE(match.WaitBoth(60000));
  ASSERT_EQ(match.standin->exit_code(), 0) << ReadFile(match.standin_err_path);
  ASSERT_EQ(match.coach->exit_code(), 0) << ReadFile(match.coach_err_path);

  std::vector<LogEntry> expected = ExpectedLog(ReadRecord(match.record_path));
  std::vector<Sight> sights = ReceivedSights(message_log);
  size_t frames = 0, referee = 0, type_changes = 0;
  for (const LogEntry& entry : expected) {
    frames += entry.frame;
    referee += entry.board == 1;
    type_changes += entry.text.find(": (change_player_type ") != std::string::npos;
  }
  ASSERT_GT(frames, 200u);
  ASSERT_EQ(sights.size(), frames) << "the coach received every sight";
  ASSERT_FALSE(expected[0].frame);
  EXPECT_EQ(expected[0].text, "Recv Vantorella_Coach: (init Vantorella (version 7.00))");
  EXPECT_GT(referee, 2u);
  EXPECT_GE(type_changes, 10u);

  EXPECT_EQ(RecordsInFile(ReadFile(log_path), version), expected.size());
  CaptureStderr();
  ReplayAndCompare(log_path, version, expected, sights);
  EXPECT_EQ(GetCapturedStderr(), "");

  if (!HasFailure()) {
    std::remove(log_path.c_str());
    std::remove(message_log.c_str());
    rmdir(dir.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, E2eLogfile, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "V" + std::to_string(info.param);
                         });

}  // namespace
