// Possession, kicks, shots and goals from shots, and the opponents'
// goalkeeper's holds, kicks, clusters and receivers, over sequences of
// sights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "helpers/memory_fixture.h"

struct Placed {
  TeamSide side;
  int number;
  Vector pos;
};

// The coach plays on the left: the opponents' goalkeeper guards the goal
// at positive x and takes his free kicks in free_kick_r.
class Possession : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(nullptr, BuildMemory());
    Mem->my_side = TS_Left;
    Mem->their_side = TS_Right;
  }

  // One sight and the possession analysis on it.
  void Sight(PlayMode mode, Vector ball, Vector ball_vel, const std::vector<Placed>& players = {}) {
    Mem->play_mode = mode;
    Mem->BeginNewCycle(++time);
    Mem->SetBallInfo(ball, ball_vel);
    for (const Placed& p : players) Mem->SetPlayerInfo(p.side, p.number, p.pos, Vector(), 0, 0);
    Mem->ReviseTeamWithBall();
  }

  int time = 100;
};

// ---- the three searches ----

// Left n at (10n - 60, 20), right n at (60 - 10n, -20).
static std::vector<Placed> TwoLines() {
  std::vector<Placed> players;
  for (int n = 1; n <= 11; n++) {
    players.push_back({TS_Left, n, Vector(10.0f * n - 60, 20)});
    players.push_back({TS_Right, n, Vector(60 - 10.0f * n, -20)});
  }
  return players;
}

TEST_F(Possession, ClosestPlayerOfOneSide) {
  Sight(PM_Before_Kick_Off, Vector(), Vector(), TwoLines());
  const struct {
    Vector point;
    TeamSide side;
    int number;
    float distance;
  } cases[] = {
      {Vector(-50, 21), TS_Left, 1, 1},
      {Vector(5, 20), TS_Left, 6, 5},             // 6 and 7 at 5 m: the lower number
      {Vector(5, 20), TS_Right, 5, std::sqrt(1625.0f)},  // 5 and 6 tie as well
      {Vector(-48, -19), TS_Right, 11, std::sqrt(5.0f)},
  };
  for (const auto& c : cases) {
    int number;
    float distance;
    Mem->GetClosestPlayerToPoint(c.point, c.side, 0, &number, &distance);
    EXPECT_EQ(c.number, number) << c.point.x << "," << c.point.y;
    EXPECT_FLOAT_EQ(c.distance, distance);
  }
}

TEST_F(Possession, ClosestPlayerOfEitherSideEqualDistancesGoRight) {
  Sight(PM_Before_Kick_Off, Vector(), Vector(), TwoLines());
  const struct {
    Vector point;
    int number;
    TeamSide side;
    float distance;
  } cases[] = {{Vector(0, 0), 6, TS_Right, 20}, {Vector(0, 5), 6, TS_Left, 15}, {Vector(-30, -25), 9, TS_Right, 5}};
  for (const auto& c : cases) {
    int number;
    TeamSide side;
    float distance;
    Mem->GetClosestPlayerToPoint(c.point, 0, &number, &side, &distance);
    EXPECT_EQ(c.number, number);
    EXPECT_EQ(c.side, side);
    EXPECT_FLOAT_EQ(c.distance, distance);
  }
}

TEST_F(Possession, UnseenSlotsCountAtTheCentreSpot) {
  Sight(PM_Before_Kick_Off, Vector(), Vector(), {{TS_Left, 1, Vector(3, 0)}});
  int number;
  float distance;
  Mem->GetClosestPlayerToPoint(Vector(1, 0), TS_Left, 0, &number, &distance);
  EXPECT_EQ(2, number);
  EXPECT_FLOAT_EQ(1, distance);
}

TEST_F(Possession, ClosestPlayerInACycleBeforeAndWithNoSuchCycle) {
  Sight(PM_Before_Kick_Off, Vector(), Vector(), TwoLines());
  int number;
  TeamSide side;
  float distance;
  Mem->GetClosestPlayerToPoint(Vector(0, 0), 1, &number, &side, &distance);
  EXPECT_EQ(0, number);  // only one cycle seen so far

  Sight(PM_Before_Kick_Off, Vector(), Vector(), {{TS_Left, 4, Vector(40, 40)}});
  Mem->GetClosestPlayerToPoint(Vector(-30, -21), 1, &number, &side, &distance);
  EXPECT_EQ(9, number);
  EXPECT_EQ(TS_Right, side);
  EXPECT_FLOAT_EQ(1, distance);
  Mem->GetClosestPlayerToPoint(Vector(-30, -21), TS_Left, 0, &number, &distance);
  EXPECT_EQ(1, number);  // this cycle: every unseen slot at the centre spot, 4 far away
}

TEST_F(Possession, PlayerBestAlignedWithADirection) {
  Sight(PM_Before_Kick_Off, Vector(), Vector(),
        {{TS_Right, 1, Vector(1, 0)},  // too close to the origin
         {TS_Right, 2, Vector(10, 5)},
         {TS_Right, 3, Vector(10, -3)},
         {TS_Right, 4, Vector(-10, -1)},
         {TS_Right, 5, Vector(-10, 2)}});
  const struct {
    Vector direction;
    int number;
    float angle;
  } cases[] = {
      {Vector(1, 0), 3, 16.699244f},
      {Vector(1, 0.5f), 2, 0},
      {Vector(-1, 0), 4, 5.7105932f},  // 180 against -174.3: folded
      {Vector(0, 0), 3, 16.699244f},   // no direction: 0 degrees
  };
  for (const auto& c : cases) {
    int number;
    float angle;
    Mem->GetClosestPlayerToVector(c.direction, Vector(0, 0), TS_Right, 0, &number, &angle);
    EXPECT_EQ(c.number, number) << c.direction.x << "," << c.direction.y;
    EXPECT_NEAR(c.angle, angle, 1e-4);
  }
}

TEST_F(Possession, NoPlayerAlignedGivesMinusOne) {
  int number = 99;
  float angle = 99;
  Mem->GetClosestPlayerToVector(Vector(1, 0), Vector(0, 0), TS_Right, 0, &number, &angle);
  EXPECT_EQ(-1, number);  // no cycle at all
  EXPECT_EQ(0, angle);
  Sight(PM_Before_Kick_Off, Vector(), Vector(), {{TS_Right, 1, Vector(1, 1)}});
  Mem->GetClosestPlayerToVector(Vector(1, 0), Vector(0, 0), TS_Right, 0, &number, &angle);
  EXPECT_EQ(-1, number);  // every slot within 1.5 m of the origin
}

// ---- kicks and possession ----

TEST_F(Possession, KickIsAChangeOfVelocityBeyondFreeDecay) {
  // In the cycle before, right 1 is nearest to where the ball is now.
  const std::vector<Placed> players = {{TS_Right, 1, Vector(20, 21)}};
  const struct {
    Vector before;
    Vector now;
    bool kick;
  } cases[] = {
      {Vector(1, 0), Vector(0.96f, 0), false},         // free roll
      {Vector(2, -1), Vector(1.92f, -0.96f), false},   // free roll
      {Vector(0, 0), Vector(0, 0), false},             // at rest
      {Vector(1, 0), Vector(1.02f, 0), false},         // within the threshold 0.06768
      {Vector(1, 0), Vector(1.03f, 0), true},
      {Vector(1, 0), Vector(0, 0), true},              // stopped dead
      {Vector(0, 0), Vector(0.01f, 0), true},          // set in motion
      {Vector(1, 0), Vector(0, 0.96f), true},          // turned
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.before.x) + " -> " + std::to_string(c.now.x) + "," + std::to_string(c.now.y));
    Sight(PM_Play_On, Vector(20, 20), c.before, players);
    Mem->team_with_ball = TS_Left;
    Sight(PM_Play_On, Vector(20, 20), c.now);
    EXPECT_EQ(c.kick ? TS_Right : TS_Left, Mem->team_with_ball);
  }
}

TEST_F(Possession, FirstSightInPlayOnSeesNoKick) {
  Mem->team_with_ball = TS_Right;
  Mem->shot_left_pending = TRUE;
  Sight(PM_Play_On, Vector(-40, 0), Vector(-2, 0), {{TS_Left, 1, Vector(-40, 0)}});
  EXPECT_EQ(TS_Right, Mem->team_with_ball);
  EXPECT_TRUE(Mem->shot_left_pending);
  EXPECT_EQ(0, Mem->shots_at_left_goal);
}

TEST(PossessionOneStoredCycle, SeesNoKick) {
  ASSERT_NE(nullptr, BuildMemory({"-cycles_to_store", "1"}));
  Mem->play_mode = PM_Play_On;
  Mem->team_with_ball = TS_Right;
  testing::internal::CaptureStderr();
  for (int time = 1; time <= 3; time++) {
    Mem->BeginNewCycle(time);
    Mem->SetBallInfo(Vector(0, 0), Vector(time % 2, 0));
    Mem->SetPlayerInfo(TS_Left, 1, Vector(0, 0), Vector(), 0, 0);
    Mem->ReviseTeamWithBall();
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(TS_Right, Mem->team_with_ball);
}

// A free ball: the kick-off, a kick, twenty sights of free rolling with
// players of both sides around, and an opponent stopping the ball.
TEST_F(Possession, FreeBallStory) {
  const std::vector<Placed> kick_off = {{TS_Left, 9, Vector(0.3f, 0)}, {TS_Right, 9, Vector(9, 0)}};
  Sight(PM_Kick_Off_Left, Vector(0, 0), Vector(0, 0), kick_off);
  EXPECT_EQ(TS_Left, Mem->team_with_ball);
  Sight(PM_Play_On, Vector(0, 0), Vector(0, 0), kick_off);
  Vector pos(0.8f, 0.2f);
  Vector vel(0.8f, 0.2f);
  Sight(PM_Play_On, pos, vel, kick_off);
  EXPECT_EQ(TS_Left, Mem->team_with_ball);
  for (int i = 0; i < 20; i++) {
    vel = vel * Mem->ball_decay;
    pos += vel;
    // An opponent runs along right beside the ball.
    Sight(PM_Play_On, pos, vel, {{TS_Right, 7, pos + Vector(0.5f, 0)}, {TS_Left, 9, Vector(0, 0)}});
    EXPECT_EQ(TS_Left, Mem->team_with_ball) << i;
  }
  Sight(PM_Play_On, pos, Vector(0, 0), {{TS_Right, 7, pos + Vector(0.5f, 0)}});
  EXPECT_EQ(TS_Right, Mem->team_with_ball);
  EXPECT_EQ(0, Mem->shots_at_left_goal + Mem->shots_at_right_goal);
}

TEST_F(Possession, PossessionByPlayMode) {
  const TeamSide UNCHANGED = TS_None;
  const struct {
    PlayMode mode;
    TeamSide side;
  } cases[] = {
      {PM_No_Mode, UNCHANGED},          {PM_Time_Over, UNCHANGED},        {PM_Kick_Off_Left, TS_Left},
      {PM_Kick_Off_Right, TS_Right},    {PM_Kick_In_Left, TS_Left},       {PM_Kick_In_Right, TS_Right},
      {PM_Free_Kick_Left, TS_Left},     {PM_Free_Kick_Right, TS_Right},   {PM_Corner_Kick_Left, TS_Left},
      {PM_Corner_Kick_Right, TS_Right}, {PM_Goal_Kick_Left, UNCHANGED},   {PM_Goal_Kick_Right, UNCHANGED},
      {PM_Goal_Left, UNCHANGED},        {PM_Goal_Right, UNCHANGED},       {PM_Drop_Ball, TS_Both},
      {PM_Offside_Left, TS_Right},      {PM_Offside_Right, TS_Left},      {PM_No_Mode_End, UNCHANGED},
  };
  for (const auto& c : cases) {
    Mem->team_with_ball = UNCHANGED;
    Sight(c.mode, Vector(), Vector());
    EXPECT_EQ(c.side, Mem->team_with_ball) << PlayModeName(c.mode);
  }
}

TEST_F(Possession, BeforeKickOffTheLeftTeamHasTheBallUntilHalfTime) {
  time = Mem->half_time - 2;
  Sight(PM_Before_Kick_Off, Vector(), Vector());
  EXPECT_EQ(TS_Left, Mem->team_with_ball);
  Sight(PM_Before_Kick_Off, Vector(), Vector());
  EXPECT_EQ(TS_Right, Mem->team_with_ball);
}

TEST_F(Possession, CatchFlagIsClearedAtTheFirstPlayOnSight) {
  Mem->goalie_caught = TRUE;
  Sight(PM_Free_Kick_Left, Vector(), Vector());
  EXPECT_TRUE(Mem->goalie_caught);
  Sight(PM_Play_On, Vector(), Vector());
  EXPECT_FALSE(Mem->goalie_caught);
}

// ---- shots and goals from shots ----

// The ball is kicked from rest: in the cycle before it lay still.
TEST_F(Possession, ShotAtEitherGoal) {
  enum Shot { NONE, AT_LEFT, AT_RIGHT };
  const struct {
    Vector pos;
    Vector vel;
    Shot shot;
  } cases[] = {
      {Vector(40, 0), Vector(2, 0), AT_RIGHT},       // 7.05 cycles, posts at -29.3 and 29.3 degrees
      {Vector(40, 10), Vector(2, 0), NONE},          // posts at -53.7 and -13.5 degrees
      {Vector(-40, 0), Vector(-2, 0), AT_LEFT},
      {Vector(-40, 0), Vector(-2, 0.5f), AT_LEFT},
      {Vector(-40, 0), Vector(-2, 1.5f), NONE},      // wide of the post
      {Vector(40, 0), Vector(0.4f, 0), NONE},        // never gets there
      {Vector(30, 0), Vector(1.2f, 0), NONE},        // 34 cycles
      {Vector(20, 0), Vector(2, 0), NONE},           // not beyond a quarter of the pitch
      {Vector(26.25f, 0), Vector(3, 0), NONE},
      {Vector(26.26f, 0), Vector(3, 0), AT_RIGHT},
      {Vector(-40, 0), Vector(2, 0), NONE},          // away from the goal behind
      {Vector(40, 0), Vector(-2, 0), NONE},
      {Vector(40, 0), Vector(0, 2), NONE},           // straight up: 90 degrees is not below 90
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pos.x) + "," + std::to_string(c.pos.y) + " v " + std::to_string(c.vel.x) + "," +
                 std::to_string(c.vel.y));
    int left = Mem->shots_at_left_goal;
    int right = Mem->shots_at_right_goal;
    Sight(PM_Play_On, c.pos, Vector(0, 0));
    Sight(PM_Play_On, c.pos, c.vel);
    EXPECT_EQ(c.shot == AT_LEFT, (bool)Mem->shot_left_pending);
    EXPECT_EQ(c.shot == AT_RIGHT, (bool)Mem->shot_right_pending);
    EXPECT_EQ(left + (c.shot == AT_LEFT), Mem->shots_at_left_goal);
    EXPECT_EQ(right + (c.shot == AT_RIGHT), Mem->shots_at_right_goal);
  }
}

// An opponent shoots at the goal at negative x; the ball rolls in, the
// referee gives the goal and then the kick-off that counts the shot.
TEST_F(Possession, ShotAndTheKickOffThatCountsIt) {
  const std::vector<Placed> striker = {{TS_Right, 9, Vector(-39.5f, 2)}, {TS_Left, 1, Vector(-50, 0)}};
  Sight(PM_Play_On, Vector(-39, 2), Vector(0, 0), striker);
  Vector pos(-41.5f, 2);
  Vector vel(-2.5f, 0);
  Sight(PM_Play_On, pos, vel, striker);
  EXPECT_TRUE(Mem->shot_left_pending);
  EXPECT_EQ(1, Mem->shots_at_left_goal);
  EXPECT_EQ(TS_Right, Mem->team_with_ball);
  for (int i = 0; i < 4; i++) {
    vel = vel * Mem->ball_decay;
    pos += vel;
    Sight(PM_Play_On, pos, vel);
  }
  EXPECT_TRUE(Mem->shot_left_pending);
  Sight(PM_Goal_Right, Vector(-53, 2), Vector(0, 0));
  EXPECT_EQ(0, Mem->scored_at_left_goal);
  Sight(PM_Kick_Off_Left, Vector(0, 0), Vector(0, 0));
  EXPECT_EQ(1, Mem->scored_at_left_goal);
  EXPECT_FALSE(Mem->shot_left_pending);
  Sight(PM_Kick_Off_Left, Vector(0, 0), Vector(0, 0));
  EXPECT_EQ(1, Mem->scored_at_left_goal);
  EXPECT_EQ(0, Mem->scored_at_right_goal);
}

// A shot belongs to the kicker's team: a kick of a right player at the
// goal at negative x is the right team's shot; the same kick by a left
// player is the left team's own goal, no shot of the right team. The goal
// event says which, at the cycle of the server's goal mode.
TEST_F(Possession, AShotIsTheKickersTeamsAndAKickAtTheOwnGoalAnOwnGoal) {
  for (TeamSide kicker : {TS_Right, TS_Left}) {
    SCOPED_TRACE(kicker == TS_Right ? "the right team's shot" : "the left team's own goal");
    SetUp();
    const std::vector<Placed> striker = {{kicker, 9, Vector(-39.5f, 2)}, {TS_Left, 1, Vector(-50, 0)}};
    Sight(PM_Play_On, Vector(-39, 2), Vector(0, 0), striker);
    Sight(PM_Play_On, Vector(-41.5f, 2), Vector(-2.5f, 0), striker);
    ASSERT_TRUE(Mem->shot_left_pending);
    // The referee's word comes while the cycle before the goal's is the newest.
    Mem->NoteScore(TS_Right, 1);
    int word_time = time;
    Sight(PM_Goal_Right, Vector(-53, 2), Vector(0, 0));
    Mem->Analyze_Cycle();
    Sight(PM_Kick_Off_Left, Vector(0, 0), Vector(0, 0));
    const GameAnalysis& a = Mem->analysis;
    bool own = kicker == TS_Left;
    EXPECT_EQ(a.team_shots[TS_Right], own ? 0 : 1);
    EXPECT_EQ(a.team_goals_from_shots[TS_Right], own ? 0 : 1);
    EXPECT_EQ(a.team_shots[TS_Left], 0);
    EXPECT_EQ(a.own_goals[TS_Left], own ? 1 : 0);
    ASSERT_EQ(a.num_events, 1);
    EXPECT_EQ(a.events[0].kind, own ? ME_OwnGoal : ME_Goal);
    EXPECT_EQ(a.events[0].side, TS_Right);
    EXPECT_EQ(a.events[0].time, word_time + 1);
    EXPECT_EQ(a.shots[0].side, kicker);
  }
}

TEST_F(Possession, KickAfterTheShotClearsItAndNothingIsCounted) {
  Sight(PM_Play_On, Vector(-40, 0), Vector(0, 0));
  Sight(PM_Play_On, Vector(-40, 0), Vector(-2, 0));
  ASSERT_TRUE(Mem->shot_left_pending);
  Sight(PM_Play_On, Vector(-42, 0), Vector(1, 0));  // the goalkeeper parries
  EXPECT_FALSE(Mem->shot_left_pending);
  Sight(PM_Kick_Off_Left, Vector(0, 0), Vector(0, 0));
  EXPECT_EQ(1, Mem->shots_at_left_goal);
  EXPECT_EQ(0, Mem->scored_at_left_goal);
}

// A kick-off follows a goal conceded by the team that kicks off; the goal
// of the left team is at negative x whichever side the coach is on.
TEST_F(Possession, KickOffCountsTheShotAtTheGoalOfTheTeamKickingOff) {
  const struct {
    TeamSide my_side;
    bool shot_at_left;
    PlayMode kick_off;
    int scored_left;
    int scored_right;
  } cases[] = {
      {TS_Left, true, PM_Kick_Off_Left, 1, 0},   {TS_Left, false, PM_Kick_Off_Right, 0, 1},
      {TS_Right, true, PM_Kick_Off_Left, 1, 0},  {TS_Right, false, PM_Kick_Off_Right, 0, 1},
      {TS_Left, true, PM_Kick_Off_Right, 0, 0},  {TS_Right, false, PM_Kick_Off_Left, 0, 0},
      {TS_None, true, PM_Kick_Off_Left, 0, 0},   {TS_None, false, PM_Kick_Off_Right, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.my_side) + " " + PlayModeName(c.kick_off));
    Mem->my_side = c.my_side;
    Mem->scored_at_left_goal = Mem->scored_at_right_goal = 0;
    Vector pos(c.shot_at_left ? -40 : 40, 0);
    Sight(PM_Play_On, pos, Vector(0, 0));
    Sight(PM_Play_On, pos, Vector(c.shot_at_left ? -2 : 2, 0));
    ASSERT_TRUE(c.shot_at_left ? Mem->shot_left_pending : Mem->shot_right_pending);
    Sight(c.kick_off, Vector(0, 0), Vector(0, 0));
    EXPECT_EQ(c.scored_left, Mem->scored_at_left_goal);
    EXPECT_EQ(c.scored_right, Mem->scored_at_right_goal);
  }
}

// ---- the opponents' goalkeeper ----

// Right 1 keeps the goal; right 4 and right 7 wait for his kick, left 9
// stays away from the ball.
class Goalkeeper : public Possession {
protected:
  std::vector<Placed> Field(Vector goalie) {
    return {{TS_Right, 1, goalie}, {TS_Right, 4, Vector(27, 8)}, {TS_Right, 7, Vector(30, -10)},
            {TS_Left, 9, Vector(40, 0)}};
  }

  // The catch, the hold starting at hold_pos, the goalkeeper carrying the
  // ball to kick_pos, his kick (vel) and the ball's first free roll.
  void GoalieKick(Vector hold_pos, Vector kick_pos, Vector vel) {
    Mem->goalie_caught = TRUE;  // the referee's goalie_catch_ball_r
    Sight(PM_Free_Kick_Right, hold_pos + Vector(0.5f, 0), Vector(0, 0), Field(hold_pos));
    Sight(PM_Free_Kick_Right, kick_pos + Vector(0.5f, 0), Vector(0, 0), Field(kick_pos));
    Sight(PM_Play_On, kick_pos + vel, vel, Field(kick_pos));
    Sight(PM_Play_On, kick_pos + vel + vel * Mem->ball_decay, vel * Mem->ball_decay, Field(kick_pos));
  }
};

TEST_F(Goalkeeper, CatchHoldKickClusterAndReceiver) {
  Mem->goalie_caught = TRUE;
  Sight(PM_Free_Kick_Right, Vector(50, 3.5f), Vector(0, 0), Field(Vector(50.5f, 3)));
  EXPECT_TRUE(Mem->goalie_known);
  EXPECT_EQ(1, Mem->their_goalie);
  EXPECT_TRUE(Mem->goalie_holding);
  EXPECT_EQ(1, Mem->num_goalie_kicks);
  EXPECT_EQ(1, Mem->goalie_hold_cycles);
  EXPECT_EQ(Vector(50.5f, 3), Mem->goalie_kicks[0].hold_pos);
  EXPECT_EQ(Vector(50.5f, 3), Mem->goalie_kicks[0].kick_pos);
  EXPECT_EQ(TS_Right, Mem->team_with_ball);

  // He carries the ball to the edge of his area.
  Sight(PM_Free_Kick_Right, Vector(47.5f, -2), Vector(0, 0), Field(Vector(47, -2)));
  EXPECT_EQ(2, Mem->goalie_hold_cycles);
  EXPECT_EQ(1, Mem->num_goalie_kicks);
  EXPECT_EQ(Vector(47, -2), Mem->goalie_kicks[0].kick_pos);
  EXPECT_EQ(Vector(50.5f, 3), Mem->goalie_kicks[0].hold_pos);

  // The kick: the hold ends.
  Mem->team_with_ball = TS_Left;
  Sight(PM_Play_On, Vector(45.5f, -1), Vector(-2, 1), Field(Vector(47, -2)));
  EXPECT_FALSE(Mem->goalie_caught);
  EXPECT_FALSE(Mem->goalie_holding);
  EXPECT_TRUE(Mem->goalie_kick_pending);
  EXPECT_EQ(time, Mem->goalie_kicks[0].time);
  EXPECT_EQ(47, Mem->goalie_kick_max_x);
  EXPECT_EQ(47, Mem->goalie_kick_min_x);
  EXPECT_EQ(1, Mem->goalie_kicks_crossing);  // held at y 3, kicked from y -2
  EXPECT_EQ(1, Mem->num_kick_clusters);
  EXPECT_EQ(0, Mem->goalie_kicks[0].cluster);
  EXPECT_EQ(Vector(47, -2), Mem->kick_clusters[0].centre);
  EXPECT_EQ(1, Mem->kick_clusters[0].count);
  EXPECT_EQ(TS_Right, Mem->team_with_ball);  // kicked by the goalkeeper
  EXPECT_EQ(2, Mem->goalie_hold_cycles);

  // The ball rolls freely towards right 4.
  Sight(PM_Play_On, Vector(43.58f, -0.04f), Vector(-1.92f, 0.96f), Field(Vector(47, -2)));
  EXPECT_FALSE(Mem->goalie_kick_pending);
  EXPECT_EQ(Vector(-1.92f, 0.96f), Mem->goalie_kicks[0].kick_vel);
  EXPECT_EQ(4, Mem->goalie_kicks[0].receiver);
  EXPECT_TRUE(Mem->kick_clusters[0].same_receiver);
  EXPECT_EQ(4, Mem->kick_clusters[0].receiver);
}

TEST_F(Goalkeeper, KicksFromNearbyJoinAClusterAFarOneOpensAnother) {
  GoalieKick(Vector(50.5f, 3), Vector(47, -2), Vector(-2, 1));     // to right 4
  GoalieKick(Vector(50.5f, 2), Vector(48, 2), Vector(-1.8f, -1.2f));  // 4.1 m away; to right 7
  EXPECT_EQ(2, Mem->num_goalie_kicks);
  EXPECT_EQ(1, Mem->num_kick_clusters);
  EXPECT_EQ(Vector(47.5f, 0), Mem->kick_clusters[0].centre);
  EXPECT_EQ(2, Mem->kick_clusters[0].count);
  EXPECT_EQ(7, Mem->goalie_kicks[1].receiver);
  EXPECT_FALSE(Mem->kick_clusters[0].same_receiver);
  EXPECT_EQ(1, Mem->goalie_kicks_crossing);
  EXPECT_EQ(48, Mem->goalie_kick_max_x);

  GoalieKick(Vector(50.5f, 2), Vector(41, 5), Vector(-2, 0.4f));  // 8.2 m from the centre
  EXPECT_EQ(2, Mem->num_kick_clusters);
  EXPECT_EQ(1, Mem->goalie_kicks[2].cluster);
  EXPECT_EQ(Vector(41, 5), Mem->kick_clusters[1].centre);
  EXPECT_EQ(41, Mem->goalie_kick_min_x);
  EXPECT_EQ(6, Mem->goalie_hold_cycles);
}

TEST_F(Goalkeeper, TwoOpponentsOnTheBallLeaveHimUnidentified) {
  Mem->goalie_caught = TRUE;
  std::vector<Placed> players = Field(Vector(50.5f, 3));
  players.push_back({TS_Right, 2, Vector(49.5f, 3)});
  Sight(PM_Free_Kick_Right, Vector(50, 3), Vector(0, 0), players);
  EXPECT_FALSE(Mem->goalie_known);
  EXPECT_FALSE(Mem->goalie_holding);
  EXPECT_EQ(0, Mem->num_goalie_kicks);
}

TEST_F(Goalkeeper, IdentificationNeedsTheCatchAndTheirFreeKick) {
  Sight(PM_Free_Kick_Right, Vector(50, 3), Vector(0, 0), Field(Vector(50.5f, 3)));
  EXPECT_FALSE(Mem->goalie_known);  // no catch
  Mem->goalie_caught = TRUE;
  Sight(PM_Free_Kick_Left, Vector(50, 3), Vector(0, 0), Field(Vector(50.5f, 3)));
  EXPECT_FALSE(Mem->goalie_known);  // the own team's free kick
  Sight(PM_Free_Kick_Right, Vector(50, 3), Vector(0, 0), Field(Vector(50.5f, 3)));
  EXPECT_TRUE(Mem->goalie_known);
}

TEST_F(Goalkeeper, OpponentAbsentFromTheSightIsNotOnTheBall) {
  GoalieKick(Vector(50.5f, 3), Vector(47, -2), Vector(-2, 1));
  Mem->goalie_caught = TRUE;
  // The ball at the centre spot, where every unseen slot lies.
  Sight(PM_Free_Kick_Right, Vector(0, 0), Vector(0, 0), {{TS_Right, 4, Vector(27, 8)}});
  EXPECT_FALSE(Mem->goalie_holding);
  EXPECT_EQ(1, Mem->num_goalie_kicks);
}

TEST_F(Goalkeeper, KickPositionStaysWhereHeWasLastSeen) {
  Mem->goalie_caught = TRUE;
  Sight(PM_Free_Kick_Right, Vector(50, 3), Vector(0, 0), Field(Vector(50.5f, 3)));
  Sight(PM_Free_Kick_Right, Vector(46.5f, 1), Vector(0, 0), Field(Vector(46, 1)));
  Sight(PM_Free_Kick_Right, Vector(0, 0), Vector(0, 0), {});
  EXPECT_EQ(3, Mem->goalie_hold_cycles);
  EXPECT_EQ(Vector(46, 1), Mem->goalie_kicks[0].kick_pos);
}

// Kick k from (40, 6k - 30): every kick opens a cluster of its own.
TEST_F(Goalkeeper, EleventhHoldIsCountedButNotRecorded) {
  for (int k = 0; k < 10; k++) GoalieKick(Vector(50.5f, 3), Vector(40, 6.0f * k - 30), Vector(-2, 0.2f));
  ASSERT_EQ(10, Mem->num_goalie_kicks);
  ASSERT_EQ(10, Mem->num_kick_clusters);
  ASSERT_EQ(20, Mem->goalie_hold_cycles);
  GoalieKickInfo kicks[MAX_GOALIE_KICKS];
  KickClusterInfo clusters[MAX_KICK_CLUSTERS];
  std::copy(Mem->goalie_kicks, Mem->goalie_kicks + MAX_GOALIE_KICKS, kicks);
  std::copy(Mem->kick_clusters, Mem->kick_clusters + MAX_KICK_CLUSTERS, clusters);
  int crossing = Mem->goalie_kicks_crossing;

  GoalieKick(Vector(50.5f, -3), Vector(30, 30), Vector(-2, -1));
  EXPECT_EQ(11, Mem->num_goalie_kicks);
  EXPECT_EQ(22, Mem->goalie_hold_cycles);
  EXPECT_EQ(10, Mem->num_kick_clusters);
  EXPECT_EQ(crossing, Mem->goalie_kicks_crossing);
  EXPECT_EQ(40, Mem->goalie_kick_max_x);
  EXPECT_FALSE(Mem->goalie_kick_pending);
  for (int k = 0; k < MAX_GOALIE_KICKS; k++) {
    EXPECT_EQ(kicks[k].kick_pos, Mem->goalie_kicks[k].kick_pos) << k;
    EXPECT_EQ(kicks[k].receiver, Mem->goalie_kicks[k].receiver) << k;
    EXPECT_EQ(clusters[k].count, Mem->kick_clusters[k].count) << k;
    EXPECT_EQ(clusters[k].centre, Mem->kick_clusters[k].centre) << k;
  }
}

// The tenth kick's receiver is still to be found when the eleventh hold
// ends: the receiver analysis covers recorded kicks only.
TEST_F(Goalkeeper, EleventhHoldEndingWhileTheTenthReceiverIsPending) {
  for (int k = 0; k < 9; k++) GoalieKick(Vector(50.5f, 3), Vector(40, 6.0f * k - 30), Vector(-2, 0.2f));
  // The tenth kick, and at once the ball is caught again.
  Mem->goalie_caught = TRUE;
  Sight(PM_Free_Kick_Right, Vector(51, 3), Vector(0, 0), Field(Vector(50.5f, 3)));
  Sight(PM_Play_On, Vector(49, 3.2f), Vector(-2, 0.2f), Field(Vector(50.5f, 3)));
  ASSERT_TRUE(Mem->goalie_kick_pending);
  GoalieKickInfo tenth = Mem->goalie_kicks[9];
  KickClusterInfo cluster = Mem->kick_clusters[tenth.cluster];
  Mem->goalie_caught = TRUE;
  Sight(PM_Free_Kick_Right, Vector(51, 3), Vector(0, 0), Field(Vector(50.5f, 3)));
  Sight(PM_Play_On, Vector(49, 2.8f), Vector(-2, -0.2f), Field(Vector(50.5f, 3)));
  EXPECT_EQ(11, Mem->num_goalie_kicks);
  EXPECT_TRUE(Mem->goalie_kick_pending);
  Sight(PM_Play_On, Vector(47.08f, 2.608f), Vector(-1.92f, -0.192f), Field(Vector(50.5f, 3)));
  EXPECT_FALSE(Mem->goalie_kick_pending);
  EXPECT_EQ(tenth.receiver, Mem->goalie_kicks[9].receiver);
  EXPECT_EQ(tenth.kick_vel, Mem->goalie_kicks[9].kick_vel);
  EXPECT_EQ(cluster.same_receiver, Mem->kick_clusters[tenth.cluster].same_receiver);
  EXPECT_EQ(cluster.receiver, Mem->kick_clusters[tenth.cluster].receiver);
}

TEST_F(Goalkeeper, CoachOnTheRightWatchesFreeKickLeft) {
  Mem->my_side = TS_Right;
  Mem->their_side = TS_Left;
  Mem->goalie_caught = TRUE;
  Sight(PM_Free_Kick_Left, Vector(-50, 3), Vector(0, 0), {{TS_Left, 1, Vector(-50.5f, 3)}});
  EXPECT_TRUE(Mem->goalie_known);
  EXPECT_TRUE(Mem->goalie_holding);
  EXPECT_EQ(Vector(-50.5f, 3), Mem->goalie_kicks[0].hold_pos);
}
