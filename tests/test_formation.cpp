// How each team lines up, found by watching it: the lines from the players'
// places in play, periods begun by a new kick-off line-up or a clear new
// shape in play, none by a red card, a long stoppage or a spell of
// pressing; the opponents' formation said to the team; a real game whose
// shapes are known and the stand-in's formations, replayed and live.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "coach/formation.h"
#include "codec/teamside.h"
#include "helpers/coach_on_left.h"
#include "helpers/e2e_match.h"
#include "helpers/memory_fixture.h"
#include "helpers/process.h"
#include "helpers/udp_peer.h"
#include "replay/logfile.h"
#include "replay/loginput.h"
#include "session/netif.h"

namespace {

// ---- the lines from the places ----

struct LinesCase {
  const char* what;
  float place[FORMATION_NUMBERS];  // by number; NAN: not in the lines
  const char* lines;               // nullptr: none
};

const float X = NAN;
const LinesCase kLines[] = {
    {"4-4-2", {X, X, -1.1f, -1.0f, -1.2f, -0.9f, 0.1f, 0.3f, 0.2f, 0.4f, 1.6f, 1.7f}, "4-4-2"},
    {"3-5-2", {X, X, -1.1f, -1.0f, -1.2f, 0.1f, 0.3f, 0.2f, 0.4f, 0.0f, 1.6f, 1.7f}, "3-5-2"},
    {"5-3-2", {X, X, -1.1f, -1.0f, -1.2f, -0.9f, -1.0f, 0.2f, 0.4f, 0.0f, 1.6f, 1.7f}, "5-3-2"},
    {"4-5-1, a lone striker", {X, X, -1.1f, -1.0f, -1.2f, -0.9f, 0.1f, 0.3f, 0.2f, 0.4f, 0.0f, 1.8f}, "4-5-1"},
    {"no attack", {X, X, -1.1f, -1.0f, -1.2f, -0.9f, 0.5f, 0.6f, 0.55f, 0.62f, 0.7f, 0.66f}, "4-6-0"},
    {"a red card: nine", {X, X, -1.1f, -1.0f, -1.2f, -0.9f, 0.1f, 0.3f, 0.2f, X, 1.6f, 1.7f}, "4-3-2"},
    {"too few", {X, X, -1.1f, 1.0f, X, X, X, X, X, X, X, 1.7f}, nullptr},
};

TEST(FormationLines, WidestGapsPartTheLines) {
  for (const LinesCase& c : kLines) {
    bool take[FORMATION_NUMBERS];
    float place[FORMATION_NUMBERS];
    for (int n = 0; n < FORMATION_NUMBERS; n++) {
      take[n] = !std::isnan(c.place[n]);
      place[n] = take[n] ? c.place[n] : 0;
    }
    int line[FORMATION_NUMBERS];
    char lines[FORMATION_LINES] = "";
    float gap = 0;
    bool found = FormationLinesOf(place, take, line, lines, &gap);
    ASSERT_EQ(found, c.lines != nullptr) << c.what;
    if (!found) continue;
    EXPECT_STREQ(lines, c.lines) << c.what;
    // Each player is in the line that his place gives: the defence below
    // the midfield below the attack.
    for (int a = 2; a < FORMATION_NUMBERS; a++)
      for (int b = 2; b < FORMATION_NUMBERS; b++)
        if (take[a] && take[b] && line[a] < line[b]) {
          EXPECT_LT(place[a], place[b]) << c.what << " " << a << " " << b;
        }
    EXPECT_EQ(line[1], FL_None) << c.what;
  }
}

// ---- a team that holds a shape, sight by sight ----

// Homes of a shape "D-M-A" numbered as the stand-in numbers it, in the
// team's own frame.
void HomesOf(const char* shape, Vector home[FORMATION_NUMBERS]) {
  int sizes[3] = {shape[0] - '0', shape[2] - '0', shape[4] - '0'};
  const float line_x[3] = {-31, -13, 8};
  home[0] = Vector();
  home[1] = Vector(-50, 0);
  int n = 2;
  for (int l = 0; l < 3; l++)
    for (int j = 0; j < sizes[l]; j++, n++)
      home[n] = Vector(line_x[l], ((float)j - (float)(sizes[l] - 1) / 2) * (sizes[l] <= 3 ? 16.0f : 40.0f / (float)(sizes[l] - 1)));
}

// Two teams that follow the ball, the nearest of each at it, with a little
// noise; the ball wanders over the field (or, pressing, in the right
// team's half).
struct Game {
  Vector home[2][FORMATION_NUMBERS];
  bool sent_off[2][FORMATION_NUMBERS] = {};
  unsigned long long seed = 7;
  Vector ball;
  int cycle = 0;
  FormationWatch watch = {};

  Game(const char* left, const char* right) {
    HomesOf(left, home[0]);
    HomesOf(right, home[1]);
  }
  float Noise(float size) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return size * ((float)(seed >> 40) / (float)(1ULL << 24) - 0.5f);
  }
  FormationSight Sight(int moment) {
    FormationSight s = {};
    s.cycle = cycle;
    s.moment = moment;
    s.ball = ball;
    for (int side = 0; side < 2; side++) {
      float flip = side == 0 ? 1.0f : -1.0f;
      Vector b = ball * flip;
      int chaser = 0;
      float nearest = 1e9f;
      for (int n = 1; n < FORMATION_NUMBERS; n++) {
        s.present[side][n] = true;
        s.sent_off[side][n] = sent_off[side][n];
        Vector p = home[side][n];
        if (moment != FM_KickOff && n > 1) p = p + Vector(0.45f * b.x + Noise(3), 0.3f * b.y + Noise(3));
        if (moment == FM_KickOff && p.x > -1) p.x = -1;
        s.pos[side][n] = p * flip;
        float d = (p - b).mod();
        if (n > 1 && moment == FM_Play && d < nearest) {
          nearest = d;
          chaser = n;
        }
      }
      if (chaser > 0) s.pos[side][chaser] = ball + Vector(Noise(2), Noise(2));
    }
    return s;
  }
  // Cycles of play; the ball drifts, within the field or the right half.
  void Play(int cycles, bool pressing = false) {
    for (int k = 0; k < cycles; k++, cycle++) {
      ball = ball + Vector(Noise(4), Noise(4));
      float lo = pressing ? 20.0f : -45.0f;
      ball.x = ball.x < lo ? lo : (ball.x > 45 ? 45 : ball.x);
      ball.y = ball.y < -30 ? -30 : (ball.y > 30 ? 30 : ball.y);
      watch.Observe(Sight(FM_Play));
    }
  }
  void Stop(int cycles, int moment = FM_Stopped) {
    ball = Vector();
    for (int k = 0; k < cycles; k++, cycle++) watch.Observe(Sight(moment));
  }
  void ExpectShape(int side, const char* shape, const char* what) {
    const FormationPeriod* p = watch.team[side].Current();
    ASSERT_NE(p, nullptr) << what;
    int sizes[3] = {shape[0] - '0', shape[2] - '0', shape[4] - '0'};
    int first = 2;
    for (int l = 0; l < 3; l++) {
      for (int n = first; n < first + sizes[l]; n++)
        if (!sent_off[side][n]) {
          EXPECT_EQ(p->players[n].line, FL_Defence + l) << what << " player " << n;
        }
      first += sizes[l];
    }
    EXPECT_EQ(p->players[1].line, FL_Goalkeeper) << what;
  }
};

TEST(FormationWatch, TooLittlePlayTellsNoLinesThenTheShape) {
  Game g("4-4-2", "3-5-2");
  g.Stop(50, FM_KickOff);
  g.Play(150);
  const FormationPeriod* p = g.watch.team[0].Current();
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->lines, "");
  EXPECT_EQ(p->players[2].line, FL_None);
  g.Play(250);
  EXPECT_STREQ(g.watch.team[0].Current()->lines, "4-4-2");
  EXPECT_STREQ(g.watch.team[1].Current()->lines, "3-5-2");
  g.ExpectShape(0, "4-4-2", "left");
  g.ExpectShape(1, "3-5-2", "right");
  // Home positions in each team's own frame: a defender of the right team
  // stands in its own half as the left team's does.
  const FormationPlayer& left2 = g.watch.team[0].Current()->players[2];
  const FormationPlayer& right2 = g.watch.team[1].Current()->players[2];
  EXPECT_LT(left2.x, -20);
  EXPECT_LT(right2.x, -20);
  EXPECT_GT(left2.spread_x, 1);
  EXPECT_GT(left2.spread_y, 1);
  EXPECT_EQ(g.watch.team[0].count, 1);
  EXPECT_EQ(g.watch.team[0].Current()->from, 50);
}

TEST(FormationWatch, NewKickOffLineUpBeginsAPeriodTheSameOneDoesNot) {
  Game g("4-4-2", "4-3-3");
  g.Stop(10, FM_KickOff);
  g.Play(600);
  // After a goal the same line-up: one period.
  g.Stop(30, FM_Stopped);
  g.Stop(10, FM_KickOff);
  g.Play(600);
  EXPECT_EQ(g.watch.team[0].count, 1);
  // Half time: the left team comes out in a 3-5-2.
  HomesOf("3-5-2", g.home[0]);
  g.Stop(20, FM_Stopped);
  int kickoff = g.cycle;
  g.Stop(10, FM_KickOff);
  g.Play(150);
  ASSERT_EQ(g.watch.team[0].count, 2);
  EXPECT_EQ(g.watch.team[0].periods[1].from, kickoff);
  EXPECT_STREQ(g.watch.team[0].periods[0].lines, "4-4-2");
  g.Play(250);
  EXPECT_STREQ(g.watch.team[0].Current()->lines, "3-5-2");
  g.ExpectShape(0, "3-5-2", "second half");
  EXPECT_EQ(g.watch.team[1].count, 1);
}

TEST(FormationWatch, ANewShapeInPlayIsFoundWithin300Cycles) {
  Game g("4-4-2", "5-3-2");
  g.Stop(10, FM_KickOff);
  g.Play(800);
  int changed = g.cycle;
  HomesOf("4-3-3", g.home[0]);
  g.Play(300);
  ASSERT_EQ(g.watch.team[0].count, 2);
  EXPECT_GT(g.watch.team[0].periods[1].from, changed);
  EXPECT_STREQ(g.watch.team[0].Current()->lines, "4-3-3");
  g.ExpectShape(0, "4-3-3", "after the change");
  EXPECT_EQ(g.watch.team[1].count, 1);
}

TEST(FormationWatch, RedCardStoppagesAndPressingKeepThePeriod) {
  Game g("4-3-3", "4-4-2");
  g.Stop(10, FM_KickOff);
  g.Play(600);
  // A long stoppage counts for nothing.
  g.Stop(1000);
  // A spell of pressing: the ball in the right team's half for long.
  g.Play(500, true);
  // The left team's centre forward is sent off: his line loses him.
  g.sent_off[0][10] = true;
  g.Play(400);
  for (int side = 0; side < 2; side++) EXPECT_EQ(g.watch.team[side].count, 1) << side;
  EXPECT_STREQ(g.watch.team[0].Current()->lines, "4-3-2");
  EXPECT_EQ(g.watch.team[0].Current()->players[10].line, FL_None);
  g.ExpectShape(0, "4-3-3", "ten");
  EXPECT_STREQ(g.watch.team[1].Current()->lines, "4-4-2");
}

// ---- told to the team ----

class FormationSaid : public CoachOnLeft {
protected:
  void SetUp() override {
    CoachOnLeft::SetUp();
    if (HasFatalFailure()) return;
    Mem->kicked_off = TRUE;
    Mem->types_assigned = TRUE;
    Mem->rules.subs_max = Mem->subs_left = 3;
  }
  // One sight of the game into the coach; the (of ...) it says.
  std::vector<std::string> Feed(Game& g, PlayMode mode) {
    FormationSight s = g.Sight(mode == PM_Play_On ? FM_Play : FM_Stopped);
    Mem->play_mode = mode;
    Mem->BeginNewCycle(g.cycle++);
    Mem->SetBallInfo(s.ball, Vector());
    for (int side = 0; side < 2; side++)
      for (int n = 1; n < FORMATION_NUMBERS; n++) Mem->SetPlayerInfo((TeamSide)side, n, s.pos[side][n], Vector(), 0, 0);
    return Holding(Step(), "(of ");
  }
};

TEST_F(FormationSaid, AtTheFirstStoppageOnceKnownAndNotAgain) {
  Game g("4-4-2", "3-5-2");
  std::vector<std::string> said;
  for (int k = 0; k < 150; k++) EXPECT_TRUE(Feed(g, PM_Play_On).empty());
  // Not known yet: nothing at a stoppage.
  EXPECT_TRUE(Feed(g, PM_Kick_In_Left).empty());
  for (int k = 0; k < 300; k++) EXPECT_TRUE(Feed(g, PM_Play_On).empty());
  said = Feed(g, PM_Kick_In_Left);
  ASSERT_EQ(said.size(), 1u);
  size_t at = said[0].find("(of ");
  size_t end = said[0].rfind("\"))");
  ASSERT_NE(end, std::string::npos);
  CoachMessage m;
  ASSERT_EQ(DecodeCoachText(said[0].data() + at, end - at, &m), CS_OpponentFormation) << said[0];
  EXPECT_STREQ(m.formation.lines, "3-5-2");
  // The opponents' right back (their 2, at their -31, -16) stands in the
  // hearers' frame at about (31, 16) plus the ball's pull.
  EXPECT_EQ(m.formation.line[2], FL_Defence);
  EXPECT_NEAR(m.formation.x[2], 31, 12);
  EXPECT_NEAR(m.formation.y[2], 16, 8);
  EXPECT_EQ(m.formation.line[6], FL_Midfield);
  EXPECT_EQ(m.formation.line[11], FL_Attack);
  EXPECT_TRUE(Feed(g, PM_Kick_In_Left).empty());
  EXPECT_EQ(Mem->formation_said.says, 1);
  // A striker of theirs is sent off: told at once, with one attacker.
  Mem->RecordCard(TS_Right, 11, true);
  g.sent_off[1][11] = true;
  for (int k = 0; k < 100; k++) EXPECT_TRUE(Feed(g, PM_Play_On).empty());
  said = Feed(g, PM_Kick_In_Left);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("(of 3-5-1 "), std::string::npos) << said[0];
  EXPECT_EQ(Mem->formation_said.says, 2);
}

// When the game's says run short, each kind keeps back what the kinds
// before it may still need: notices first, then the opponents' types,
// their formation, world states.
TEST_F(FormationSaid, SaysRunningShortGoToTheFirstKinds) {
  Mem->say_coach_cnt_max = 128;
  Mem->subs_left = 2;
  Mem->rules.subs_max = 3;
  // Kept back: 2 (substitutions to come) for the opponents' types, 5 for
  // the formation, 7 for world states.
  const struct {
    int made;
    bool notice, types, formation, world;
  } cases[] = {{100, true, true, true, true},   {121, true, true, true, false}, {122, true, true, true, false},
               {123, true, true, false, false}, {125, true, true, false, false}, {126, true, false, false, false},
               {127, true, false, false, false}, {128, false, false, false, false}};
  for (const auto& c : cases) {
    Mem->says_made = c.made;
    EXPECT_EQ(Mem->SayAllowed(CoachInfo::SK_TypeNotice), c.notice) << c.made;
    EXPECT_EQ(Mem->SayAllowed(CoachInfo::SK_OpponentTypes), c.types) << c.made;
    EXPECT_EQ(Mem->SayAllowed(CoachInfo::SK_Formation), c.formation) << c.made;
    EXPECT_EQ(Mem->SayAllowed(CoachInfo::SK_WorldState), c.world) << c.made;
  }
  Mem->says_made = 0;
  Mem->says_spent = TRUE;
  EXPECT_FALSE(Mem->SayAllowed(CoachInfo::SK_TypeNotice));
}

// ---- real games and the stand-in's ----

// A log replayed as a replay runs it.
Memory* Replay(const std::string& path) {
  Memory* m = FreshMemory();
  EXPECT_TRUE(m->InitializeAll());
  m->analyze_log = TRUE;
  m->mode_known = TRUE;
  PrepareReplay(path.c_str(), m);
  static LogInput input;
  EXPECT_TRUE(OpenLogInput(&input, path.c_str())) << path;
  LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
  // The replay's own lines (the parameters it took) are not this test's.
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReadLogRecords(&input, format, ReplaySink(m)), ES_Ok) << path;
  testing::internal::GetCapturedStderr();
  CloseLogInput(&input);
  return m;
}

// Each field player's line in a shape "D-M-A" numbered from 2.
void ExpectLines(const FormationPeriod& p, const char* shape, const char* what) {
  EXPECT_STREQ(p.lines, shape) << what;
  int sizes[3] = {shape[0] - '0', shape[2] - '0', shape[4] - '0'};
  int n = 2;
  for (int l = 0; l < 3; l++)
    for (int k = 0; k < sizes[l]; k++, n++) EXPECT_EQ(p.players[n].line, FL_Defence + l) << what << " player " << n;
}

// Vantorella (left) held a 4-5-1 throughout; Rivals a 3-4-3 until half
// time (1500), then a 4-5-1. The change is found at the second half's
// kick-off; Vantorella's shape comes out whole, and nothing else begins a
// period. (Rivals' lines themselves come out otherwise: their wide
// midfielders play level with their wingers.)
TEST(FormationReplay, RealGameOfKnownShapes) {
  Memory* m = Replay(std::string(FIXTURES_DIR) + "/logs/formations.rcg.gz");
  const TeamFormation& left = m->formation.team[TS_Left];
  const TeamFormation& right = m->formation.team[TS_Right];
  ASSERT_EQ(left.count, 1);
  ExpectLines(left.periods[0], "4-5-1", "Vantorella");
  ASSERT_EQ(right.count, 2);
  EXPECT_EQ(right.periods[1].from, 1501);
  EXPECT_LT(right.periods[0].to, 1501);
  EXPECT_GT(right.periods[1].play, 1000);
}

// Too little play in the short fixtures: their 4-3-3s are told only where
// there was play enough, and then right.
TEST(FormationReplay, ShortGamesTellNoGuess) {
  for (const char* name : {"v4.rcg", "json.rcg"}) {
    Memory* m = Replay(std::string(FIXTURES_DIR) + "/logs/" + name);
    for (int side = 0; side < 2; side++) {
      const FormationPeriod* p = m->formation.team[side].Current();
      ASSERT_NE(p, nullptr) << name;
      if (p->lines[0] != '\0') ExpectLines(*p, "4-3-3", name);
      EXPECT_EQ(m->formation.team[side].count, 1) << name;
    }
  }
}

// The stand-in's teams in 4-4-2 and 5-3-2, the left one in a 3-5-2 after
// half time, coached live from the right: the coach tells its players the
// opponents' 4-4-2 in the first half and their 3-5-2 in the second; the
// game's log replayed finds both teams' shapes and the switch at the
// kick-off.
TEST(FormationStandin, SwitchAtHalfTimeLiveAndReplayed) {
  E2eMatch match("formation_standin");
  std::string log = TestFilePath("formation_standin.rcg");
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, {"--cycles", "2400", "--step", "1", "--side", "r", "--seed", "2",
                                               "--shape", "l:4-4-2", "--shape", "r:5-3-2", "--switch",
                                               "l:1200:3-5-2", "--log-version", "6", "--log", log}));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19"}));
  ASSERT_TRUE(match.WaitBoth(120000));
  std::vector<std::string> told;
  for (const RecordLine& line : ReadRecord(match.record_path)) {
    Received r;
    if (line.kind != "recv" || !ParseReceived(line, &r)) continue;
    size_t at = r.text.find("(of "), end = r.text.rfind("\"))");
    if (at == std::string::npos || end == std::string::npos || end < at) continue;
    CoachMessage m;
    ASSERT_EQ(DecodeCoachText(r.text.data() + at, end - at, &m), CS_OpponentFormation) << r.text;
    told.push_back(std::string(m.formation.lines) + (line.cycle < 1200 ? " first" : " second"));
  }
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front(), "4-4-2 first");
  EXPECT_EQ(told.back(), "3-5-2 second");
  Memory* m = Replay(log);
  const TeamFormation& left = m->formation.team[TS_Left];
  ASSERT_EQ(left.count, 2);
  ExpectLines(left.periods[0], "4-4-2", "left, first half");
  ExpectLines(left.periods[1], "3-5-2", "left, second half");
  EXPECT_EQ(left.periods[1].from, 1200);
  ASSERT_EQ(m->formation.team[TS_Right].count, 1);
  ExpectLines(m->formation.team[TS_Right].periods[0], "5-3-2", "right");
}

}  // namespace
