// The live coach's kicks from the sights' "k" marks (protocol 13 and
// later), scored against the server's kick counters: on every real log,
// whose frames are sent to the coach as the sights the server writes (a
// "k" for each player whose state shows a kick, whether it took the ball or
// not), and on a match against the stand-in, whose log counts the kicks
// that its sights mark.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <dirent.h>

#include <cstdio>
#include <string>
#include <vector>

#include "helpers/e2e_match.h"
#include "helpers/memory_fixture.h"
#include "helpers/udp_peer.h"
#include "replay/loginput.h"
#include "replay/logfile.h"
#include "session/netif.h"
#include "session/session.h"

namespace {

// Kicks of players, one per player and cycle: those the log counted, those
// the coach took, those of both.
struct Score {
  long counted = 0, taken = 0, both = 0;
  double Precision() const { return taken ? (double)both / taken : 1; }
  double Recall() const { return counted ? (double)both / counted : 1; }
};

// The server's sight of a frame, as protocol 13 and later write it.
std::string SightOf(const ReplayFrame& f) {
  char part[256];
  snprintf(part, sizeof part, "(see_global %d ((g r) 52.5 0) ((g l) -52.5 0) ((b) %.6g %.6g %.6g %.6g)", f.time,
           f.ball_pos.x, f.ball_pos.y, f.ball_vel.x, f.ball_vel.y);
  std::string text = part;
  for (const ReplayPlayer& p : f.players) {
    if (!p.present) continue;
    const char* mark = (p.state & LOG_STATE_TACKLE) ? " t" : (p.state & LOG_STATE_KICK) ? " k" : "";
    snprintf(part, sizeof part, " ((p \"%s\" %d%s) %.6g %.6g %.6g %.6g %.0f %.0f%s)", f.names[p.side], p.number,
             (p.state & LOG_STATE_GOALIE) ? " goalie" : "", p.pos.x, p.pos.y, p.vel.x, p.vel.y, p.body, p.neck, mark);
    text += part;
  }
  return text + ")";
}

struct LiveReplay {
  UdpPeer* server;
  int last[LOG_PLAYERS];
  int mode;  // of the frame before
  Score score;
};

bool LiveFrame(void* context, const ReplayFrame& frame) {
  LiveReplay* r = static_cast<LiveReplay*>(context);
  // The referee's word of a new mode comes before the sight, as the coach
  // hears it.
  static char buffer[RECV_BUFSIZE];
  if (frame.play_mode != r->mode) {
    snprintf(buffer, sizeof buffer, "(hear %d referee %s)", frame.time, PlayModeName(frame.play_mode));
    handle_datagram(buffer);
  }
  r->mode = frame.play_mode;
  snprintf(buffer, sizeof buffer, "%s", SightOf(frame).c_str());
  EXPECT_EQ(handle_datagram(buffer), ST_Sight);
  r->server->ReceiveAllSentBy(&sock);
  for (int i = 0; i < LOG_PLAYERS; i++) {
    const ReplayPlayer& p = frame.players[i];
    if (!p.present) continue;
    int grew = r->last[i] >= 0 ? p.counters[LC_Kick] - r->last[i] : 0;
    r->last[i] = p.counters[LC_Kick];
    bool counted = grew > 0, taken = Mem->analysis.frame_kicks[p.side][p.number] > 0;
    r->score.counted += counted;
    r->score.taken += taken;
    r->score.both += counted && taken;
  }
  return true;
}
bool NoMessage(void*, int, int, const char*, size_t) { return true; }

LogInput input;  // large: not on the stack

TEST(KickMarks, LiveSightsOfEveryRealLog) {
  for (const char* name : {"v3.rcg", "v4.rcg", "v5.rcg", "v6.rcg", "v6.rcg.gz", "json.rcg", "formations.rcg.gz"}) {
    SCOPED_TRACE(name);
    UdpPeer server;
    ASSERT_NE(nullptr, BuildMemory({"-version", "19", "-team_name", "Vantorella"}));
    sock = init_connection("127.0.0.1", server.port());
    ASSERT_GE(sock.socket_fd, 0);
    LiveReplay replay = {&server, {}, -1, {}};
    for (int& k : replay.last) k = -1;
    std::string path = std::string(FIXTURES_DIR) + "/logs/" + name;
    ASSERT_TRUE(OpenLogInput(&input, path.c_str()));
    LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
    testing::internal::CaptureStderr();
    ReadLogRecords(&input, format, {&replay, LiveFrame, NoMessage, nullptr});
    testing::internal::GetCapturedStderr();
    CloseLogInput(&input);
    close_connection(&sock);
    printf("%s: %ld kicks counted, %ld taken, %ld both\n", name, replay.score.counted, replay.score.taken,
           replay.score.both);
    // Each log has failed kicks marked ("k" with the fault bit) or none.
    EXPECT_GT(replay.score.counted, 30);
    EXPECT_GE(replay.score.Precision(), 0.99);
    EXPECT_GE(replay.score.Recall(), 0.99);
    EXPECT_TRUE(Mem->analysis.kick_marks);
  }
}

// Each player's last kick counter in a log.
struct Counters {
  int kicks[2][12] = {};
};
bool LastCounters(void* context, const ReplayFrame& frame) {
  Counters* c = static_cast<Counters*>(context);
  for (const ReplayPlayer& p : frame.players)
    if (p.present && p.number >= 1 && p.number < 12 && p.counters[LC_Kick] >= 0)
      c->kicks[p.side][p.number] = p.counters[LC_Kick];
  return true;
}

// The live report's kicks of each player.
bool ReportKicks(const std::string& folder, int kicks[2][12]) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  std::string json;
  for (dirent* e; (e = readdir(dir)) != nullptr;) {
    std::string file = e->d_name;
    if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0) json = folder + "/" + file;
  }
  closedir(dir);
  simdjson::dom::parser parser;
  simdjson::dom::element report;
  if (json.empty() || parser.load(json).get(report) != simdjson::SUCCESS) return false;
  std::string_view from;
  EXPECT_EQ(report["kicks_from"].get(from), simdjson::SUCCESS);
  EXPECT_EQ(from, "marks");
  for (int s = 0; s < 2; s++)
    for (simdjson::dom::element p : report["players"][s == 0 ? "left" : "right"].get_array()) {
      int64_t number = 0, count = 0;
      if (p["number"].get(number) || p["kicks"].get(count) || number < 1 || number >= 12) return false;
      kicks[s][number] = (int)count;
    }
  return true;
}

// The live coach against the stand-in: each player's kicks in its report
// against the stand-in's log.
TEST(KickMarks, LiveAgainstTheStandin) {
  E2eMatch match("kick_marks_standin");
  std::string log = TestFilePath("kick_marks_standin.rcg"), folder = log + ".out";
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, {"--cycles", "1200", "--step", "2", "--shot-from", "30",
                                                "--pre-kickoff", "2", "--end-sights", "2", "--log-version", "6",
                                                "--log", log}));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19", "-output_directory", folder}));
  ASSERT_TRUE(match.WaitBoth(90000));
  Counters truth;
  ASSERT_TRUE(OpenLogInput(&input, log.c_str()));
  LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
  ReadLogRecords(&input, format, {&truth, LastCounters, NoMessage, nullptr});
  CloseLogInput(&input);
  int live[2][12] = {};
  ASSERT_TRUE(ReportKicks(folder, live));
  Score score;
  for (int s = 0; s < 2; s++)
    for (int n = 1; n < 12; n++) {
      score.counted += truth.kicks[s][n];
      score.taken += live[s][n];
      score.both += std::min(truth.kicks[s][n], live[s][n]);
    }
  printf("stand-in: %ld kicks counted, %ld taken, %ld of them by the same players\n", score.counted, score.taken,
         score.both);
  EXPECT_GT(score.counted, 100);
  EXPECT_GE(score.Precision(), 0.99);
  EXPECT_GE(score.Recall(), 0.99);
}

}  // namespace
