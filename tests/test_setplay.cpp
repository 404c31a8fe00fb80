// The coach's cycle on every sight: side detection, the snapshot, and the
// schedule of substitutions, advice and world-state messages by play mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "helpers/coach_on_left.h"
#include "helpers/memory_fixture.h"
#include "helpers/udp_peer.h"
#include "parse/parse.h"
#include "session/netif.h"
#include "session/session.h"

class Setplay : public CoachOnLeft {
protected:
  // One sight in the play mode, with own player 2 at (1, 1), and the
  // coach's cycle on it; the datagrams it sent.
  std::vector<std::string> Sight(int time, PlayMode mode) {
    Mem->play_mode = mode;
    Mem->BeginNewCycle(time);
    Mem->SetPlayerInfo(TS_Left, 2, Vector(1, 1), Vector(), 0, 0);
    return Step();
  }

  static bool IsWorldState(const std::vector<std::string>& sent) {
    return sent.size() == 1 && sent[0] == Datagram("(say (freeform \" (ws d2Uk)\"))");
  }
};

TEST_F(Setplay, SideIsFoundByTheOwnTeamName) {
  const struct {
    const char* left;
    const char* right;
    const char* team;
    TeamSide my_side;
    TeamSide their_side;
  } cases[] = {
      {"Alpha", "Beta", "Beta", TS_Right, TS_Left},
      {"Alpha", "Beta", "Alpha", TS_Left, TS_Right},
      {"Alpha", "Beta", "beta", TS_None, TS_None},  // letter case counts
      {"", "", "Vantorella", TS_None, TS_None},     // names not yet known
  };
  int time = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.team);
    Mem->my_side = Mem->their_side = TS_None;
    snprintf(Mem->left_team_name, sizeof Mem->left_team_name, "%s", c.left);
    snprintf(Mem->right_team_name, sizeof Mem->right_team_name, "%s", c.right);
    snprintf(Mem->team_name, sizeof Mem->team_name, "%s", c.team);
    for (int sight = 0; sight < 2; sight++) {
      Mem->BeginNewCycle(time++);
      testing::internal::CaptureStderr();
      Mem->SetplaySightHandler();
      std::string err = testing::internal::GetCapturedStderr();
      bool reported = err.find("COACH ERROR: Which side am I on???\n") != std::string::npos;
      EXPECT_EQ(c.my_side == TS_None, reported);
    }
    EXPECT_EQ(c.my_side, Mem->my_side);
    EXPECT_EQ(c.their_side, Mem->their_side);
  }
}

TEST_F(Setplay, SideOnceKnownStays) {
  snprintf(Mem->left_team_name, sizeof Mem->left_team_name, "Vantorella");
  Mem->my_side = Mem->their_side = TS_None;
  Sight(1, PM_Before_Kick_Off);
  snprintf(Mem->left_team_name, sizeof Mem->left_team_name, "Other");
  Sight(2, PM_Before_Kick_Off);
  EXPECT_EQ(TS_Left, Mem->my_side);
}

TEST_F(Setplay, SnapshotKeepsTwoSightsAndEachPlayersLastSeenValues) {
  Mem->play_mode = PM_Kick_Off_Left;
  Mem->BeginNewCycle(10);
  Mem->SetBallInfo(Vector(1, 2), Vector(0.5f, 0));
  Mem->SetPlayerInfo(TS_Left, 3, Vector(-10, 4), Vector(0.1f, 0.2f), 30, -20);
  Mem->SetPlayerInfo(TS_Right, 11, Vector(20, -4), Vector(-0.3f, 0), 170, 5);
  Mem->World_State_Update();

  Mem->play_mode = PM_Play_On;
  Mem->BeginNewCycle(11);
  Mem->SetBallInfo(Vector(1.5f, 2), Vector(0.48f, 0));
  Mem->SetPlayerInfo(TS_Right, 11, Vector(19, -4), Vector(-0.2f, 0), 160, 0);
  Mem->World_State_Update();

  EXPECT_EQ(11, Mem->cur_time);
  EXPECT_EQ(10, Mem->prev_time);
  EXPECT_EQ(PM_Play_On, Mem->cur_play_mode);
  EXPECT_EQ(PM_Kick_Off_Left, Mem->prev_play_mode);
  EXPECT_EQ(Vector(1.5f, 2), Mem->ball_pos);
  EXPECT_EQ(Vector(0.48f, 0), Mem->ball_vel);
  EXPECT_EQ(Vector(1, 2), Mem->prev_ball_pos);
  EXPECT_EQ(Vector(0.5f, 0), Mem->prev_ball_vel);
  // Own player 3 was not in the second sight: his entries stay.
  EXPECT_EQ(Vector(-10, 4), Mem->my_pos[3]);
  EXPECT_EQ(Vector(0.1f, 0.2f), Mem->my_vel[3]);
  EXPECT_EQ(30, Mem->my_body_angle[3]);
  EXPECT_EQ(-20, Mem->my_neck_angle[3]);
  EXPECT_EQ(Vector(19, -4), Mem->their_pos[11]);
  EXPECT_EQ(Vector(-0.2f, 0), Mem->their_vel[11]);
  EXPECT_EQ(160, Mem->their_body_angle[11]);
  EXPECT_EQ(0, Mem->their_neck_angle[11]);
}

TEST_F(Setplay, UnknownSideCopiesNoPlayer) {
  Mem->my_side = Mem->their_side = TS_None;
  Mem->BeginNewCycle(10);
  Mem->SetPlayerInfo(TS_Left, 3, Vector(-10, 4), Vector(), 0, 0);
  testing::internal::CaptureStderr();
  Mem->World_State_Update();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(10, Mem->cur_time);
  EXPECT_EQ(Vector(0, 0), Mem->my_pos[3]);
}

// Own player 2 at (1, 1) alone gives the group "d2Uk".
TEST_F(Setplay, TenthStoppageSightAfterADeadBallSaysTheWorldStateThenEveryTwentieth) {
  EXPECT_TRUE(Sight(499, PM_Kick_In_Left).empty());
  std::vector<int> said;
  for (int time = 500; time <= 560; time++) {
    std::vector<std::string> sent = Sight(time, PM_Goal_Kick_Right);
    if (!sent.empty()) {
      EXPECT_TRUE(IsWorldState(sent)) << time;
      said.push_back(time);
    }
  }
  EXPECT_EQ((std::vector<int>{509, 529, 549}), said);
}

// Each mode comes as the tenth sight after a dead ball, followed by one
// more sight of a goal kick.
TEST_F(Setplay, EveryPlayModeIsNormalPlayADeadBallOrAnotherStoppage) {
  enum Group { NORMAL, DEAD, OTHER };
  const Group groups[PM_COUNT] = {
      OTHER, OTHER, OTHER, NORMAL, DEAD,  DEAD,  DEAD,  DEAD,  DEAD,  DEAD,   // 0..9
      DEAD,  DEAD,  OTHER, OTHER,  OTHER, OTHER, OTHER, DEAD,  DEAD,  OTHER,  // 10..19
      OTHER, OTHER, OTHER, OTHER,  DEAD,  DEAD,  DEAD,  DEAD,  DEAD,  DEAD,   // 20..29: fouls from 24
      DEAD,  DEAD,  DEAD,  DEAD,   DEAD,  DEAD,  DEAD,  DEAD,  DEAD,  DEAD,   // 30..39
      OTHER, OTHER, OTHER, OTHER,  OTHER, OTHER, OTHER, OTHER, OTHER, OTHER,  // 40..49: penalties
      DEAD,  DEAD,  OTHER};                                                   // illegal defence, end
  int time = 200;
  for (int mode = 0; mode < PM_COUNT; mode++) {
    SCOPED_TRACE(PlayModeName(mode));
    Sight(time++, PM_Kick_Off_Left);
    for (int i = 0; i < 9; i++) ASSERT_TRUE(Sight(time++, PM_Goal_Kick_Left).empty());
    bool said_at_mode = IsWorldState(Sight(time++, (PlayMode)mode));
    bool said_after = IsWorldState(Sight(time++, PM_Goal_Kick_Left));
    EXPECT_EQ(groups[mode] == OTHER, said_at_mode);
    EXPECT_EQ(groups[mode] == NORMAL, said_after);
  }
}

// The tenth sight after the dead ball comes at the given time.
TEST_F(Setplay, WorldStateOnlyInsideTheTimeWindow) {
  const struct {
    int time;
    bool said;
  } cases[] = {{100, false}, {101, true},   {1500, true},  {2899, true},
               {2900, false}, {2950, false}, {3100, false}, {3101, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    Sight(c.time - 10, PM_Kick_In_Right);
    for (int time = c.time - 9; time < c.time; time++) ASSERT_TRUE(Sight(time, PM_Drop_Ball).empty());
    EXPECT_EQ(c.said, IsWorldState(Sight(c.time, PM_Drop_Ball)));
    if (c.said) continue;
    // Past 20, nothing more until the next dead ball.
    for (int time = c.time + 1; time <= c.time + 40; time++) EXPECT_TRUE(Sight(time, PM_Drop_Ball).empty());
  }
}

static void StoreEqualTypes(int count) {
  for (int t = 0; t < NUM_PLAYER_TYPES; t++) {
    const float values[PLAYER_TYPE_VALUES] = {1.0f, 45, 0.4f, 5, 0.006f, 0.3f, 0.7f, 0.1f, 50, 1.0f, 0.6f};
    for (int i = 0; i < PLAYER_TYPE_VALUES; i++) Mem->player_types[t][i] = values[i];
  }
  Mem->num_player_types = count;
}

TEST_F(Setplay, NothingIsSaidOrSubstitutedDuringPlayOn) {
  Mem->kicked_off = TRUE;
  StoreEqualTypes(NUM_PLAYER_TYPES);
  EXPECT_TRUE(Sight(600, PM_Free_Kick_Left).empty());
  EXPECT_TRUE(Mem->types_assigned);
  // Three tired players and a tactic to tell.
  for (int n = 5; n <= 7; n++) Mem->recovery[n] = 0.5f;
  Mem->ChangeTactic(4);

  for (int time = 601; time <= 609; time++) Sight(time, PM_Goal_Kick_Left);
  for (int time = 610; time <= 700; time++) EXPECT_TRUE(Sight(time, PM_Play_On).empty()) << time;
  // The count of stoppage sights went on where play_on left it.
  EXPECT_TRUE(IsWorldState(Sight(701, PM_Goal_Kick_Left)));
  std::vector<std::string> sent = Sight(702, PM_Kick_Off_Right);
  EXPECT_EQ(3u, sent.size());
  for (const std::string& datagram : sent) EXPECT_EQ(0u, datagram.find("(change_player_type "));
}

// The sight shows player 2 alone: he is the one asked.
TEST_F(Setplay, EighteenthTypeIsRankedAtTheNextSightAndAskedForOnlyBeforeTheKickOff) {
  StoreEqualTypes(17);
  EXPECT_TRUE(Sight(0, PM_Before_Kick_Off).empty());
  Mem->num_player_types = 18;
  EXPECT_EQ(std::vector<std::string>{Datagram("(change_player_type 2 7)")}, Sight(0, PM_Before_Kick_Off));
  EXPECT_TRUE(Mem->types_assigned);
  // The changes wait for the server's answer: nothing is asked twice.
  EXPECT_TRUE(Sight(0, PM_Before_Kick_Off).empty());
}

TEST_F(Setplay, TypesKnownOnlyAfterTheKickOffAreRankedAndNothingIsAsked) {
  Mem->kicked_off = TRUE;
  StoreEqualTypes(18);
  EXPECT_TRUE(Sight(300, PM_Play_On).empty());
  EXPECT_TRUE(Mem->types_assigned);
  EXPECT_EQ(5, Mem->type_order[5]);
  EXPECT_TRUE(Sight(301, PM_Kick_In_Left).empty());
}

TEST_F(Setplay, MoreThanEighteenTypesAreNeverAssigned) {
  StoreEqualTypes(19);
  EXPECT_TRUE(Sight(300, PM_Before_Kick_Off).empty());
  EXPECT_FALSE(Mem->types_assigned);
}

// Messages as the server sends them, each handled as the session handles a
// datagram: the coach's changes of type are answered by the server, and
// only what it confirmed is told to the players.
TEST_F(Setplay, WholeCycleOnAStreamOfServerMessages) {
  Mem->my_side = Mem->their_side = TS_None;
  Mem->mode_known = FALSE;
  auto receive = [](const std::string& message) {
    char buffer[RECV_BUFSIZE];
    snprintf(buffer, sizeof buffer, "%s", message.c_str());
    testing::internal::CaptureStderr();
    handle_datagram(buffer);
    testing::internal::GetCapturedStderr();
  };
  auto sight = [&receive](int time) {
    receive("(see_global " + std::to_string(time) +
            " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) ((p \"Vantorella\" 2) 1 1 0 0 0 0) "
            "((p \"Opp\" 1 goalie) -52.5 34 0 0 0 0))");
  };
  // The team before the kick-off: players 1 to 10, and 11 once he has
  // connected.
  auto team_sight = [&receive](bool eleven) {
    std::string players;
    for (int n = 1; n <= (eleven ? 11 : 10); n++)
      players += " ((p \"Vantorella\" " + std::to_string(n) + ") " + std::to_string(-n) + " 1 0 0 0 0)";
    receive("(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)" + players +
            " ((p \"Opp\" 1 goalie) -52.5 34 0 0 0 0))");
  };

  for (int t = 0; t < NUM_PLAYER_TYPES; t++) {
    receive("(player_type " + std::to_string(t) + " 1.05 45 0.4 5 0.006 0.3 0.7 0.1 50 1 0.6)");
  }
  team_sight(false);
  EXPECT_EQ(TS_Left, Mem->my_side);
  std::vector<std::string> sent = server.ReceiveAllSentBy(&sock);
  ASSERT_EQ(9u, sent.size());
  EXPECT_EQ(Datagram("(change_player_type 2 7)"), sent[0]);
  EXPECT_EQ(Datagram("(change_player_type 10 2)"), sent[8]);

  // Player 11 has not connected: the sight does not show him and he is not
  // asked. The server confirms the others; once 11 is in the sight he is
  // asked, and only the others are told.
  const int types[12] = {0, 0, 7, 4, 5, 6, 8, 9, 10, 1, 2, 3};
  for (int n = 2; n <= 10; n++) {
    std::string pair = std::to_string(n) + " " + std::to_string(types[n]);
    receive("(change_player_type " + pair + ")");
    receive("(ok change_player_type " + pair + ")");
  }
  team_sight(true);
  sent = server.ReceiveAllSentBy(&sock);
  ASSERT_EQ(10u, sent.size());
  EXPECT_EQ(Datagram("(change_player_type 11 3)"), sent[0]);
  EXPECT_EQ(Datagram("(say (freeform \"(cp 2 7)\"))"), sent[1]);
  EXPECT_EQ(Datagram("(say (freeform \"(cp 10 2)\"))"), sent[9]);
  receive("(ok say)");
  receive("(change_player_type 11 3)");
  receive("(ok change_player_type 11 3)");

  receive("(hear 0 referee kick_off_l)");
  sight(0);
  EXPECT_EQ(std::vector<std::string>{Datagram("(say (freeform \"(cp 11 3)\"))")}, server.ReceiveAllSentBy(&sock));
  sight(200);
  receive("(hear 201 referee play_on)");
  for (int time = 201; time <= 205; time++) sight(time);
  receive("(hear 205 (p \"Vantorella\" 7) \"j<\")");  // recovery 0.73
  for (int time = 206; time <= 208; time++) sight(time);
  EXPECT_TRUE(server.ReceiveAllSentBy(&sock).empty());

  receive("(hear 209 referee kick_in_r)");
  sight(209);
  EXPECT_EQ(std::vector<std::string>{Datagram("(change_player_type 7 11)")}, server.ReceiveAllSentBy(&sock));
  EXPECT_EQ(3, Mem->subs_left);
  receive("(change_player_type 7 11)");
  receive("(ok change_player_type 7 11)");
  EXPECT_EQ(2, Mem->subs_left);
  EXPECT_EQ(1.0f, Mem->recovery[7]);

  receive("(hear 210 referee goal_kick_l)");
  for (int time = 210; time <= 219; time++) sight(time);
  EXPECT_EQ((std::vector<std::string>{Datagram("(say (freeform \"(cp 7 11)\"))"),
                                      Datagram("(say (freeform \" (ws d2UkajUz)\"))")}),
            server.ReceiveAllSentBy(&sock));
}
