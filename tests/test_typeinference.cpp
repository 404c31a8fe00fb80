// The type inference on small made-up sequences of sights: which prove a
// type, which prove nothing, at which cycle a claim comes.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>

#include "coach/typeinference.h"

namespace {

// Four types that differ in one thing at a time from the first: decay,
// dash, kickable margin, top speed.
TiType Type(double decay, double dash_rate, double margin, double speed_max) {
  TiType t;
  t.player_decay = decay;
  t.dash_power_rate = dash_rate;
  t.effort_max = 1.0;
  t.kickable_margin = margin;
  t.player_speed_max = speed_max;
  return t;
}

const TiType kTypes[4] = {
    Type(0.4, 0.006, 0.7, 1.05),  // 0: the default (dash 0.6, kickable area 1.085)
    Type(0.5, 0.006, 0.7, 1.05),  // 1: decays less
    Type(0.4, 0.004, 0.8, 1.05),  // 2: dashes less (0.4), reaches further (1.185)
    Type(0.4, 0.006, 0.6, 0.8),   // 3: slower at the top, reaches less (0.985)
};

const uint32_t kAll = 0xf;

// A player's motion as the server makes it: the velocity shown is the
// type's decay times the step's displacement.
struct Walker {
  double decay;
  double x, y, vx, vy;
  void step(double wx, double wy) {
    x += wx;
    y += wy;
    vx = decay * wx;
    vy = decay * wy;
  }
};

struct Script {
  TypeInference ti;
  TiFrame f;
  explicit Script(const TiPrecision& p = TiPrecision::Sight(), int pt_max = 1) {
    TiServer s;
    s.pt_max = pt_max;
    ti.Setup(s, kTypes, 4, p);
    f.in_play = true;
    f.ball_known = true;
    f.ball_pos = Vector(0, 30);  // far from everybody
  }
  void put(int side, int unum, const Walker& w, unsigned flags = 0) {
    TiPlayer& p = f.player[side][unum - 1];
    p.present = true;
    p.pos = Vector((float)w.x, (float)w.y);
    p.vel = Vector((float)w.vx, (float)w.vy);
    p.flags = flags;
  }
  void frame(int cycle) {
    f.cycle = cycle;
    ti.Observe(f);
    for (auto& side : f.player)
      for (auto& p : side) p.flags = 0;
  }
};

// ---- the table: each sequence proves a type or proves nothing ----

struct Case {
  const char* name;
  double decay;          // of the player's true type
  double x0, y0;         // where he starts
  double w[4][2];        // his displacements, one a cycle after the first frame
  bool wind;             // the server blows a wind
  uint32_t possible;     // what is left of the four types
  int claim;             // the claimed type or -1
};

const Case kCases[] = {
    // Coasting: the velocity is 0.5 of each step; only type 1 decays so.
    {"coasting with decay 0.5", 0.5, -10, 5, {{0.6, 0.2}, {0.3, 0.1}, {0.15, 0.05}, {0.075, 0.025}}, false, 0x2, 1},
    // Full dashes of 0.6 from rest: 0.84 from a velocity of 0.24 is a dash
    // of 0.52 at least, too much for type 2; 0.936 is more than type 3's
    // top speed with all the noise (0.88).
    {"top speed only type 0 reaches", 0.4, -10, 5, {{0.6, 0}, {0.84, 0}, {0.936, 0}, {0.9744, 0}}, false, 0x1, 0},
    // A wind pushes players as it pushes the ball: their dashes and speeds
    // prove nothing, their decay still does.
    {"top speed in a wind", 0.4, -10, 5, {{0.6, 0}, {0.84, 0}, {0.936, 0}, {0.9744, 0}}, true, 0xd, -1},
    // Standing still proves nothing.
    {"standing still", 0.4, -10, 5, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, false, kAll, -1},
    // Tiny steps: the rounding of the sight hides the decay.
    {"creeping", 0.5, -10, 5, {{1e-5, 0}, {0, 1e-5}, {0, 0}, {0, 0}}, false, kAll, -1},
    // A dash from rest of 0.44 is 0.4 with the noise at its limit (10 %):
    // the slow dasher stays possible.
    {"dash at the limit of the noise", 0.4, -10, 5, {{0.44, 0}, {0, 0}, {0, 0}, {0, 0}}, false, 0x1 | 0x4 | 0x8, -1},
    // Near the field's edge the server may have put him back, and a goal
    // post bends what passes within 1.5 m of it: steps there prove nothing.
    {"coasting past the touch line", 0.5, -10, 37.1, {{0.6, 0.2}, {0.3, 0.1}, {0.15, 0.05}, {0.075, 0.025}}, false,
     kAll, -1},
    {"coasting past the goal line", 0.5, 55.6, -20, {{0.6, 0.2}, {0.3, 0.1}, {0.15, 0.05}, {0.075, 0.025}}, false,
     kAll, -1},
    {"coasting by a post", 0.5, 51.5, 6.5, {{0.4, 0.2}, {0.2, 0.1}, {0.1, 0.05}, {0.05, 0.025}}, false, kAll, -1},
    // Just clear of the post and of the edge they do.
    {"coasting clear of the post", 0.5, 50.3, 6.5, {{0.4, 0}, {0.2, 0}, {0.1, 0}, {0.05, 0}}, false, 0x2, 1},
    {"coasting clear of the touch line", 0.5, -10, 36.5, {{0.3, 0.2}, {0.15, 0.1}, {0.07, 0.05}, {0.03, 0.02}},
     false, 0x2, 1},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Table : public ::testing::TestWithParam<Case> {};

TEST_P(Table, ProvesWhatItShould) {
  const Case& c = GetParam();
  Script s;
  if (c.wind) {
    TiServer windy;
    windy.wind_force = 10;
    windy.wind_rand = 0.1;
    s.ti.Setup(windy, kTypes, 4, TiPrecision::Sight());
  }
  Walker w{c.decay, c.x0, c.y0, 0, 0};
  s.put(TS_Right, 7, w);
  s.frame(100);
  for (int k = 0; k < 4; k++) {
    w.step(c.w[k][0], c.w[k][1]);
    s.put(TS_Right, 7, w);
    s.frame(101 + k);
  }
  EXPECT_EQ(s.ti.Possible(TS_Right, 7), c.possible) << c.name;
  EXPECT_EQ(s.ti.Claim(TS_Right, 7), c.claim) << c.name;
}

// A test's name from a row's words.
std::string RowName(const char* words) {
  std::string name = words;
  for (char& ch : name)
    if (!isalnum((unsigned char)ch)) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Sequences, Table, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return RowName(info.param.name); });

// ---- the rounding of a game log at the limit ----

TEST(TypeInference, RoundingAtTheLimitKeepsBothDecays) {
  // Two decays 0.0003 apart; a step of 0.5 whose velocity lies between
  // them: with the 0.0001 of a game log neither is excluded.
  TiType two[2] = {Type(0.4, 0.006, 0.7, 1.05), Type(0.4003, 0.006, 0.7, 1.05)};
  TypeInference ti;
  ti.Setup(TiServer(), two, 2, TiPrecision::Log());
  TiFrame f;
  f.in_play = true;
  TiPlayer& p = f.player[TS_Left][3];
  p.present = true;
  p.pos = Vector(10, 10);
  f.cycle = 1;
  ti.Observe(f);
  p.pos = Vector(10.5f, 10);
  p.vel = Vector(0.20008f, 0);
  f.cycle = 2;
  ti.Observe(f);
  EXPECT_EQ(ti.Possible(TS_Left, 4), 3u);
  EXPECT_EQ(ti.Claim(TS_Left, 4), -1);
  // The same step in a sight's six digits tells them apart.
  ti.Setup(TiServer(), two, 2, TiPrecision::Sight());
  p.pos = Vector(10, 10);
  p.vel = Vector(0, 0);
  f.cycle = 1;
  ti.Observe(f);
  p.pos = Vector(10.5f, 10);
  p.vel = Vector(0.20015f, 0);
  f.cycle = 2;
  ti.Observe(f);
  EXPECT_EQ(ti.Claim(TS_Left, 4), 1);
}

// ---- claims at the right cycle ----

TEST(TypeInference, DecayClaimComesWithTheFirstStepThatShowsIt) {
  Script s;
  Walker w{0.5, 0, 0, 0, 0};
  s.put(TS_Left, 2, w);
  s.frame(50);
  EXPECT_EQ(s.ti.Claim(TS_Left, 2), -1);
  w.step(0, 0);  // still
  s.put(TS_Left, 2, w);
  s.frame(51);
  EXPECT_EQ(s.ti.Claim(TS_Left, 2), -1);
  w.step(0.3, -0.2);
  s.put(TS_Left, 2, w);
  s.frame(52);
  EXPECT_EQ(s.ti.Claim(TS_Left, 2), 1);
  EXPECT_EQ(s.ti.ClaimCycle(TS_Left, 2), 52);
  EXPECT_EQ(s.ti.Evidence(TS_Left, 2).decay, 1);
}

TEST(TypeInference, SpeedClaimComesWhenTheSpeedIsShown) {
  Script s;
  Walker w{0.4, -20, -10, 0, 0};
  s.put(TS_Left, 9, w);
  s.frame(10);
  const double steps[5] = {0.4, 0.56, 0.624, 0.8496, 0.93984};
  for (int k = 0; k < 5; k++) {
    w.step(steps[k], 0);
    s.put(TS_Left, 9, w);
    s.frame(11 + k);
    if (k < 4) {
      EXPECT_EQ(s.ti.Claim(TS_Left, 9), -1) << "cycle " << 11 + k;
    }
  }
  // Dashes of 0.4 then one of 0.6: 0.8496 after 0.624 is a dash of 0.52
  // at least (type 2 out at cycle 14); 0.93984 is more than type 3's top
  // speed with all the noise, 0.88 (out at cycle 15).
  EXPECT_EQ(s.ti.Claim(TS_Left, 9), 0);
  EXPECT_EQ(s.ti.ClaimCycle(TS_Left, 9), 15);
  EXPECT_GE(s.ti.Evidence(TS_Left, 9).speed, 1);
  EXPECT_GE(s.ti.Evidence(TS_Left, 9).accel, 1);
}

// ---- kicks seen in sights ----

// Who else is there when the kicker kicks.
enum Witness {
  W_None,
  W_SecondKicker,  // a team-mate who also tried a kick, as close to the ball
  W_Tackler,       // an opponent tackling within tackle_dist of the ball
  W_BesideTheEnd,  // an opponent standing where the ball ends
};

struct KickCase {
  const char* name;
  double dist;      // from the kicker to the ball in the frame before
  double x0, y0;    // where the kicker stands
  Witness witness;
  bool pushed;      // the ball moved beyond its decay
  bool reopened;    // the kicker's type was told changed just before the kick
  uint32_t possible;
  int claim;
};

// The kicker walks (decay 0.4: types 0, 2, 3 left), stands, then kicks the
// ball from dist: from 1.1 m only type 2's kickable area (1.185) reaches.
const KickCase kKicks[] = {
    {"from afar: the long reach", 1.1, 5, 5, W_None, true, false, 0x4, 2},
    {"within every area", 0.9, 5, 5, W_None, true, false, 0x1 | 0x4 | 0x8, -1},
    // A "k" in a sight may be a kick that missed.
    {"the ball not pushed", 1.1, 5, 5, W_None, false, false, 0x1 | 0x4 | 0x8, -1},
    {"two kickers", 1.1, 5, 5, W_SecondKicker, true, false, 0x1 | 0x4 | 0x8, -1},
    // A tackle may have moved the ball.
    {"a tackle beside the ball", 1.1, 5, 5, W_Tackler, true, false, 0x1 | 0x4 | 0x8, -1},
    // A ball that ends beside a player may have met him on its way.
    {"the ball ends beside a player", 1.1, 5, 5, W_BesideTheEnd, true, false, 0x1 | 0x4 | 0x8, -1},
    // A post or the field's edge may have bent the ball's way: the ball
    // ends by a post (the walk, 2.7 m from it, proves the decay); the
    // kicker and the ball beyond the touch line (the walk proves nothing).
    {"by a post", 1.1, 49.5, 6.5, W_None, true, false, 0x1 | 0x4 | 0x8, -1},
    {"past the touch line", 1.1, 5, 37.5, W_None, true, false, kAll, -1},
    // A kick across a change of type proves nothing of the new one.
    {"across a change of type", 1.1, 5, 5, W_None, true, true, kAll, -1},
};

void PrintTo(const KickCase& c, std::ostream* os) { *os << c.name; }

class Kicks : public ::testing::TestWithParam<KickCase> {};

TEST_P(Kicks, ProveWhatTheyShould) {
  const KickCase& c = GetParam();
  Script s;
  Walker w{0.4, c.x0, c.y0, 0, 0};
  s.put(TS_Right, 4, w);
  const float by = (float)c.y0;
  s.f.ball_pos = Vector((float)(c.x0 + c.dist + 0.3), by);
  s.frame(200);
  w.step(0.3, 0);
  s.put(TS_Right, 4, w);
  s.frame(201);
  w.step(0, 0);
  s.put(TS_Right, 4, w);
  // The ball lies dist from the kicker; a witness stands half a metre
  // from it, or where it will end.
  Walker other{0.4, c.x0 + 0.3 + c.dist + 0.5, c.y0 + 0.5, 0, 0};
  if (c.witness == W_BesideTheEnd) other.x = c.x0 + 0.3 + c.dist + 2.3;
  int other_side = c.witness == W_SecondKicker ? TS_Right : TS_Left;
  if (c.witness != W_None) s.put(other_side, 5, other);
  s.frame(202);
  if (c.reopened) s.ti.Reopen(TS_Right, 4);
  s.put(TS_Right, 4, w, TI_KICK);
  if (c.witness != W_None)
    s.put(other_side, 5, other, c.witness == W_SecondKicker ? TI_KICK : c.witness == W_Tackler ? TI_TACKLE : 0);
  if (c.pushed) {
    s.f.ball_pos = Vector(s.f.ball_pos.x + 2.0f, by);
    s.f.ball_vel = Vector(2.0f * 0.94f, 0);
  }
  s.frame(203);
  EXPECT_EQ(s.ti.Possible(TS_Right, 4), c.possible);
  EXPECT_EQ(s.ti.Claim(TS_Right, 4), c.claim);
  if (c.claim >= 0) {
    EXPECT_EQ(s.ti.ClaimCycle(TS_Right, 4), 203);
    EXPECT_EQ(s.ti.Evidence(TS_Right, 4).kick, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Sights, Kicks, ::testing::ValuesIn(kKicks),
                         [](const ::testing::TestParamInfo<KickCase>& info) { return RowName(info.param.name); });

TEST(TypeInference, KickThatTheLogSaysTookTheBall) {
  // A game log tells the kicks that took the ball: no push needed.
  Script s(TiPrecision::Log());
  s.f.collisions_known = true;
  Walker w{0.4, 5, 5, 0, 0};
  s.put(TS_Left, 6, w);
  s.f.ball_pos = Vector(6.05f, 5);
  s.frame(30);
  s.put(TS_Left, 6, w, TI_KICK | TI_KICK_OK);
  s.frame(31);
  // 1.05 m: only type 3's area (0.985) does not reach.
  EXPECT_EQ(s.ti.Possible(TS_Left, 6), 0x1u | 0x2u | 0x4u);
}

// ---- what is skipped ----

TEST(TypeInference, NothingFromStepsOutOfPlayOrNotInARow) {
  Script s;
  Walker w{0.5, 0, 0, 0, 0};
  s.put(TS_Left, 3, w);
  s.f.in_play = false;  // a set piece: the referee may move players
  s.frame(1);
  w.step(0.4, 0);
  s.put(TS_Left, 3, w);
  s.f.in_play = true;
  s.frame(2);
  EXPECT_EQ(s.ti.Possible(TS_Left, 3), kAll);
  w.step(0.4, 0);
  s.put(TS_Left, 3, w);
  s.frame(4);  // a sight missed
  EXPECT_EQ(s.ti.Possible(TS_Left, 3), kAll);
  w.step(0.4, 0);
  s.put(TS_Left, 3, w);
  s.frame(5);
  EXPECT_EQ(s.ti.Claim(TS_Left, 3), 1);
}

TEST(TypeInference, NothingFromAPlayerWhoMayHaveCollided) {
  Script s;
  Walker w{0.5, 0, 0, 0, 0}, o{0.4, 0.9, 0, 0, 0};
  s.put(TS_Left, 3, w);
  s.put(TS_Right, 3, o);
  s.frame(1);
  w.step(0.3, 0);  // ends 0.6 from the other: a collision may have moved him
  s.put(TS_Left, 3, w);
  s.frame(2);
  EXPECT_EQ(s.ti.Possible(TS_Left, 3), kAll);
}

TEST(TypeInference, CollisionGuardEndsAtTwoBodiesAndTheGuard) {
  // Bodies of 0.3 and a guard of 0.4: a player within 1.0 of another may
  // have collided; at 1.0 and beyond he did not.
  struct {
    float gap;
    uint32_t possible;
  } cases[] = {{0.9999f, kAll}, {1.0001f, 0x2}, {1.5f, 0x2}};
  for (const auto& c : cases) {
    Script s;
    Walker w{0.5, 0, 0, 0, 0};
    s.put(TS_Left, 3, w);
    s.frame(1);
    w.step(0.3, 0);
    s.put(TS_Left, 3, w);
    s.put(TS_Right, 3, Walker{0.4, w.x, w.y + c.gap, 0, 0});
    s.frame(2);
    EXPECT_EQ(s.ti.Possible(TS_Left, 3), c.possible) << "gap " << c.gap;
  }
}

TEST(TypeInference, CyclesAtTheEndsOfTheRange) {
  // A sight may say any cycle; the last int has no next one, and the first
  // int is no step after it.
  Script s;
  Walker w{0.5, 0, 0, 0, 0};
  const int cycles[] = {INT_MAX - 1, INT_MAX, INT_MIN, INT_MAX};
  for (int c : cycles) {
    s.put(TS_Left, 5, w);
    s.frame(c);
    w.step(0.3, 0.1);
  }
  // Only INT_MAX - 1 to INT_MAX is a step, and it shows the decay.
  EXPECT_EQ(s.ti.Claim(TS_Left, 5), 1);
  EXPECT_EQ(s.ti.ClaimCycle(TS_Left, 5), INT_MAX);
}

TEST(TypeInference, AStepThatFitsNoTypeIsSkipped) {
  Script s;
  Walker w{0.4, 0, 0, 0, 0};
  s.put(TS_Left, 8, w);
  s.frame(1);
  w.step(0.5, 0);
  s.put(TS_Left, 8, w);
  s.frame(2);
  uint32_t before = s.ti.Possible(TS_Left, 8);
  // Moved without the velocity that goes with it (an unseen collision).
  w.x += 0.5;
  w.vx = -0.02;
  s.put(TS_Left, 8, w);
  s.frame(3);
  EXPECT_EQ(s.ti.Possible(TS_Left, 8), before);
  EXPECT_EQ(s.ti.Evidence(TS_Left, 8).skipped, 1);
}

// A claimed player whose steps contradict his claim three times has had
// his type changed unseen: he is re-opened. Two contradictions are not
// enough, and a step that agrees with the claim and tells something
// starts the count again; one that tells nothing (standing) does not.
// Steps beyond the touch line contradict nothing, nor does a push that a
// wind may have given.
TEST(TypeInference, ThreeContradictionsReopenAClaim) {
  const struct {
    const char* after;  // the steps after the claim: c a contradiction (his decay is 0.4, never 0.5), a an
                        // agreeing one, s standing, p a push too strong for any type with the claimed decay
    double y0;          // where he starts: the claim's step ends short of the touch line, those after past it
    bool wind;
    int claim;
    int skipped;
  } cases[] = {
      {"cc", 0, false, 1, 2},
      {"ccc", 0, false, -1, 3},
      {"ccacc", 0, false, 1, 4},
      {"ccsc", 0, false, -1, 3},
      {"ccc", 36.8, false, 1, 0},
      {"ppp", 0, false, -1, 3},
      {"ppp", 0, true, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.after) + (c.y0 != 0 ? " beyond the touch line" : "") + (c.wind ? " in a wind" : ""));
    Script s;
    if (c.wind) {
      TiServer windy;
      windy.wind_force = 10;
      windy.wind_rand = 0.1;
      s.ti.Setup(windy, kTypes, 4, TiPrecision::Sight());
    }
    Walker w{0.5, 0, c.y0, 0, 0};
    s.put(TS_Left, 6, w);
    s.frame(1);
    w.step(0.4, 0.1);
    s.put(TS_Left, 6, w);
    s.frame(2);
    ASSERT_EQ(s.ti.Claim(TS_Left, 6), 1);
    int cycle = 3;
    for (const char* k = c.after; *k; k++) {
      w.decay = *k == 'c' ? 0.4 : 0.5;
      if (*k == 's') {
        w.step(0, 0);
      } else if (*k == 'p') {
        w.step(1.3, 0.2);
      } else {
        w.step(0.4, 0.2);
      }
      s.put(TS_Left, 6, w);
      s.frame(cycle++);
    }
    EXPECT_EQ(s.ti.Claim(TS_Left, 6), c.claim);
    EXPECT_EQ(s.ti.Possible(TS_Left, 6), c.claim == 1 ? 0x2u : kAll);
    EXPECT_EQ(s.ti.Evidence(TS_Left, 6).skipped, c.skipped);
  }
}

// A game log marks the players who collided in a step: those steps prove
// nothing, and a step without the mark proves what it shows however close
// another player stands. Alone, or among many players still open (whose
// nearness is measured once for all).
TEST(TypeInference, CollisionMarksOfAGameLog) {
  const struct {
    bool marked;
    double gap;  // from the other player at the end of the step
    bool crowd;  // six more players on the field, none claimed
    uint32_t possible;
  } cases[] = {{true, 5.0, false, kAll}, {false, 0.6, false, 0x2}, {true, 5.0, true, kAll}, {false, 0.6, true, 0x2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.marked ? "marked" : "not marked") + (c.crowd ? " in a crowd" : ""));
    Script s(TiPrecision::Log());
    s.f.collisions_known = true;
    Walker w{0.5, 0, 0, 0, 0};
    for (int frame = 1; frame <= 2; frame++) {
      if (frame == 2) w.step(0.3, 0);
      s.put(TS_Left, 3, w, frame == 2 && c.marked ? TI_COLLIDED : 0);
      s.put(TS_Right, 3, Walker{0.4, w.x, w.y + c.gap, 0, 0}, frame == 2 && c.marked ? TI_COLLIDED : 0);
      for (int k = 5; c.crowd && k <= 10; k++) s.put(TS_Right, k, Walker{0.4, -30.0 + 5 * k, -20, 0, 0});
      s.frame(frame);
    }
    EXPECT_EQ(s.ti.Possible(TS_Left, 3), c.possible);
  }
}

// With pt_max 1 a type found for one player is nobody else's, except the
// default type when many may keep it (the server gave no types at the
// kick-off: allow_mult_default_type).
TEST(TypeInference, TheDefaultTypeMayBeSharedWhenTheServerAllowsIt) {
  TiType three[3] = {Type(0.4, 0.006, 0.7, 1.05), Type(0.5, 0.006, 0.7, 1.05), Type(0.6, 0.006, 0.7, 1.05)};
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared);
    TiServer server;
    server.allow_mult_default_type = shared;
    Script s;
    s.ti.Setup(server, three, 3, TiPrecision::Sight());
    Walker a{0.4, -10, 0, 0, 0}, b{0.5, 10, 0, 0, 0};
    s.put(TS_Left, 2, a);
    s.put(TS_Left, 3, b);
    s.frame(1);
    a.step(0.3, 0.1);  // shows the default type's decay
    s.put(TS_Left, 2, a);
    s.put(TS_Left, 3, b);  // stands still
    s.frame(2);
    ASSERT_EQ(s.ti.Claim(TS_Left, 2), 0);
    EXPECT_EQ(s.ti.Possible(TS_Left, 3), shared ? 0x7u : 0x6u);
  }
}

// ---- change notices and the team's other players ----

TEST(TypeInference, ChangeNoticeReopensThePlayer) {
  Script s;
  Walker w{0.5, 0, 0, 0, 0};
  s.put(TS_Right, 10, w);
  s.frame(1);
  w.step(0.4, 0.1);
  s.put(TS_Right, 10, w);
  s.frame(2);
  ASSERT_EQ(s.ti.Claim(TS_Right, 10), 1);
  TeamSide side;
  int unum, type;
  ASSERT_TRUE(s.ti.TakeNewClaim(&side, &unum, &type));
  EXPECT_EQ(side, TS_Right);
  EXPECT_EQ(unum, 10);
  EXPECT_EQ(type, 1);
  EXPECT_FALSE(s.ti.TakeNewClaim(&side, &unum, &type));
  s.ti.Reopen(TS_Right, 10);
  EXPECT_EQ(s.ti.Claim(TS_Right, 10), -1);
  EXPECT_EQ(s.ti.ClaimCycle(TS_Right, 10), -1);
  EXPECT_EQ(s.ti.Possible(TS_Right, 10), kAll);
  // The step across the change proves nothing; the next one does.
  w.decay = 0.4;
  w.step(0.4, 0);
  s.put(TS_Right, 10, w);
  s.frame(3);
  EXPECT_EQ(s.ti.Possible(TS_Right, 10), kAll);
  w.step(0.4, 0);
  s.put(TS_Right, 10, w);
  s.frame(4);
  EXPECT_EQ(s.ti.Possible(TS_Right, 10), 0x1u | 0x4u | 0x8u);
}

TEST(TypeInference, ATeamMatesTypeIsNobodyElses) {
  for (int pt_max : {1, 2}) {
    Script s(TiPrecision::Sight(), pt_max);
    Walker a{0.5, -10, 0, 0, 0}, b{0.4, 10, 0, 0, 0};
    TiType three[3] = {kTypes[0], kTypes[1], kTypes[3]};
    TiServer server;
    server.pt_max = pt_max;
    s.ti.Setup(server, three, 3, TiPrecision::Sight());
    s.put(TS_Left, 2, a);
    s.put(TS_Left, 3, b);
    s.frame(1);
    a.step(0.3, 0);
    b.step(0.3, 0);
    s.put(TS_Left, 2, a);
    s.put(TS_Left, 3, b);
    s.frame(2);
    // Player 2 is type 1; player 3 is 0 or 2 (as the old type 3) by his decay.
    EXPECT_EQ(s.ti.Claim(TS_Left, 2), 1);
    EXPECT_EQ(s.ti.Possible(TS_Left, 3), 0x5u);
    // A third player standing still is none of 1 (player 2's)... only with pt_max 1.
    Walker c{0.4, 0, 20, 0, 0};
    s.put(TS_Left, 4, c);
    s.frame(3);
    c.step(0, 0);
    s.put(TS_Left, 4, c);
    a.step(0.1, 0);
    s.put(TS_Left, 2, a);
    s.frame(4);
    EXPECT_EQ(s.ti.Possible(TS_Left, 4), pt_max == 1 ? 0x5u : 0x7u) << "pt_max " << pt_max;
  }
}

TEST(TypeInference, UniquenessNamesTheLastOne) {
  TiType two[2] = {kTypes[0], kTypes[1]};
  TiServer server;
  TypeInference ti;
  ti.Setup(server, two, 2, TiPrecision::Sight());
  TiFrame f;
  f.in_play = true;
  Walker a{0.5, -10, 0, 0, 0}, b{0.4, 10, 0, 0, 0};
  for (int c = 1; c <= 2; c++) {
    if (c == 2) a.step(0.3, 0.2);
    f.player[TS_Left][0] = {true, Vector((float)a.x, (float)a.y), Vector((float)a.vx, (float)a.vy), 0};
    f.player[TS_Left][1] = {true, Vector((float)b.x, (float)b.y), Vector(0, 0), 0};  // still
    f.cycle = c;
    ti.Observe(f);
  }
  EXPECT_EQ(ti.Claim(TS_Left, 1), 1);
  EXPECT_EQ(ti.Claim(TS_Left, 2), 0);  // the other type is taken
  EXPECT_EQ(ti.ClaimCycle(TS_Left, 2), 2);
  EXPECT_EQ(ti.Evidence(TS_Left, 2).unique, 1);
}

}  // namespace

// ---- the server's physics with its noise at the limits ----

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "helpers/player_types.h"

namespace {

// What a sight (six significant digits) or a game log (0.0001) prints,
// as the coach reads it.
float Printed(double v, bool log) {
  if (log) v = std::rint(v / 0.0001) * 0.0001;
  char b[64];
  std::snprintf(b, sizeof b, "%g", v);
  return std::strtof(b, nullptr);
}

struct Body {
  int type;
  double x, y, vx, vy, hx, hy;
};

// Both teams of eleven, each player of his own type, each moving about
// his place with random dashes (full ones often), noise often at its
// limit, and now and then a kick from the edge of his kickable area; the
// true type must never be excluded, and every claim must be true.
void PlayRandomGame(unsigned seed, bool log, bool still = false) {
  TiType types[18];
  for (int t = 0; t < 18; t++) {
    double v[12];
    ASSERT_EQ(std::sscanf(REAL_TYPES[t], "(player_type %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf)", &v[0],
                          &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]),
              12);
    types[t].player_speed_max = v[1];
    types[t].player_decay = v[3];
    types[t].inertia_moment = v[4];
    types[t].dash_power_rate = v[5];
    types[t].player_size = v[6];
    types[t].kickable_margin = v[7];
    types[t].kick_rand = v[8];
    types[t].extra_stamina = v[9];
    types[t].effort_max = v[10];
    types[t].effort_min = v[11];
  }
  TiServer server;
  TypeInference ti;
  ti.Setup(server, types, 18, log ? TiPrecision::Log() : TiPrecision::Sight());
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u01(0, 1);
  Body body[2][TI_TEAM];
  for (int s = 0; s < 2; s++) {
    int order[18];
    for (int t = 0; t < 18; t++) order[t] = t;
    std::shuffle(order, order + 18, rng);
    for (int i = 0; i < TI_TEAM; i++) {
      Body& b = body[s][i];
      b.type = order[i];
      b.hx = (s ? 5 : -45) + 10 * (i % 4);
      b.hy = -25 + 12 * (i / 4) + (s ? 6 : 0);
      b.x = b.hx;
      b.y = b.hy;
      b.vx = b.vy = 0;
    }
  }
  TiFrame f;
  f.ball_known = true;
  int kicker_s = -1, kicker_i = -1;
  for (int cycle = 1; cycle <= 400; cycle++) {
    f.cycle = cycle;
    f.in_play = cycle % 100 != 50;  // a set piece now and then
    // The ball: far from everybody, or kicked this step by the one it lay by.
    Vector ball0 = f.ball_pos;
    f.ball_pos = Vector(0, 60);
    f.ball_vel = Vector(0, 0);
    for (int s = 0; s < 2; s++)
      for (int i = 0; i < TI_TEAM; i++) {
        Body& b = body[s][i];
        const TiType& t = types[b.type];
        double power = still ? 0 : u01(rng) < 0.4 ? 100 : 100 * u01(rng);
        double effort = u01(rng) < 0.5 ? t.effort_max : t.effort_min + (t.effort_max - t.effort_min) * u01(rng);
        double dir = u01(rng) * 2 * M_PI;
        if (std::hypot(b.x - b.hx, b.y - b.hy) > 3) dir = std::atan2(b.hy - b.y, b.hx - b.x);
        double a = std::fmin(t.dash_power_rate * effort * power, server.player_accel_max);
        double wx = b.vx + a * std::cos(dir), wy = b.vy + a * std::sin(dir);
        double w = std::hypot(wx, wy);
        if (w > t.player_speed_max) {
          wx *= t.player_speed_max / w;
          wy *= t.player_speed_max / w;
          w = t.player_speed_max;
        }
        double n = server.player_rand * w * (u01(rng) < 0.3 ? 1.0 : u01(rng));
        double nd = u01(rng) * 2 * M_PI;
        wx += n * std::cos(nd);
        wy += n * std::sin(nd);
        b.x += wx;
        b.y += wy;
        b.vx = t.player_decay * wx;
        b.vy = t.player_decay * wy;
        TiPlayer& p = f.player[s][i];
        p.present = true;
        p.flags = s == kicker_s && i == kicker_i ? TI_KICK : 0;
        p.pos = Vector(Printed(b.x, log), Printed(b.y, log));
        p.vel = Vector(Printed(b.vx, log), Printed(b.vy, log));
      }
    if (kicker_s >= 0) {  // pushed 2 m on, away from where the kicker stood
      f.ball_pos = Vector(ball0.x, ball0.y - 2.0f);
      f.ball_vel = Vector(0, Printed(-2.0 * server.ball_decay, log));
    }
    // The next kick: the ball lies at the edge of a player's kickable area.
    kicker_s = -1;
    if (cycle % 7 == 0) {
      kicker_s = (int)(u01(rng) * 2) % 2;
      kicker_i = (int)(u01(rng) * TI_TEAM) % TI_TEAM;
      const Body& b = body[kicker_s][kicker_i];
      const TiType& t = types[b.type];
      double reach = (t.player_size + server.ball_size + t.kickable_margin) * (u01(rng) < 0.5 ? 1.0 : u01(rng));
      f.ball_pos = Vector(Printed(b.x, log), Printed(b.y - reach, log));
      f.ball_vel = Vector(0, 0);
    }
    ti.Observe(f);
    for (int s = 0; s < 2; s++)
      for (int i = 0; i < TI_TEAM; i++) {
        int t = body[s][i].type;
        TeamSide side = s ? TS_Right : TS_Left;
        ASSERT_TRUE(ti.Possible(side, i + 1) & (1u << t))
            << "seed " << seed << " cycle " << cycle << " side " << s << " player " << i + 1;
        int claim = ti.Claim(side, i + 1);
        ASSERT_TRUE(claim == -1 || claim == t) << "seed " << seed << " player " << i + 1;
      }
    if (kicker_s >= 0 && !f.in_play) kicker_s = -1;
  }
  int claimed = 0, kicks = 0, skipped = 0;
  for (int s = 0; s < 2; s++)
    for (int i = 0; i < TI_TEAM; i++) {
      claimed += ti.Claim(s ? TS_Right : TS_Left, i + 1) >= 0;
      kicks += ti.Evidence(s ? TS_Right : TS_Left, i + 1).kick;
      skipped += ti.Evidence(s ? TS_Right : TS_Left, i + 1).skipped;
    }
  EXPECT_EQ(skipped, 0) << "seed " << seed;
  if (still) {
    EXPECT_GT(kicks, 5) << "seed " << seed;
  } else {
    EXPECT_GT(claimed, 11) << "seed " << seed;
  }
  if (seed == 1) std::printf("claimed %d of 22, %d exclusions by kicks\n", claimed, kicks);
}

}  // namespace

TEST(TypeInference, TypeFromProtocolSevenValues) {
  const float v[11] = {1.05f, 41.1158f, 0.400449f, 5.01122f, 0.00664736f, 0.3f,
                       0.625342f, 0.025342f, 97.4884f, 0.810046f, 0.410046f};
  TiType t = TiTypeFromValues(v);
  EXPECT_FLOAT_EQ(t.player_speed_max, 1.05f);
  EXPECT_FLOAT_EQ(t.player_decay, 0.400449f);
  EXPECT_FLOAT_EQ(t.inertia_moment, 5.01122f);
  EXPECT_FLOAT_EQ(t.dash_power_rate, 0.00664736f);
  EXPECT_FLOAT_EQ(t.player_size, 0.3f);
  EXPECT_FLOAT_EQ(t.kickable_margin, 0.625342f);
  EXPECT_FLOAT_EQ(t.kick_rand, 0.025342f);
  EXPECT_FLOAT_EQ(t.extra_stamina, 97.4884f);
  EXPECT_FLOAT_EQ(t.effort_max, 0.810046f);
  EXPECT_FLOAT_EQ(t.effort_min, 0.410046f);
}

TEST(TypeInference, NeverExcludesTheTrueTypeInASight) {
  for (unsigned seed = 1; seed <= 20; seed++) PlayRandomGame(seed, false);
}

TEST(TypeInference, NeverExcludesTheTrueTypeInAGameLog) {
  for (unsigned seed = 1; seed <= 20; seed++) PlayRandomGame(seed, true);
}

TEST(TypeInference, NeverExcludesTheTrueTypeByKicksAtTheEdge) {
  // Players who stand: only their kicks (and their team-mates') tell.
  for (unsigned seed = 1; seed <= 20; seed++) {
    PlayRandomGame(seed, false, true);
    PlayRandomGame(seed, true, true);
  }
}
