// Match statistics: play-on and possession counts, and ball presence,
// passes and losses per field region.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "helpers/memory_fixture.h"

// A player sighting for one cycle; Cycle passes it to SetPlayerInfo with a zero velocity, so only
// side, number and position matter.
struct Placed {
  TeamSide side;
  int number;
  Vector pos;
};

class Statistics : public testing::Test {
protected:
  void SetUp() override { ASSERT_NE(nullptr, BuildMemory()); }

  // One sight taken into the snapshot, then the statistics step.
  void Cycle(PlayMode mode, Vector ball, Vector vel, const std::vector<Placed>& players = {}) {
    // The play mode is set before the cycle begins, so Calculate_Statistics sees the mode of this
    // cycle.
    Mem->play_mode = mode;
    // Each call advances the clock by one, unless a test lowers time first to repeat the previous
    // cycle's time.
    Mem->BeginNewCycle(++time);
    Mem->SetBallInfo(ball, vel);
    for (const Placed& p : players) Mem->SetPlayerInfo(p.side, p.number, p.pos, Vector(), 0, 0);
    Mem->World_State_Update();
    Mem->Calculate_Statistics();
  }

  // Sums every column of every region, so any change at all to a table shows up as a different
  // total.
  static int Total(int table[NUM_REGIONS][3]) {
    int total = 0;
    for (int i = 0; i < NUM_REGIONS; i++) total += table[i][0] + table[i][1] + table[i][2];
    return total;
  }

  int time = 0;
};

// The centre spot lies on the borders of nine regions, and each of them counts the cycle in column
// 0 and in column 1, the left team with the ball; column 2 stays zero.
TEST_F(Statistics, FirstCycleCountsTheBallInEveryRegionAroundTheCentreSpot) {
  Mem->my_side = TS_Left;
  Mem->team_with_ball = TS_Left;
  Cycle(PM_Play_On, Vector(0, 0), Vector(0, 0));
  EXPECT_EQ(1, Mem->play_on_count);
  EXPECT_EQ(1, Mem->my_possession_count);
  EXPECT_EQ(0, Mem->their_possession_count);
  const std::set<int> regions = {0, 1, 2, 6, 7, 19, 20, 29, 30};
  for (int i = 0; i < NUM_REGIONS; i++) {
    int expected = regions.count(i) ? 1 : 0;
    EXPECT_EQ(expected, Mem->region_stats[i][0]) << i;
    EXPECT_EQ(expected, Mem->region_stats[i][1]) << i;
    EXPECT_EQ(0, Mem->region_stats[i][2]) << i;
  }
}

// The clock stands still after a goal: the sight repeats the time.
TEST_F(Statistics, SightWithTheSameTimeChangesNothing) {
  Cycle(PM_Play_On, Vector(10, 10), Vector(1, 0));
  int stats = Total(Mem->region_stats);
  int play_on = Mem->play_on_count;
  int possession = Mem->their_possession_count + Mem->my_possession_count;
  // The next Cycle then repeats the previous time; the new velocity of 5 instead of 1 must not be
  // read as a change of motion.
  time--;
  Cycle(PM_Play_On, Vector(10, 10), Vector(5, 0));
  EXPECT_EQ(stats, Total(Mem->region_stats));
  EXPECT_EQ(play_on, Mem->play_on_count);
  EXPECT_EQ(possession, Mem->their_possession_count + Mem->my_possession_count);
  // No players were ever placed, so no nearest player is recorded.
  EXPECT_EQ(0, Mem->closest_number);
}

// With no own side, a ball held by either team counts as theirs. Both teams counts for neither
// side. Possession is counted outside play on too, as with the goal kick row, but play_on_count is
// not.
TEST_F(Statistics, PossessionCountsByOwnSide) {
  const struct {
    TeamSide my_side;
    TeamSide with_ball;
    PlayMode mode;
    int mine;
    int theirs;
    int play_on;
  } cases[] = {
      {TS_Left, TS_Left, PM_Play_On, 1, 0, 1},     {TS_Left, TS_Right, PM_Play_On, 0, 1, 1},
      {TS_Left, TS_Both, PM_Play_On, 0, 0, 1},     {TS_Right, TS_Right, PM_Goal_Kick_Left, 1, 0, 0},
      {TS_None, TS_Left, PM_Play_On, 0, 1, 1},     {TS_None, TS_Right, PM_Play_On, 0, 1, 1},
      {TS_None, TS_Both, PM_Drop_Ball, 0, 0, 0},
  };
  // Counters carry over from case to case, so each row is checked as a difference from the values
  // before its cycle.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.my_side) + " " + std::to_string(c.with_ball));
    Mem->my_side = c.my_side;
    Mem->team_with_ball = c.with_ball;
    int mine = Mem->my_possession_count;
    int theirs = Mem->their_possession_count;
    int play_on = Mem->play_on_count;
    Cycle(c.mode, Vector(0, 0), Vector(0, 0));
    EXPECT_EQ(mine + c.mine, Mem->my_possession_count);
    EXPECT_EQ(theirs + c.theirs, Mem->their_possession_count);
    EXPECT_EQ(play_on + c.play_on, Mem->play_on_count);
  }
}

// Left 5 plays the ball at (20, -10) and it rolls on at (3, 0); at
// (30, -10) it changes to (1, 0) next to the given player.
TEST_F(Statistics, ChangeOfTheNearestPlayerIsAPassOrALoss) {
  const struct {
    Placed receiver;
    int passes;
    int losses;
    int team_after;
  } cases[] = {
      {{TS_Left, 7, Vector(30.5f, -10)}, 1, 0, 1},
      {{TS_Right, 8, Vector(30.5f, -10)}, 0, 1, 2},
      {{TS_Right, 5, Vector(30.5f, -10)}, 0, 0, 2},  // only the numbers are compared
      {{TS_Left, 5, Vector(30.5f, -10)}, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.receiver.side) + " " + std::to_string(c.receiver.number));
    const Placed five = {TS_Left, 5, Vector(20.5f, -10)};
    // The first two cycles put left 5 next to the ball, so it becomes the previous nearest player.
    Cycle(PM_Play_On, Vector(20, -10), Vector(0, 0), {five});
    Cycle(PM_Play_On, Vector(23, -10), Vector(3, 0), {five});
    ASSERT_EQ(5, Mem->prev_closest_number);
    ASSERT_EQ(1, Mem->prev_closest_team);
    Cycle(PM_Play_On, Vector(26, -10), Vector(3, 0), {c.receiver});  // 3 - 3 x 0.95 is free motion
    // The receiver is next to the ball, but the motion did not change, so the previous nearest
    // player is still 5.
    ASSERT_EQ(5, Mem->prev_closest_number);

    int passes[NUM_REGIONS][3];
    int losses[NUM_REGIONS][3];
    // The tables are copied so that only the fourth cycle, where the velocity drops from 3 to 1,
    // is checked.
    std::copy(&Mem->region_passes[0][0], &Mem->region_passes[0][0] + NUM_REGIONS * 3, &passes[0][0]);
    std::copy(&Mem->region_losses[0][0], &Mem->region_losses[0][0] + NUM_REGIONS * 3, &losses[0][0]);
    Cycle(PM_Play_On, Vector(30, -10), Vector(1, 0), {c.receiver});
    for (int i = 0; i < NUM_REGIONS; i++) {
      // Only these four regions take the pass or the loss, and they count it in column 1, the
      // passer's team; column 2 must not move.
      int in_region = (i == 0 || i == 2 || i == 7 || i == 21) ? 1 : 0;
      EXPECT_EQ(passes[i][1] + in_region * c.passes, Mem->region_passes[i][1]) << i;
      EXPECT_EQ(losses[i][1] + in_region * c.losses, Mem->region_losses[i][1]) << i;
      EXPECT_EQ(passes[i][2], Mem->region_passes[i][2]) << i;
      EXPECT_EQ(losses[i][2], Mem->region_losses[i][2]) << i;
    }
    EXPECT_EQ(c.receiver.number, Mem->prev_closest_number);
    EXPECT_EQ(c.team_after, Mem->prev_closest_team);
  }
}

TEST_F(Statistics, BallCountsUnderTheTeamOfThePlayerWhoHadItLast) {
  Cycle(PM_Play_On, Vector(-20, 10), Vector(0, 0), {{TS_Right, 3, Vector(-20.5f, 10)}});
  Cycle(PM_Play_On, Vector(-22, 10), Vector(-2, 0), {{TS_Right, 3, Vector(-20.5f, 10)}});
  ASSERT_EQ(2, Mem->prev_closest_team);
  // A velocity of -2 decays to -1.9 by 0.95, which is free motion, so the ball keeps the right
  // team even with no player in sight.
  Cycle(PM_Play_On, Vector(-23.9f, 10), Vector(-1.9f, 0));
  // Region 28 is (-34..-17, 0..20): three cycles, the last under the right team.
  EXPECT_EQ(3, Mem->region_stats[28][0]);
  EXPECT_EQ(2, Mem->region_stats[28][1]);
  EXPECT_EQ(1, Mem->region_stats[28][2]);
}

TEST_F(Statistics, FirstCycleWithAChangedMotionLooksBackAtNoCycle) {
  // On the first cycle there is no earlier motion to compare with, so no nearest player is
  // recorded. No pass or loss is counted either, and the team keeps its starting value of 1.
  Cycle(PM_Play_On, Vector(10, 10), Vector(2, 0), {{TS_Left, 4, Vector(10.5f, 10)}});
  EXPECT_EQ(0, Mem->closest_number);
  EXPECT_EQ(0, Mem->prev_closest_number);
  EXPECT_EQ(1, Mem->prev_closest_team);
  EXPECT_EQ(0, Total(Mem->region_passes) + Total(Mem->region_losses));
}

namespace {

// The regions found from their borders are those whose rectangle holds
// the point, on every border and corner of the grid, between and beyond
// them, and for coordinates that are no numbers.
TEST_F(Statistics, RegionsFromTheirBordersAreThoseThatHoldThePoint) {
  // Edge inputs: NaN, both signed zeros, a value far off the field and a subnormal-sized y.
  std::vector<float> xs = {-60, -53, NAN, -0.0f, 0.0f, 1e30f};
  std::vector<float> ys = {-40, NAN, -0.0f, 1e-30f};
  for (const Rectangle& r : Mem->regions) {
    // Each border is tried exactly and at the next float on either side of it.
    for (float x : {r.left, r.right}) xs.insert(xs.end(), {x, std::nextafter(x, -100.0f), std::nextafter(x, 100.0f)});
    for (float y : {r.top, r.bottom}) ys.insert(ys.end(), {y, std::nextafter(y, -100.0f), std::nextafter(y, 100.0f)});
  }
  for (float x = -55; x <= 55; x += 0.7f) xs.push_back(x);
  for (float y = -36; y <= 36; y += 0.7f) ys.push_back(y);
  for (float x : xs) {
    for (float y : ys) {
      // One bit per region, so NUM_REGIONS must not exceed 64 for the shift to hold.
      unsigned long long want = 0;
      for (int i = 0; i < NUM_REGIONS; i++)
        if (Mem->regions[i].IsWithin(Vector(x, y))) want |= 1ULL << i;
      // The grid lookup must give the same set as testing each region's rectangle directly, for
      // every point.
      ASSERT_EQ(RegionsHolding(Mem->region_grid, Vector(x, y)), want) << x << " " << y;
    }
  }
}

}  // namespace
