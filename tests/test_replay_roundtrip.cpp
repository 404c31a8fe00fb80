// The stand-in writes a short match as a game log of every format, plain
// and gzip-compressed, and records the true frames; the coach's readers
// give the same frames back, within each format's precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "helpers/e2e_match.h"
#include "helpers/memory_fixture.h"
#include "helpers/standin_process.h"
#include "helpers/udp_peer.h"
#include "replay/loginput.h"
#include "replay/logfile.h"

namespace {

// One row per log version: how close each read value must be to the true one, and whether the log
// carries velocities and the player detail.
struct Format {
  const char* version;  // as --log-version takes it
  LogFormat format;
  float position;       // the largest error of a position, a velocity
  float angle;          // of a body direction, degrees
  bool velocities, detail;  // the log has velocities; types, states, stamina, kicks
};

// Combined with plain and gzip at the end of this file, these seven rows make fourteen cases;
// versions 1 and 2 get the coarse 1/32 position tolerance and half a degree.
const Format kFormats[] = {
    {"1", LF_V1, 1.0f / 32 + 1e-4f, 0.5f, false, false},
    {"2", LF_V2, 1.0f / 32 + 1e-4f, 0.5f, false, false},
    {"3", LF_V3, 1e-4f, 1e-3f, true, true},
    {"4", LF_V4, 1e-4f, 1e-3f, true, true},
    {"5", LF_V5, 1e-4f, 1e-3f, true, true},
    {"6", LF_V6, 1e-4f, 1e-3f, true, true},
    {"json", LF_Json, 1e-4f, 1e-3f, true, true},
};

// Google Test finds this overload for a parameter, so failures name the version rather than
// dumping the struct's bytes.
void PrintTo(const Format& f, std::ostream* os) { *os << "version " << f.version; }

// A frame line of the stand-in's record: MODE BX BY BVX BVY, then for each
// player SIDE NUMBER TYPE STATE X Y VX VY BODY NECK STAMINA KICKS.
struct TruePlayer {
  TeamSide side;
  int number, type;
  unsigned state;
  float x, y, vx, vy, body, neck, stamina;
  int kicks;
};
struct TrueFrame {
  int cycle, mode;
  float bx, by, bvx, bvy;
  std::vector<TruePlayer> players;
};

// Lines of other kinds, or whose word count is not 5 plus a multiple of 12, are skipped; a frame
// with two players has 5 + 24 = 29 words.
std::vector<TrueFrame> TrueFrames(const std::vector<RecordLine>& record) {
  std::vector<TrueFrame> frames;
  for (const RecordLine& line : record) {
    if (line.kind != "frame" || line.words.size() < 5 || (line.words.size() - 5) % 12 != 0) continue;
    const std::vector<std::string>& w = line.words;
    TrueFrame f;
    f.cycle = line.cycle;
    f.mode = std::atoi(w[0].c_str());
    f.bx = std::stof(w[1]);
    f.by = std::stof(w[2]);
    f.bvx = std::stof(w[3]);
    f.bvy = std::stof(w[4]);
    for (size_t i = 5; i + 12 <= w.size(); i += 12) {
      TruePlayer p;
      // Any side word other than "l" counts as the right side.
      p.side = w[i] == "l" ? TS_Left : TS_Right;
      p.number = std::atoi(w[i + 1].c_str());
      p.type = std::atoi(w[i + 2].c_str());
      // Read as a long and cast to unsigned, so state bits above the low 16 survive for the
      // version 3 comparison below.
      p.state = (unsigned)std::atol(w[i + 3].c_str());
      p.x = std::stof(w[i + 4]);
      p.y = std::stof(w[i + 5]);
      p.vx = std::stof(w[i + 6]);
      p.vy = std::stof(w[i + 7]);
      p.body = std::stof(w[i + 8]);
      p.neck = std::stof(w[i + 9]);
      p.stamina = std::stof(w[i + 10]);
      p.kicks = std::atoi(w[i + 11].c_str());
      f.players.push_back(p);
    }
    frames.push_back(f);
  }
  return frames;
}

// The context is the test's frame vector; each frame is copied in, and the result is true every
// time.
bool KeepFrame(void* context, const ReplayFrame& frame) {
  static_cast<std::vector<ReplayFrame>*>(context)->push_back(frame);
  return true;
}
// Messages are not checked, so each one is accepted and dropped.
bool NoMessage(void*, int, int, const char*, size_t) {
  return true;
}

// Shared by every case; each case opens it and closes it again.
LogInput input;

// The difference of two directions in degrees, folded into 0..180.
float AngleError(float a, float b) {
  // Example: 350 and 10 give 340, which is over 180, so the error is 20.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

class RoundTrip : public testing::TestWithParam<std::tuple<Format, bool>> {};

TEST_P(RoundTrip, ReplayGivesTheStandinsFrames) {
  const Format& f = std::get<0>(GetParam());
  bool gzip = std::get<1>(GetParam());
  // Each case gets its own files, for example roundtrip_3_gz.rcg and roundtrip_3_gz.txt.
  std::string name = std::string("roundtrip_") + f.version + (gzip ? "_gz" : "");
  std::string log = TestFilePath(name + ".rcg"), record = TestFilePath(name + ".txt");
  std::vector<std::string> options = {"--cycles", "40", "--step", "2", "--pre-kickoff", "0", "--end-sights", "1",
                                      "--log-version", f.version, "--log", log, "--record", record,
                                      "--record-frames", "--todays-words"};
  if (gzip) options.push_back("--log-gzip");
  {
    StandinProcess server(STANDIN_BIN, options);
    ASSERT_GT(server.port(), 0);
    UdpPeer coach;
    coach.SendTo(server.port(), Datagram("(init Vantorella (version 19))"));
    ASSERT_EQ(server.Wait(30000), 0);
  }
  std::vector<TrueFrame> truth = TrueFrames(ReadRecord(record));
  // More than 40 frames must be recorded, or the comparison below would prove little.
  ASSERT_GT(truth.size(), 40u);

  ASSERT_NE(BuildMemory({"-analyze_log", "on"}), nullptr);
  static std::vector<ReplayFrame> frames;
  // The vector is static, so it must be emptied for each case.
  frames.clear();
  ASSERT_TRUE(OpenLogInput(&input, log.c_str()));
  EXPECT_EQ(input.gzip, gzip);
  // The format is guessed from the first bytes of the (possibly decompressed) data and must match
  // the version that was asked for.
  LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
  EXPECT_EQ(format, f.format);
  LogSink sink = {&frames, KeepFrame, NoMessage, nullptr};
  // Stderr is captured so that a "COACH ERROR" line fails the case even when the read returns
  // ES_Ok.
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReadLogRecords(&input, format, sink), ES_Ok);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("COACH ERROR"), std::string::npos) << err;
  CloseLogInput(&input);

  // Frames are paired by index, so the counts must agree first.
  ASSERT_EQ(frames.size(), truth.size());
  for (size_t i = 0; i < truth.size(); i++) {
    const TrueFrame& t = truth[i];
    ReplayFrame& r = frames[i];
    SCOPED_TRACE("frame " + std::to_string(i) + " at cycle " + std::to_string(t.cycle));
    EXPECT_EQ(r.time, t.cycle);
    EXPECT_EQ(r.play_mode, t.mode);
    EXPECT_NEAR(r.ball_pos.x, t.bx, f.position);
    EXPECT_NEAR(r.ball_pos.y, t.by, f.position);
    if (f.velocities) {
      EXPECT_NEAR(r.ball_vel.x, t.bvx, f.position);
      EXPECT_NEAR(r.ball_vel.y, t.bvy, f.position);
    }
    int present = 0;
    for (const ReplayPlayer& p : r.players) present += p.present;
    // Counting present slots catches players that the reader invented.
    EXPECT_EQ(present, (int)t.players.size());
    for (const TruePlayer& p : t.players) {
      ReplayPlayer* q = ReplaySlot(&r, p.side, p.number);
      ASSERT_TRUE(q != nullptr && q->present) << p.side << " " << p.number;
      EXPECT_NEAR(q->pos.x, p.x, f.position);
      EXPECT_NEAR(q->pos.y, p.y, f.position);
      EXPECT_LE(AngleError(q->body, p.body), f.angle);
      // Versions 1 and 2 carry no velocities, neck, type, state, stamina or kicks, so only
      // position and body are checked for them.
      if (!f.detail) continue;
      EXPECT_NEAR(q->vel.x, p.vx, f.position);
      EXPECT_NEAR(q->vel.y, p.vy, f.position);
      EXPECT_LE(AngleError(q->neck, p.neck), f.angle);
      EXPECT_EQ(q->type, p.type);
      // Version 3 keeps 16 bits of the state: the cards are lost.
      EXPECT_EQ(q->state, f.format == LF_V3 ? (p.state & 0xffff) : p.state);
      EXPECT_NEAR(q->stamina, p.stamina, 0.01f);
      EXPECT_EQ(q->counters[LC_Kick], p.kicks);
    }
  }
}

// Cases are named from the version and compression, for example V3Gzip or VjsonPlain.
INSTANTIATE_TEST_SUITE_P(EveryFormat, RoundTrip, testing::Combine(testing::ValuesIn(kFormats), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Format, bool>>& info) {
                           std::string name = std::string("V") + std::get<0>(info.param).version;
                           return name + (std::get<1>(info.param) ? "Gzip" : "Plain");
                         });

}  // namespace
