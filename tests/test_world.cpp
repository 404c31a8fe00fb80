// The world model: the ring of cycles, its look-backs, players and reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "helpers/memory_fixture.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Stores a still player at (x, 0) through the overload that takes a team name, so the tests below
// exercise how names are matched to sides.
static void StorePlayer(Memory* m, const char* team, int number, float x) {
  m->SetPlayerInfo(team, number, Vector(x, 0), Vector(0, 0), 0, 0);
}

// Before Initialize the getters give defaults and no ball or player; after it the clock reads -1
// and no cycle has begun, so even a look-back of zero finds nothing.
TEST(World, BeforeAndAfterInitialize) {
  Memory* m = FreshMemory();
  EXPECT_EQ(m->GetPlayMode(), PM_Before_Kick_Off);
  EXPECT_EQ(m->GetTime(), 0);
  EXPECT_EQ(m->GetBall(), nullptr);
  EXPECT_EQ(m->GetPlayer(TS_Left, 1), nullptr);
  ASSERT_EQ(m->Initialize(), 1);
  EXPECT_EQ(m->GetTime(), -1);
  EXPECT_EQ(m->cycles_begun, 0);
  EXPECT_EQ(m->GetBackInfo(0), nullptr);
}

// Four steps along next come back to the start, and every step's prev points back; the last check
// rules out a ring of one node linked to itself.
TEST(World, RingIsClosedBothWays) {
  Memory* m = BuildMemory({"-cycles_to_store", "4"});
  ASSERT_NE(m, nullptr);
  CycleInfo* node = m->current_cycle;
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(node->next->prev, node);
    node = node->next;
  }
  EXPECT_EQ(node, m->current_cycle);
  EXPECT_NE(m->current_cycle->next, m->current_cycle);
}

// The default ring refuses a look-back of 3 as '3 >= 3', so it holds three cycles: after four
// cycles, 0, 1 and 2 give times 13, 12 and 11, and a negative look-back gives the current cycle as
// 0 does.
TEST(World, LookBacksWithinTheRing) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  for (int t = 10; t <= 13; t++) m->BeginNewCycle(t);
  EXPECT_EQ(m->GetTime(), 13);
  EXPECT_EQ(m->GetBackInfo(0)->time, 13);
  EXPECT_EQ(m->GetBackInfo(-2)->time, 13);
  EXPECT_EQ(m->GetBackInfo(1)->time, 12);
  EXPECT_EQ(m->GetBackInfo(2)->time, 11);
  CaptureStderr();
  EXPECT_EQ(m->GetBackInfo(3), nullptr);
  EXPECT_EQ(GetCapturedStderr(), "COACH ERROR: Tried to get cycles to far in the past: 3 >= 3\n");
}

// Only one cycle has begun, so any look-back past it gives null with no report, even 7, which is
// past the ring's size.
TEST(World, LookBackBeyondCyclesSeenIsSilent) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  m->BeginNewCycle(5);
  CaptureStderr();
  EXPECT_EQ(m->GetBackInfo(1), nullptr);
  EXPECT_EQ(m->GetBackInfo(7), nullptr);
  EXPECT_EQ(m->GetPrevBall(1), nullptr);
  EXPECT_EQ(m->GetPrevPlayMode(1), PM_No_Mode);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(m->GetBackInfo(0), m->current_cycle);
}

// A play_mode written mid-cycle does not change the current cycle's mode; the next cycle takes it
// up, and the cycle before keeps its own.
TEST(World, PlayModeTakesEffectAtTheNextCycle) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  m->BeginNewCycle(40);
  m->play_mode = PM_Play_On;
  EXPECT_EQ(m->GetPlayMode(), PM_Before_Kick_Off);
  m->BeginNewCycle(41);
  EXPECT_EQ(m->GetPlayMode(), PM_Play_On);
  EXPECT_EQ(m->GetPrevPlayMode(1), PM_Before_Kick_Off);
}

TEST(World, NewCycleStartsEmpty) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  m->BeginNewCycle(1);
  m->SetBallInfo(Vector(1, 2), Vector(3, 4));
  m->SetPlayerInfo(TS_Right, 4, Vector(5, 6), Vector(0.5f, -0.5f), 90, -30);
  PlayerInfo* p = m->GetPlayer(TS_Right, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->side, TS_Right);
  EXPECT_EQ(p->number, 4);
  EXPECT_EQ(p->pos, Vector(5, 6));
  EXPECT_EQ(p->vel, Vector(0.5f, -0.5f));
  EXPECT_EQ(p->body_angle, 90);
  EXPECT_EQ(p->neck_angle, -30);
  EXPECT_EQ(m->GetBall()->vel, Vector(3, 4));

  // BeginNewCycle clears the slot it reuses, so the player is gone and the ball sits at the
  // origin, while the earlier data stay reachable one cycle back as the same pointer.
  m->BeginNewCycle(2);
  EXPECT_EQ(m->GetPlayer(TS_Right, 4), nullptr);
  EXPECT_EQ(m->GetBall()->pos, Vector(0, 0));
  EXPECT_EQ(m->GetPrevPlayer(1, TS_Right, 4), p);
  EXPECT_EQ(m->GetPrevBall(1)->pos, Vector(1, 2));
  // The index of right player 4 with 11 players per side.
  EXPECT_EQ(m->GetPrevPlayer(1, 14), p);
  // A right player's flat index is 11 plus the number less one: 14 is right 4, and 13, right 3,
  // was never stored.
  EXPECT_EQ(m->GetPrevPlayer(1, 13), nullptr);
}

// The first unknown name takes the left side and the second the right; names compare without
// regard to case, so ALPHA joins Alpha, and the spelling first seen is kept.
TEST(World, TeamsAreLearntInOrderWithoutRegardToCase) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  m->BeginNewCycle(1);
  StorePlayer(m, "Alpha", 1, 1);
  StorePlayer(m, "beta", 2, 2);
  StorePlayer(m, "ALPHA", 3, 3);
  EXPECT_STREQ(m->left_team_name, "Alpha");
  EXPECT_STREQ(m->right_team_name, "beta");
  ASSERT_NE(m->GetPlayer(TS_Left, 3), nullptr);
  EXPECT_NE(m->GetPlayer(TS_Right, 2), nullptr);
  CaptureStderr();
  StorePlayer(m, "Gamma", 4, 4);
  EXPECT_EQ(GetCapturedStderr(), "COACH ERROR: Told to set player for team that does not exist!\n");
  EXPECT_EQ(m->GetPlayer(TS_Left, 4), nullptr);
  EXPECT_EQ(m->GetPlayer(TS_Right, 4), nullptr);
}

// A name set by option holds its side from the start: 'home' matches it on the right, and the
// first new name then takes the left.
TEST(World, PresetTeamNameKeepsItsSide) {
  Memory* m = BuildMemory({"-right_team_name", "Home"});
  ASSERT_NE(m, nullptr);
  m->BeginNewCycle(1);
  StorePlayer(m, "home", 1, 1);
  StorePlayer(m, "Away", 1, 1);
  EXPECT_NE(m->GetPlayer(TS_Right, 1), nullptr);
  EXPECT_STREQ(m->left_team_name, "Away");
}

// Only the first 19 letters are stored, yet the full name still matches them, so the second player
// joins the left and the right name stays empty.
TEST(World, LongTeamNameIsCutAndStillMatches) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  m->BeginNewCycle(1);
  const char* name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  StorePlayer(m, name, 1, 1);
  StorePlayer(m, name, 2, 2);
  EXPECT_STREQ(m->left_team_name, "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(m->right_team_name[0], '\0');
  EXPECT_NE(m->GetPlayer(TS_Left, 2), nullptr);
}

// Each bad case reports twice, once from SetPlayerInfo and once from GetPlayer, hence the doubled
// text; a bad side is printed as its integer value.
TEST(World, BadSideAndNumberReports) {
  struct Case {
    TeamSide side;
    int number;
    const char* report;
  } cases[] = {
      {TS_Left, 12, "COACH ERROR: Tried to get player with bad nubmer: 12\n"},
      {TS_Right, 0, "COACH ERROR: Tried to get player with bad nubmer: 0\n"},
      {TS_Both, 1, "COACH ERROR: Tried to get player with bad side: 2\n"},
      {TS_None, 1, "COACH ERROR: Tried to get player with bad side: 4\n"},
  };
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  m->BeginNewCycle(1);
  for (const Case& c : cases) {
    CaptureStderr();
    m->SetPlayerInfo(c.side, c.number, Vector(1, 1), Vector(0, 0), 0, 0);
    EXPECT_EQ(m->GetPlayer(c.side, c.number), nullptr);
    std::string err = GetCapturedStderr();
    EXPECT_EQ(err, std::string(c.report) + c.report) << c.number;
  }
}

// The option sets only team_size: each side keeps eleven slots and number 11 still stores. Flat
// index 15 is accepted and empty with no report, while 16 and -1 are refused.
TEST(World, TeamSizeOptionKeepsElevenSlots) {
  Memory* m = BuildMemory({"-team_size", "8"});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->team_size, 8);
  EXPECT_EQ(CycleInfo::players_per_side, 11);
  m->BeginNewCycle(1);
  StorePlayer(m, "Alpha", 11, 1);
  EXPECT_NE(m->GetPlayer(TS_Left, 11), nullptr);
  CaptureStderr();
  EXPECT_EQ(m->GetPlayer(15), nullptr);
  EXPECT_EQ(GetCapturedStderr(), "");
  CaptureStderr();
  EXPECT_EQ(m->GetPlayer(16), nullptr);
  EXPECT_EQ(m->GetPlayer(-1), nullptr);
  EXPECT_EQ(GetCapturedStderr(),
            "COACH ERROR: Trying to get a player out of range: 16\n"
            "COACH ERROR: Trying to get a player out of range: -1\n");
  // Index 10 is left player 11.
  EXPECT_NE(m->GetPlayer(10), nullptr);
}

// The array gets uniform numbers only, nearest first, and the return is the count: right 1 at 1 m,
// left 2 at 5 m, left 1 at 10 m.
TEST(World, SortPlayersByDistanceToPoint) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  m->BeginNewCycle(1);
  m->SetPlayerInfo(TS_Left, 1, Vector(10, 0), Vector(0, 0), 0, 0);
  m->SetPlayerInfo(TS_Left, 2, Vector(5, 0), Vector(0, 0), 0, 0);
  m->SetPlayerInfo(TS_Right, 1, Vector(-1, 0), Vector(0, 0), 0, 0);
  int numbers[22];
  ASSERT_EQ(m->SortPlayersByDistanceToPoint(TS_Both, Vector(0, 0), numbers), 3);
  EXPECT_EQ(numbers[0], 1);
  EXPECT_EQ(numbers[1], 2);
  EXPECT_EQ(numbers[2], 1);
  ASSERT_EQ(m->SortPlayersByDistanceToPoint(TS_Left, Vector(0, 0), numbers), 2);
  EXPECT_EQ(numbers[0], 2);
  EXPECT_EQ(numbers[1], 1);
}

// Storing zero cycles makes the world model's Initialize fail and build no ring; the whole
// Initialize then fails and BeginNewCycle leaves the time at 0.
TEST(World, TooFewCyclesToStore) {
  Memory* m = FreshMemory();
  m->cycles_to_store = 0;
  CaptureStderr();
  EXPECT_EQ(m->PositionInfo::Initialize(), 0);
  EXPECT_NE(GetCapturedStderr().find("COACH ERROR: "), std::string::npos);
  EXPECT_EQ(m->current_cycle, nullptr);
  // The coach's state is not initialised when the world model fails.
  CaptureStderr();
  EXPECT_EQ(m->Initialize(), 0);
  GetCapturedStderr();
  EXPECT_EQ(m->subs_left, 0);
  m->BeginNewCycle(3);
  EXPECT_EQ(m->GetTime(), 0);
}

// A ring of one cycle gives only the current cycle: a look-back of 1 is refused as '1 >= 1' though
// two cycles have begun.
TEST(World, OneCycleRing) {
  Memory* m = FreshMemory();
  m->cycles_to_store = 1;
  ASSERT_EQ(m->Initialize(), 1);
  m->BeginNewCycle(1);
  m->BeginNewCycle(2);
  EXPECT_EQ(m->GetTime(), 2);
  CaptureStderr();
  EXPECT_EQ(m->GetBackInfo(1), nullptr);
  EXPECT_EQ(GetCapturedStderr(), "COACH ERROR: Tried to get cycles to far in the past: 1 >= 1\n");
}

// The log is made in the working directory as Coach-, the team name and .log, so the test moves to
// the temporary directory and removes any old file first.
TEST(World, MessageLogFile) {
  ASSERT_EQ(chdir(TEST_TMPDIR), 0);
  std::remove("Coach-LogTeam.log");
  Memory* m = BuildMemory({"-team_name", "LogTeam", "-save_log", "on"});
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->coach_log.is_open());
  std::ifstream made("Coach-LogTeam.log");
  EXPECT_TRUE(made.good());
}

// A team name holding a missing directory gives a path that cannot be opened; building still
// succeeds, with one report and the log closed.
TEST(World, MessageLogThatCannotBeOpened) {
  ASSERT_EQ(chdir(TEST_TMPDIR), 0);
  CaptureStderr();
  Memory* m = BuildMemory({"-team_name", "no_such_dir/x", "-save_log", "on"});
  EXPECT_EQ(GetCapturedStderr(), "COACH ERROR: could not open log file\n");
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->coach_log.is_open());
}
