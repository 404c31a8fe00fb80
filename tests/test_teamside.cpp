// The team side of the coach's messages, as a player program uses it:
// status reports out, world states, type notices, opponents' types and
// formation and tactics in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "codec/communic.h"
#include "codec/teamside.h"

namespace {

CoachSaid Read(const std::string& message, char side, CoachMessage* out) {
  return ReadCoachMessage(message.data(), message.size(), side, out);
}

TEST(TeamSide, StatusReportsOfTheWorkedExamples) {
  char command[16];
  // Stamina 1500 of 2000 and recovery 0.727: levels 12 and 5, V = 736.
  EXPECT_EQ(StatusSayCommand(1500, 0.72727275f, 2000, command, sizeof command), 10);
  EXPECT_STREQ(command, "(say \"j<\")");
  StatusLevels levels = StatusLevelsOf(8000, 1.0, 8000);
  EXPECT_EQ(levels.stamina, 15);
  EXPECT_EQ(levels.recovery, 10);
  char payload[4];
  EXPECT_EQ(EncodeStatus(levels, payload, sizeof payload), 2);
  EXPECT_STREQ(payload, "s/");
  // Nothing left: the value 0, said as one zero digit.
  EXPECT_EQ(EncodeStatus(StatusLevelsOf(0, 0.4, 8000), payload, sizeof payload), 1);
  EXPECT_STREQ(payload, "a");
  EXPECT_EQ(EncodeStatus(levels, payload, 2), -1);
  EXPECT_EQ(StatusSayCommand(0, 0, 8000, command, 8), -1);
}

// Every pair of levels comes back as it was sent; values between levels
// go down to the level below, values beyond the ends to the ends.
TEST(TeamSide, StatusLevelsRoundTrip) {
  for (int s = 0; s < 16; s++) {
    for (int r = 0; r < 11; r++) {
      char payload[4];
      int n = EncodeStatus({s, r}, payload, sizeof payload);
      ASSERT_GT(n, 0);
      StatusLevels back;
      ASSERT_TRUE(DecodeStatus(payload, (size_t)n, &back));
      EXPECT_EQ(back.stamina, s);
      EXPECT_EQ(back.recovery, r);
      // The values the coach keeps for the levels give the levels again.
      StatusLevels again = StatusLevelsOf((float)StaminaOfLevel(s, 8000), (float)RecoveryOfLevel(r), 8000);
      EXPECT_EQ(again.stamina, s);
      EXPECT_EQ(again.recovery, r);
    }
  }
  struct {
    double stamina, recovery;
    int s, r;
  } cases[] = {{7999, 0.99, 15, 10}, {499, 0.5227, 0, 0}, {-5, 0.2, 0, 0}, {9000, 1.7, 15, 10}, {4000, NAN, 8, 0}};
  for (const auto& c : cases) {
    StatusLevels l = StatusLevelsOf(c.stamina, c.recovery, 8000);
    EXPECT_EQ(l.stamina, c.s) << c.stamina;
    EXPECT_EQ(l.recovery, c.r) << c.recovery;
  }
  StatusLevels l;
  for (const char* bad : {"b", "\"", "abcdefghijkl", "j<\n"}) EXPECT_FALSE(DecodeStatus(bad, strlen(bad), &l)) << bad;
}

TEST(TeamSide, WorldStatesOfTheWorkedExamples) {
  CoachMessage m;
  ASSERT_EQ(Read("(hear 2973 online_coach_left (freeform \" (ws eAyuajUz)\"))", 'l', &m), CS_WorldState);
  EXPECT_EQ(m.time, 2973);
  ASSERT_EQ(m.world.count, 2);
  EXPECT_TRUE(m.world.players[0].own);
  EXPECT_EQ(m.world.players[0].number, 5);
  EXPECT_NEAR(m.world.players[0].x, 10.08, 1e-9);
  EXPECT_NEAR(m.world.players[0].y, -4.6667, 1e-4);
  EXPECT_FALSE(m.world.players[1].own);
  EXPECT_EQ(m.world.players[1].number, 1);
  EXPECT_NEAR(m.world.players[1].x, -52.32, 1e-9);
  EXPECT_NEAR(m.world.players[1].y, 34.0667, 1e-4);

  // A coach on the right tells own player 5 at (10, -5) as at (-10, 5):
  // in the team's frame; in the field's frame turned round again.
  ASSERT_EQ(Read("(hear 100 online_coach_right (freeform \" (ws daH4)\"))\n", 'r', &m), CS_WorldState);
  EXPECT_NEAR(m.world.players[0].x, -9.84, 1e-9);
  EXPECT_NEAR(m.world.players[0].y, 4.9, 1e-9);
  WorldStateToField(&m.world, 'r');
  EXPECT_NEAR(m.world.players[0].x, 9.84, 1e-9);
  EXPECT_NEAR(m.world.players[0].y, -4.9, 1e-9);

  // The blank and the parentheses are digits: "i<+d" is opponent 11 with
  // every field at its top, "aaaa" own player 1 clamped to the corner.
  ASSERT_EQ(Read("(hear 5 online_coach_left (freeform \" (ws aaaai<+d)\"))", 'l', &m), CS_WorldState);
  EXPECT_EQ(m.world.players[1].number, 11);
  EXPECT_NEAR(m.world.players[1].x, (549 - 225) * 54.0 / 225, 1e-9);
  EXPECT_NEAR(m.world.players[0].y, -35, 1e-9);
}

// Every place on and around the field, for both sides, comes back within
// the encoding's rounding: half a unit above zero, a unit and a half below
// it, where the scaled value is truncated toward zero (one unit: 0.24 m in
// x, 0.233 m in y); places beyond the range come back at its ends.
TEST(TeamSide, PositionsRoundTrip) {
  for (double x = -60; x <= 80; x += 0.37) {
    for (double y = -40; y <= 40; y += 0.53) {
      for (int team = 0; team < 2; team++) {
        char group[WORLD_STATE_GROUP + 1];
        EncodeWorldStateGroup((float)x, (float)y, 11 - team * 10, team, group);
        WorldStateGroup g;
        ASSERT_TRUE(DecodeWorldStateGroup(group, &g));
        EXPECT_EQ(g.team, team);
        EXPECT_EQ(g.number, 11 - team * 10);
        double want_x = std::fmin(std::fmax(x, -54.0), 549 * 54.0 / 225 - 54);
        double want_y = std::fmin(std::fmax(y, -35.0), 149 * 35.0 / 150);
        ASSERT_LE(std::fabs(g.x - want_x), (want_x < 0 ? 1.5 : 0.5) * 54.0 / 225 + 1e-6) << x << " " << y;
        ASSERT_LE(std::fabs(g.y - want_y), (want_y < 0 ? 1.5 : 0.5) * 35.0 / 150 + 1e-6) << x << " " << y;
      }
    }
  }
}

TEST(TeamSide, TypeNoticesAndTactics) {
  CoachMessage m;
  ASSERT_EQ(Read("(hear 0 online_coach_left (freeform \"(cp 7 12)\"))", 'l', &m), CS_TypeNotice);
  EXPECT_EQ(m.number, 7);
  EXPECT_EQ(m.type, 12);
  ASSERT_EQ(Read("(hear 0 online_coach_right (freeform \" (ct 2)\"))", 'r', &m), CS_Tactic);
  EXPECT_EQ(m.tactic, 2);
  // The coach's words as plain text, without the coach language.
  ASSERT_EQ(Read("(hear 0 online_coach_left \"(cp 11 0)\")", 'l', &m), CS_TypeNotice);
  EXPECT_EQ(m.number, 11);
}

TEST(TeamSide, OpponentTypes) {
  CoachMessage m;
  ASSERT_EQ(Read("(hear 312 online_coach_left (freeform \"(ot 2 14 7 3 11 0)\"))", 'l', &m), CS_OpponentTypes);
  EXPECT_EQ(m.time, 312);
  ASSERT_EQ(m.opponents, 3);
  EXPECT_EQ(m.opponent[0].number, 2);
  EXPECT_EQ(m.opponent[0].type, 14);
  EXPECT_EQ(m.opponent[1].number, 7);
  EXPECT_EQ(m.opponent[1].type, 3);
  EXPECT_EQ(m.opponent[2].number, 11);
  EXPECT_EQ(m.opponent[2].type, 0);
  ASSERT_EQ(Read("(hear 5 online_coach_right \"(ot 1 17)\")", 'r', &m), CS_OpponentTypes);
  EXPECT_EQ(m.opponents, 1);
  // All eleven at once.
  std::string all = "(ot";
  for (int n = 1; n <= 11; n++) all += " " + std::to_string(n) + " " + std::to_string(n + 5);
  all += ")";
  ASSERT_EQ(DecodeCoachText(all.data(), all.size(), &m), CS_OpponentTypes);
  EXPECT_EQ(m.opponents, 11);
  EXPECT_EQ(m.opponent[10].number, 11);
  EXPECT_EQ(m.opponent[10].type, 16);
}

// The opponents' 4-4-2 heard by the left team: their homes turned round
// into its frame, three characters a player from 1 to 11.
const char kFormation442[] = "(of 4-4-2 c1>d96d)Kd)wd9se nfb.fbZe_Vgnvgnf)";

TEST(TeamSide, OpponentFormationOfTheWorkedExample) {
  CoachMessage m;
  std::string heard = std::string("(hear 240 online_coach_left (freeform \"") + kFormation442 + "\"))";
  ASSERT_EQ(Read(heard, 'l', &m), CS_OpponentFormation);
  EXPECT_EQ(m.time, 240);
  const OpponentFormation& f = m.formation;
  EXPECT_STREQ(f.lines, "4-4-2");
  EXPECT_EQ(f.defence, 4);
  EXPECT_EQ(f.midfield, 4);
  EXPECT_EQ(f.attack, 2);
  const struct {
    int number, line, x, y;
  } players[] = {{1, FL_Goalkeeper, 50, 0}, {2, FL_Defence, 28, 20},  {5, FL_Defence, 28, -20},
                 {6, FL_Midfield, 10, 20},  {9, FL_Midfield, 10, -20}, {11, FL_Attack, -5, -8}};
  for (const auto& p : players) {
    EXPECT_EQ(f.line[p.number], p.line) << p.number;
    EXPECT_EQ(f.x[p.number], p.x) << p.number;
    EXPECT_EQ(f.y[p.number], p.y) << p.number;
  }
  EXPECT_STREQ(FormationLineName(f.line[7]), "midfield");
  // The coach's encoder writes that very text.
  int line[12] = {0, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4};
  float x[12] = {0, 50, 28, 31, 31, 28, 10, 13, 13, 10, -5, -5}, y[12] = {0, 0, 20, 7, -7, -20, 20, 7, -7, -20, 8, -8};
  char text[64];
  EXPECT_EQ(EncodeFormationText("4-4-2", line, x, y, text, sizeof text), 44);
  EXPECT_STREQ(text, kFormation442);
  EXPECT_EQ(EncodeFormationText("4-4-2", line, x, y, text, 44), -1);
  // A player sent off is left out: his group is "aaa", his line none.
  line[11] = FL_None;
  ASSERT_GT(EncodeFormationText("4-4-1", line, x, y, text, sizeof text), 0);
  ASSERT_EQ(DecodeCoachText(text, strlen(text), &m), CS_OpponentFormation);
  EXPECT_EQ(m.formation.line[11], FL_None);
  EXPECT_EQ(m.formation.attack, 1);
}

// Every line and whole metre comes back; places beyond the field's ends
// are held to them.
TEST(TeamSide, FormationGroupsRoundTrip) {
  char group[FORMATION_GROUP + 1];
  FormationGroup g;
  for (int line = FL_Goalkeeper; line <= FL_Attack; line++)
    for (int x = -53; x <= 53; x++)
      for (int y = -35; y <= 35; y += 5) {
        EncodeFormationGroup(line, (float)x + 0.3f, (float)y - 0.4f, group);
        ASSERT_TRUE(DecodeFormationGroup(group, &g)) << group;
        EXPECT_EQ(g.line, line);
        EXPECT_EQ(g.x, x);
        EXPECT_EQ(g.y, y);
      }
  EncodeFormationGroup(FL_Defence, 80, -50, group);
  ASSERT_TRUE(DecodeFormationGroup(group, &g));
  EXPECT_EQ(g.x, 53);
  EXPECT_EQ(g.y, -35);
  EncodeFormationGroup(FL_Attack, NAN, 1e30f, group);
  ASSERT_TRUE(DecodeFormationGroup(group, &g));
  EXPECT_EQ(g.x, -53);
  EXPECT_EQ(g.y, 35);
  EncodeFormationGroup(FL_None, 10, 10, group);
  EXPECT_STREQ(group, "aaa");
}

// Nothing malformed is read: not a message of the hearer's coach, one the
// server could not pass on, or a text that is not whole and well formed.
TEST(TeamSide, MalformedIsRefusedNeverMisread) {
  struct {
    const char* message;
    char side;
    CoachSaid said;
  } cases[] = {
      {"(hear 5 online_coach_right (freeform \" (ws eAyu)\"))", 'l', CS_None},
      {"(hear 5 12.5 our 7 \"(cp 7 12)\")", 'l', CS_None},
      {"(hear 5 referee play_on)", 'l', CS_None},
      {"(see 5 ((b) 1 2))", 'l', CS_None},
      {"(hear x online_coach_left (freeform \"(cp 7 12)\"))", 'l', CS_None},
      {"(hear 5 online_coach_left (unsupported_clang))", 'l', CS_Unsupported},
      {"(hear 5 online_coach_left (freeform \" (ws eAy)\"))", 'l', CS_Refused},        // not whole groups
      {"(hear 5 online_coach_left (freeform \" (ws eAy,)\"))", 'l', CS_Refused},       // outside the alphabet
      {"(hear 5 online_coach_left (freeform \" (ws i<+e)\"))", 'l', CS_Refused},       // no group is that large
      {"(hear 5 online_coach_left (freeform \" (ws ajUzeAyu)\"))", 'l', CS_Refused},   // opponent before own
      {"(hear 5 online_coach_left (freeform \" (ws eAyueAyu)\"))", 'l', CS_Refused},   // a player twice
      {"(hear 5 online_coach_left (freeform \" (ws eAyu\"))", 'l', CS_Refused},        // cut short
      {"(hear 5 online_coach_left (freeform \"(cp 0 12)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(cp 7)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(cp 7 12 3)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(cp 7 1234567)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \" (ct -1)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"hello\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(cp 7 \"12\")\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(cp 7 12)\")", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(ot)\"))", 'l', CS_Refused},            // no pair
      {"(hear 5 online_coach_left (freeform \"(ot )\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(ot 3)\"))", 'l', CS_Refused},          // half a pair
      {"(hear 5 online_coach_left (freeform \"(ot 3 5 7)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(ot 0 5)\"))", 'l', CS_Refused},        // no such number
      {"(hear 5 online_coach_left (freeform \"(ot 12 5)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(ot 3 18)\"))", 'l', CS_Refused},       // no such type
      {"(hear 5 online_coach_left (freeform \"(ot 3 -1)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(ot 7 5 3 2)\"))", 'l', CS_Refused},    // out of order
      {"(hear 5 online_coach_left (freeform \"(ot 3 5 3 2)\"))", 'l', CS_Refused},    // a player twice
      {"(hear 5 online_coach_left (freeform \"(ot 3  5)\"))", 'l', CS_Refused},       // two blanks
      {"(hear 5 online_coach_left (freeform \"(ot 3 5 )\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(ot 3 5) (ot 4 6)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(ot 3 x)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(ot 3 5\"))", 'l', CS_Refused},         // cut short
      {"(hear 5 online_coach_left (freeform \"(ot 3 1234567)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left", 'l', CS_None},
      {"", 'l', CS_None},
      {"(hear 5 online_coach_left (freeform \"(of 4-4-1 c1>d96d)Kd)wd9se nfb.fbZe_Vgnvgnf)\"))", 'l', CS_Refused},  // lines miscounted
      {"(hear 5 online_coach_left (freeform \"(of 4-4-2 c1>d96d)Kd)wd9se nfb.fbZe_Vgnvgn)\"))", 'l', CS_Refused},   // cut short
      {"(hear 5 online_coach_left (freeform \"(of 4-4-2 c1>d96d)Kd)wd9se nfb.fbZe_Vgnvgnfa)\"))", 'l', CS_Refused}, // one too many
      {"(hear 5 online_coach_left (freeform \"(of 4-4-2  c1>d96d)Kd)wd9se nfb.fbZe_Vgnvgn)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(of 44-2 c1>d96d)Kd)wd9se nfb.fbZe_Vgnvgnf)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(of x-4-2 c1>d96d)Kd)wd9se nfb.fbZe_Vgnvgnf)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(of 4-4-2 c1>d96d)Kd)wd9se nfb.fbZe_Vgnv,nf)\"))", 'l', CS_Refused},  // outside the alphabet
      {"(hear 5 online_coach_left (freeform \"(of 4-4-2 c1>d96d)Kd)wd9se nfb.fbZe_Vgnv__ )\"))", 'l', CS_Refused},  // no group is that large
      {"(hear 5 online_coach_left (freeform \"(of 4-4-1 c1>d96d)Kd)wd9se nfb.fbZe_Vgnvaab)\"))", 'l', CS_Refused},  // no line, yet a place
      {"(hear 5 online_coach_left (freeform \"(of 4-4-1 c1>d96d)Kd)wd9se nfb.fbZe_Vgnvc1>)\"))", 'l', CS_Refused},  // two goalkeepers
      {"(hear 5 online_coach_left (freeform \"(of 9-9-9 c1>d96d)Kd)wd9se nfb.fbZe_Vgnvgnf)\"))", 'l', CS_Refused},  // more than ten
      {"(hear 5 online_coach_left (freeform \"(of 4-4-2)\"))", 'l', CS_Refused},
      {"(hear 5 online_coach_left (freeform \"(of )\"))", 'l', CS_Refused},
  };
  for (const auto& c : cases) {
    CoachMessage m;
    EXPECT_EQ(Read(c.message, c.side, &m), c.said) << c.message;
  }
  // 23 players are more than a field holds.
  std::string many;
  char group[WORLD_STATE_GROUP + 1];
  for (int i = 0; i < 23; i++) {
    EncodeWorldStateGroup(0, 0, i % 11 + 1, i / 11 > 0 ? 1 : 0, group);
    many += group;
  }
  WorldState world;
  EXPECT_FALSE(DecodeWorldState(many.data(), many.size(), &world));
  EXPECT_TRUE(DecodeWorldState(many.data(), 22 * 4, &world));
  EXPECT_EQ(world.count, 22);
}

}  // namespace
