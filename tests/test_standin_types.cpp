// The stand-in's players move as their types allow, and the types that the
// inference finds from its frames are the true ones: a match of the real
// coach against the stand-in, read from the stand-in's record of the true
// frames (nine significant digits).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "coach/typeinference.h"
#include "helpers/e2e_match.h"
#include "helpers/process.h"

namespace {

const int kPlayOn = 3;  // the server's number of play_on

struct TruePlayer {
  bool on = false;
  int type = 0;
  unsigned state = 0;
  double x = 0, y = 0, vx = 0, vy = 0;
};

struct TrueFrame {
  int cycle = 0;
  int mode = 0;
  double bx = 0, by = 0, bvx = 0, bvy = 0;
  TruePlayer p[2][TI_TEAM];
};

// "frame MS CYCLE MODE BX BY BVX BVY [SIDE NUMBER TYPE STATE X Y VX VY BODY NECK STAMINA KICKS]..."
std::vector<TrueFrame> Frames(const std::vector<RecordLine>& record) {
  std::vector<TrueFrame> frames;
  for (const RecordLine& line : record) {
    if (line.kind != "frame") continue;
    TrueFrame f;
    f.cycle = line.cycle;
    std::istringstream in(line.rest);
    in >> f.mode >> f.bx >> f.by >> f.bvx >> f.bvy;
    std::string side;
    int number;
    TruePlayer p;
    double body, neck, stamina, kicks;
    while (in >> side >> number >> p.type >> p.state >> p.x >> p.y >> p.vx >> p.vy >> body >> neck >> stamina >> kicks) {
      if (number < 1 || number > TI_TEAM) continue;
      p.on = true;
      f.p[side == "l" ? 0 : 1][number - 1] = p;
    }
    frames.push_back(f);
  }
  return frames;
}

// The stand-in's types (the values of its params.h, which are those the
// coach is sent): read back from the coach's own message log would do
// too, but the record's frames carry the type ids only.
struct Types {
  TiType t[TI_MAX_TYPES];
  int n = 0;
};

Types ReadTypes(const std::string& message_log) {
  Types types;
  for (const std::string& line : ReadLines(message_log)) {
    if (line.compare(0, 13, "(player_type ") != 0) continue;
    auto value = [&](const char* name) {
      std::string key = std::string("(") + name + " ";
      size_t at = line.find(key);
      return at == std::string::npos ? 0.0 : std::atof(line.c_str() + at + key.size());
    };
    int id = (int)value("id");
    if (id < 0 || id >= TI_MAX_TYPES) continue;
    TiType& t = types.t[id];
    t.player_speed_max = value("player_speed_max");
    t.player_decay = value("player_decay");
    t.dash_power_rate = value("dash_power_rate");
    t.effort_max = value("effort_max");
    t.effort_min = value("effort_min");
    t.kickable_margin = value("kickable_margin");
    t.player_size = value("player_size");
    types.n = std::max(types.n, id + 1);
  }
  return types;
}

class StandinTypes : public ::testing::Test {
protected:
  void SetUp() override {
    std::string dir = TestFilePath("standin_types.dir");
    mkdir(dir.c_str(), 0755);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    match_.reset(new E2eMatch("standin_types"));
    ASSERT_TRUE(match_->StartStandin(STANDIN_BIN, {"--cycles", "1200", "--step", "2", "--seed", "5",
                                                   "--todays-words", "--log", dir + "/match.rcg",
                                                   "--log-version", "6", "--record-frames"}));
    ASSERT_TRUE(match_->StartCoach(COACH_BIN, {"-team_name", "Vantorella", "-version", "19", "-save_log", "on"}));
    ASSERT_TRUE(match_->WaitBoth(90000));
    ASSERT_EQ(match_->standin->exit_code(), 0);
    frames_ = Frames(ReadRecord(match_->record_path));
    types_ = ReadTypes(dir + "/Coach-Vantorella.log");
    ASSERT_GT(frames_.size(), 1200u);
    ASSERT_EQ(types_.n, 18);
  }
  std::unique_ptr<E2eMatch> match_;
  std::vector<TrueFrame> frames_;
  Types types_;
};

TEST_F(StandinTypes, PlayersMoveAsTheirTypesAllow) {
  int steps = 0, kicks = 0;
  for (size_t k = 1; k < frames_.size(); k++) {
    const TrueFrame& a = frames_[k - 1];
    const TrueFrame& b = frames_[k];
    if (a.mode != kPlayOn || b.mode != kPlayOn || b.cycle != a.cycle + 1) continue;
    for (int s = 0; s < 2; s++)
      for (int i = 0; i < TI_TEAM; i++) {
        const TruePlayer& p = a.p[s][i];
        const TruePlayer& q = b.p[s][i];
        if (!p.on || !q.on || p.type != q.type) continue;
        const TiType& t = types_.t[q.type];
        double dx = q.x - p.x, dy = q.y - p.y, d = std::hypot(dx, dy);
        // The velocity shown is the decay times the step.
        EXPECT_NEAR(q.vx, t.player_decay * dx, 1e-6 + 1e-5 * std::fabs(dx)) << "cycle " << b.cycle;
        EXPECT_NEAR(q.vy, t.player_decay * dy, 1e-6 + 1e-5 * std::fabs(dy)) << "cycle " << b.cycle;
        // The step is a dash of at most the type's from the velocity
        // before, with a noise of at most a tenth of it, and no longer than
        // the type's top speed with that noise.
        double r = 0.1, qq = 1 - r * r;
        double gap = std::hypot(dx / qq - p.vx, dy / qq - p.vy) - r * d / qq;
        EXPECT_LE(gap, t.dash_power_rate * t.effort_max * 100 + 1e-5) << "cycle " << b.cycle;
        EXPECT_LE(d, t.player_speed_max * (1 + r) + 1e-6) << "cycle " << b.cycle;
        steps++;
        // A kick takes the ball within the type's kickable area.
        if (q.state & 0x2) {
          double reach = t.player_size + 0.085 + t.kickable_margin;
          EXPECT_LE(std::hypot(a.bx - p.x, a.by - p.y), reach + 1e-6) << "cycle " << b.cycle;
          kicks++;
        }
      }
  }
  EXPECT_GT(steps, 10000);
  EXPECT_GT(kicks, 20);
}

TEST_F(StandinTypes, TypesFoundFromTheFramesAreTrue) {
  TypeInference ti;
  ti.Setup(TiServer(), types_.t, types_.n, TiPrecision::Sight());
  const TrueFrame* last = nullptr;
  int claims = 0;
  double path[2][TI_TEAM] = {};
  for (const TrueFrame& f : frames_) {
    TiFrame t;
    t.cycle = f.cycle;
    t.in_play = f.mode == kPlayOn;
    t.ball_known = true;
    t.ball_pos = Vector((float)f.bx, (float)f.by);
    t.ball_vel = Vector((float)f.bvx, (float)f.bvy);
    for (int s = 0; s < 2; s++)
      for (int i = 0; i < TI_TEAM; i++) {
        const TruePlayer& p = f.p[s][i];
        TiPlayer& q = t.player[s][i];
        q.present = p.on;
        q.pos = Vector((float)p.x, (float)p.y);
        q.vel = Vector((float)p.vx, (float)p.vy);
        q.flags = (p.state & 0x2) ? TI_KICK : 0;
        if (last && last->p[s][i].on && last->p[s][i].type != p.type) ti.Reopen(s ? TS_Right : TS_Left, i + 1);
        if (last && t.in_play && last->p[s][i].on && p.on)
          path[s][i] += std::hypot(p.x - last->p[s][i].x, p.y - last->p[s][i].y);
      }
    ti.Observe(t);
    TeamSide side;
    int unum, type;
    while (ti.TakeNewClaim(&side, &unum, &type)) {
      claims++;
      EXPECT_EQ(type, f.p[side][unum - 1].type) << "cycle " << f.cycle << " player " << unum;
    }
    last = &f;
  }
  int moved = 0, found = 0;
  for (int s = 0; s < 2; s++)
    for (int i = 1; i < TI_TEAM; i++) {
      if (path[s][i] < 5) continue;
      moved++;
      found += ti.Claim(s ? TS_Right : TS_Left, i + 1) >= 0;
    }
  EXPECT_GE(found * 10, moved * 8) << found << " of " << moved;
  EXPECT_GE(claims, 20);
}

}  // namespace
