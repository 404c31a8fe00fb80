// Server messages: dispatch, referee words, player types and global sights.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "helpers/memory_fixture.h"
#include "parse/parse.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Hands a message to Parse as the session does: with a newline appended.
static SenseType Feed(Memory* m, const std::string& text) {
  // The message is copied into a writable buffer because Parse takes a non-const char pointer; the
  // buffer holds exactly the text, the newline and the terminator, so Parse has nothing else to
  // read.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\n');
  buffer.push_back('\0');
  return Parse(buffer.data(), m);
}

// The messages of today's server (version 19), one per datagram, and the
// kind each is.
static const struct {
  // One whole server message, without the trailing newline that Feed adds.
  const char* text;
  // The SenseType that Parse must return for this message.
  SenseType kind;
} kFixtures[] = {
    {"(init l ok)", ST_None},
    {"(player_type 3 1.05 41.9577 0.306316 2.65791 0.00650705 0.3 0.641739 0.0417391 50.7969 0.996812 "
     "0.596812)", ST_PlayerType},
    {"(player_type (id 3)(player_speed_max 1.05)(stamina_inc_max 45.1141)(player_decay 0.412413)"
     "(inertia_moment 5.31032)(dash_power_rate 0.00598099)(player_size 0.3)(kickable_margin 0.700493)"
     "(kick_rand 0.100493)(extra_stamina 63.0374)(effort_max 0.94785)(effort_min 0.54785))", ST_PlayerType},
    {"(hear 0 (p \"Vantorella\" 1) \"j<\")", ST_PlayerSound},
    {"(ok eye on)", ST_Ok},
    {"(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) ((p \"Vantorella\" 1) -3 -37 0 0 0 0) "
     "((p \"Opp\" 1) 3 -37 0 0 0 0))", ST_Sight},
    {"(see_global 412 ((g r) 52.5 0) ((g l) -52.5 0) ((b) -52.1 0.3 0 0) ((p \"Rivals\" 1 goalie) -50.8 "
     "-1.11244e-18 0 0 0 0) ((p \"Vantorella\" 9) 30.2 -4.75 0.12 -0.4 -170 20 k))", ST_Sight},
    {"(hear 388 referee goalie_catch_ball_r)", ST_RefereeSound},
    {"(hear 388 referee free_kick_r)", ST_RefereeSound},
    {"(hear 522 referee goal_l_1)", ST_RefereeSound},
    {"(clang (ver (p \"Vantorella\" 2) 7 16))", ST_Ok},
    {"(ok say)", ST_Ok},
    {"(change_player_type 1 3)", ST_Ok},
    {"(ok change_player_type 1 3)", ST_Ok},
    {"(error unknown_command)", ST_Error},
    {"(error illegal_client_version)", ST_Error},
};

TEST(Parse, FixturesAreClassified) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  // A single Memory serves every fixture, so each message is parsed on top of whatever the earlier
  // ones left behind.
  for (const auto& fixture : kFixtures) {
    // Stderr is captured only to keep the output quiet. Its text is thrown away here because some
    // fixtures, such as "(init l ok)", are reported as illegal.
    CaptureStderr();
    EXPECT_EQ(Feed(m, fixture.text), fixture.kind) << fixture.text;
    GetCapturedStderr();
  }
}

// Each case gets a fresh Memory and checks the returned type and the exact stderr text. The table
// shows that "(think)" is accepted but "(thinking)" is not. Unknown words like "(cx)" or "(score
// 10 0 0)" return ST_None without a report, while "(init l ok)" and the empty message are reported
// as illegal.
TEST(Parse, Reports) {
  struct Case {
    const char* text;
    SenseType type;
    const char* report;
  } cases[] = {
      {"(init l ok)", ST_None, "COACH ERROR: Sent an illegal message \"(init l ok)\"\n"},
      {"(warning no_such_thing)", ST_Warning, "COACH ERROR: Server warning no_such_thing\n"},
      {"(error unknown_command)", ST_Error, "COACH ERROR: Server error unknown_command\n"},
      {"(think)", ST_Think, ""},
      {"(thinking)", ST_None, "COACH ERROR: Sent an illegal message \"(thinking)\"\n"},
      {"(server_param (goal_width 14.02))", ST_ServerParam, ""},
      {"(player_param (player_types 18))", ST_PlayerParam, ""},
      {"(score 10 0 0)", ST_None, ""},
      {"(cx)", ST_None, ""},
      {"(pqrstuvwxyz)", ST_None, ""},
      {"(hear 5 referee training 1)", ST_Training, ""},
      {"(hear 5 online_coach_left (freeform \"x\"))", ST_CoachSound, ""},
      {"(hear 5 (p \"Opp\" 3) \"abc\")", ST_PlayerSound, ""},
      {"", ST_None, "COACH ERROR: Sent an illegal message \"\"\n"},
  };
  for (const Case& c : cases) {
    Memory* m = BuildMemory();
    ASSERT_NE(m, nullptr);
    CaptureStderr();
    EXPECT_EQ(Feed(m, c.text), c.type) << c.text;
    EXPECT_EQ(GetCapturedStderr(), c.report) << c.text;
    // Play mode and cycle count stay at their start values for every case, including the referee's
    // training word. None of these messages begins a cycle or sets a mode.
    EXPECT_EQ(m->play_mode, PM_Before_Kick_Off) << c.text;
    EXPECT_EQ(m->cycles_begun, 0) << c.text;
  }
}

// On a fresh Memory, the first team name seen in a sight becomes the left team and the second
// becomes the right team. Here "Vantorella" appears first and so is left.
TEST(Parse, FirstGlobalSight) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(Feed(m, kFixtures[5].text), ST_Sight);
  EXPECT_EQ(m->GetTime(), 0);
  // A sight begins one cycle, so the count goes from 0 to 1.
  EXPECT_EQ(m->cycles_begun, 1);
  EXPECT_EQ(m->GetBall()->pos, Vector(0, 0));
  EXPECT_STREQ(m->left_team_name, "Vantorella");
  EXPECT_STREQ(m->right_team_name, "Opp");
  ASSERT_NE(m->GetPlayer(TS_Left, 1), nullptr);
  EXPECT_EQ(m->GetPlayer(TS_Left, 1)->pos, Vector(-3, -37));
  ASSERT_NE(m->GetPlayer(TS_Right, 1), nullptr);
  EXPECT_EQ(m->GetPlayer(TS_Right, 1)->pos, Vector(3, -37));
  // A player missing from the sight is not stored, so its lookup returns nullptr.
  EXPECT_EQ(m->GetPlayer(TS_Left, 2), nullptr);
}

// kFixtures[6] names "Rivals" first, so on this fresh Memory Rivals becomes the left team and
// Vantorella 9 lands on the right, whatever the names.
TEST(Parse, SightWithGoalieExponentAndFlags) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(Feed(m, kFixtures[6].text), ST_Sight);
  EXPECT_EQ(m->GetTime(), 412);
  EXPECT_EQ(m->GetBall()->pos, Vector(-52.1f, 0.3f));
  PlayerInfo* goalie = m->GetPlayer(TS_Left, 1);
  ASSERT_NE(goalie, nullptr);
  EXPECT_FLOAT_EQ(goalie->pos.x, -50.8f);
  // The y value -1.11244e-18 is read as one number including its exponent, so it comes out close
  // to 0 and the fields after it are not shifted.
  EXPECT_NEAR(goalie->pos.y, 0, 1e-12);
  PlayerInfo* p = m->GetPlayer(TS_Right, 9);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pos, Vector(30.2f, -4.75f));
  EXPECT_FLOAT_EQ(p->vel.x, 0.12f);
  EXPECT_FLOAT_EQ(p->vel.y, -0.4f);
  // Quoted-form fields run x, y, velocity x and y, then body and neck. For player 9, -170 and 20
  // are the fifth and sixth numbers. The trailing "k" is read as a flag, not as a seventh number.
  EXPECT_EQ(p->body_angle, -170);
  EXPECT_EQ(p->neck_angle, 20);
}

// A global sight of the quoted form with two full teams; the goalkeepers
// carry a goalie mark and some players a pointing direction and flags.
static std::string FullSight(int time) {
  // Only the first four numbers after "(b)" are given: position (1.5, -2) and velocity (0.3, 0).
  std::ostringstream s;
  s << "(see_global " << time << " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1.5 -2 0.3 0)";
  const char* teams[2] = {"Alpha", "Beta"};
  for (int t = 0; t < 2; t++) {
    for (int n = 1; n <= 11; n++) {
      // For team t (0 is Alpha, 1 is Beta) and number n, x is -n for Alpha and n for Beta, y is
      // n*0.5, velocity is (n*0.01, -n*0.02), body is n*10 and neck is -n. For example, Beta 3 is
      // written as "((p \"Beta\" 3) 3 1.5 0.03 -0.06 30 -3 45 t)".
      s << " ((p \"" << teams[t] << "\" " << n << (n == 1 ? " goalie" : "") << ") " << (t ? n : -n) << " "
        << n * 0.5 << " " << n * 0.01 << " " << -n * 0.02 << " " << n * 10 << " " << -n;
      // Numbers 3, 6 and 9 get a pointing direction and the "t" flag; numbers 4 and 8 get "k y".
      // No player in 1..11 gets both.
      if (n % 3 == 0) s << " 45 t";
      if (n % 4 == 0) s << " k y";
      s << ")";
    }
  }
  // This parenthesis closes the see_global list opened on the first line.
  s << ")";
  return s.str();
}

// A sight with all 22 players, goalie marks, pointing directions and flags must be read without
// any report.
TEST(Parse, FullSightOfTwentyTwoPlayers) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  CaptureStderr();
  ASSERT_EQ(Feed(m, FullSight(77)), ST_Sight);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(m->GetTime(), 77);
  EXPECT_EQ(m->GetBall()->pos, Vector(1.5f, -2));
  EXPECT_EQ(m->GetBall()->vel, Vector(0.3f, 0));
  for (int t = 0; t < 2; t++) {
    for (int n = 1; n <= 11; n++) {
      // Alpha is seen first, so it is expected on side value 0 and Beta on side value 1. This
      // matches the x sign test in the expected position.
      PlayerInfo* p = m->GetPlayer((TeamSide)t, n);
      ASSERT_NE(p, nullptr) << t << " " << n;
      EXPECT_EQ(p->number, n);
      EXPECT_EQ(p->pos, Vector(t ? n : -n, n * 0.5f));
      EXPECT_FLOAT_EQ(p->vel.x, n * 0.01f);
      EXPECT_FLOAT_EQ(p->vel.y, -n * 0.02f);
      EXPECT_EQ(p->body_angle, n * 10);
      EXPECT_EQ(p->neck_angle, -n);
    }
  }
}

// The older bare form uses "goal", "ball" and "player" with unquoted names. A player's numbers
// here run position, body, neck, then velocity. Opp 1's "10 5 90 30 0.5 -0.5" therefore gives
// position (10, 5), body 90, neck 30 and velocity (0.5, -0.5).
TEST(Parse, BareFormOfOlderProtocols) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(Feed(m, "(see 7 ((goal r) 52.5 0) ((ball) 1 2 3 4) ((player Opp 1 goalie) 10 5 90 30 0.5 -0.5) "
                    "((player Vantorella 2) -1 -2 -90 -30 0.25 0.75))"),
            ST_Sight);
  EXPECT_EQ(m->GetTime(), 7);
  // The ball's third and fourth numbers are its velocity, (3, 4).
  EXPECT_EQ(m->GetBall()->vel, Vector(3, 4));
  PlayerInfo* p = m->GetPlayer(TS_Left, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pos, Vector(10, 5));
  EXPECT_EQ(p->body_angle, 90);
  EXPECT_EQ(p->neck_angle, 30);
  EXPECT_EQ(p->vel, Vector(0.5f, -0.5f));
  p = m->GetPlayer(TS_Right, 2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->vel, Vector(0.25f, 0.75f));
  // Opp was seen first and took the left side, so Vantorella becomes the right team.
  EXPECT_STREQ(m->right_team_name, "Vantorella");
}

// In one message, each object is read by its own form. The quoted Alpha 4 takes "3 4" as its
// velocity, while the bare Beta 5 takes the last two numbers, "5 6".
TEST(Parse, MixedFormsAndTheBareReader) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  Feed(m, "(see_global 3 ((p \"Alpha\" 4) 1 2 3 4 5 6) ((player Beta 5) 1 2 3 4 5 6))");
  EXPECT_EQ(m->GetPlayer(TS_Left, 4)->vel, Vector(3, 4));
  EXPECT_EQ(m->GetPlayer(TS_Right, 5)->vel, Vector(5, 6));
  // Parse_SightV6 is called directly on the object list, without the message head. The cycle must
  // therefore be begun beforehand, as Parse does for a full sight.
  m->BeginNewCycle(4);
  // The text starts at the object list with a leading blank. The final nameless "(player )" is
  // left last so the checks show it does not undo Alpha 6 before it. Its stderr output is not
  // checked.
  char text[] = " ((b) 0 0 1 1) ((player Alpha 6) 7 8 9 10 11 12) ((player ) 1 1 1 1 1 1))\n";
  CaptureStderr();
  Parse_SightV6(text, m);
  GetCapturedStderr();
  PlayerInfo* p = m->GetPlayer(TS_Left, 6);
  ASSERT_NE(p, nullptr);
  // Bare order applied to "7 8 9 10 11 12": position (7, 8), body 9, neck 10, velocity (11, 12).
  EXPECT_EQ(p->pos, Vector(7, 8));
  EXPECT_EQ(p->body_angle, 9);
  EXPECT_EQ(p->vel, Vector(11, 12));
  EXPECT_EQ(m->GetBall()->vel, Vector(1, 1));
}

// Every case still returns ST_Sight. The stderr text and the number of stored players show how far
// each damaged sight was read.
TEST(Parse, SightEdgeCases) {
  struct Case {
    const char* text;
    const char* report;
    int players;  // players stored
  } cases[] = {
      // No objects at all.
      {"(see_global 120)", "", 0},
      // Third team reported, first two stored.
      {"(see_global 1 ((p \"A\" 1) 0 0 0 0 0 0) ((p \"B\" 1) 0 0 0 0 0 0) ((p \"C\" 1) 0 0 0 0 0 0))",
       "COACH ERROR: Told to set player for team that does not exist!\n", 2},
      // Closing quote not followed by a blank: reported, still stored.
      {"(see_global 1 ((p \"A\"2) 0 0 0 0 0 0))", "COACH ERROR: No player number\n", 1},
      // Player with a bad number: dropped, parsing goes on.
      {"(see_global 1 ((p \"A\" 12) 0 0 0 0 0 0) ((p \"A\" 3) 0 0 0 0 0 0))",
       "COACH ERROR: Tried to get player with bad nubmer: 12\n", 1},
      // Name without a closing quote: the sight ends there.
      {"(see_global 1 ((p \"A\" 1) 0 0 0 0 0 0) ((p \"Alpha 2) 1 2 3 4 5 6))", "", 1},
      // Cut short inside a player's numbers: that player is not stored.
      {"(see_global 1 ((p \"A\" 1) 0 0 0 0 0 0) ((p \"A\" 2) 1 2 3", "", 1},
  };
  for (const Case& c : cases) {
    Memory* m = BuildMemory();
    ASSERT_NE(m, nullptr);
    CaptureStderr();
    EXPECT_EQ(Feed(m, c.text), ST_Sight);
    EXPECT_EQ(GetCapturedStderr(), c.report) << c.text;
    int found = 0;
    // Indices 0 to 21 cover both teams' eleven slots.
    for (int i = 0; i < 22; i++) found += m->GetPlayer(i) != nullptr;
    EXPECT_EQ(found, c.players) << c.text;
  }
}

// An empty sight still begins a new cycle. It clears the ball to (0, 0) and removes the player,
// while the earlier sight's player remains reachable through GetPrevPlayer.
TEST(Parse, EmptySightAndBeginsCycleFirst) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  Feed(m, "(see_global 5 ((b) 9 9 9 9) ((p \"A\" 1) 1 1 1 1 1 1))");
  Feed(m, "(see_global 120)");
  EXPECT_EQ(m->GetTime(), 120);
  EXPECT_EQ(m->GetBall()->pos, Vector(0, 0));
  EXPECT_EQ(m->GetPlayer(TS_Left, 1), nullptr);
  EXPECT_EQ(m->GetPrevPlayer(1, TS_Left, 1)->pos, Vector(1, 1));
}

// The stored name keeps 19 characters, "A" through "S". Player 2, with the same full name, still
// goes to the left side rather than opening a right team, so the right name stays empty.
TEST(Parse, LongTeamNameIsCut) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  Feed(m, "(see_global 1 ((p \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\" 1) 0 0 0 0 0 0) "
          "((p \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\" 2) 0 0 0 0 0 0))");
  EXPECT_STREQ(m->left_team_name, "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(m->right_team_name[0], '\0');
  EXPECT_NE(m->GetPlayer(TS_Left, 2), nullptr);
}

TEST(Parse, OkLookBeginsCycleAtTimeZero) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  // The 33 in "ok look" is not taken as the time; the cycle begins at time 0, and the ball is read
  // from the object list.
  EXPECT_EQ(Feed(m, "(ok look 33 ((g r) 52.5 0) ((b) 1 2 0 0))"), ST_Sight);
  EXPECT_EQ(m->GetTime(), 0);
  EXPECT_EQ(m->GetBall()->pos, Vector(1, 2));
  // The cut-off "(ok l" is still classified as a sight.
  EXPECT_EQ(Feed(m, "(ok l"), ST_Sight);
}

// A sight at time 0 makes the mode known. A referee word heard within a cycle changes GetPlayMode
// only when the next sight begins a cycle.
TEST(Parse, PlayModeReachesTheNextCycle) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  Feed(m, "(see_global 0)");
  EXPECT_TRUE(m->mode_known);
  Feed(m, "(hear 0 referee kick_off_l)");
  EXPECT_EQ(m->GetPlayMode(), PM_Before_Kick_Off);
  Feed(m, "(see_global 1)");
  EXPECT_EQ(m->GetPlayMode(), PM_Kick_Off_Left);
}

// A coach that joins a game under way (its first sight is not at time 0)
// knows neither the play mode nor anything of it until the referee speaks;
// a word that sets no mode does not tell it.
TEST(Parse, PlayModeOfAGameUnderWayIsUnknownUntilTheRefereeSpeaks) {
  // The first sight comes at 60, not 0. The coach marks the game as kicked off but leaves the mode
  // unknown and PM_No_Mode.
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  Feed(m, "(see_global 60)");
  EXPECT_FALSE(m->mode_known);
  EXPECT_TRUE(m->kicked_off);
  EXPECT_EQ(m->GetPlayMode(), PM_No_Mode);
  // A card word sets no play mode, so after the next sight the mode is still unknown.
  Feed(m, "(hear 61 referee yellow_card_r_4)");
  Feed(m, "(see_global 61)");
  EXPECT_FALSE(m->mode_known);
  EXPECT_EQ(m->GetPlayMode(), PM_No_Mode);
  // A word that sets a mode makes it known at once. GetPlayMode shows the mode only from the
  // following sight onward.
  Feed(m, "(hear 62 referee kick_in_r)");
  EXPECT_TRUE(m->mode_known);
  Feed(m, "(see_global 62)");
  EXPECT_EQ(m->GetPlayMode(), PM_Kick_In_Right);
}

// Every word of the referee, today's among them; words the table does not
// hold are reported whole and change nothing.
TEST(Parse, RefereeWords) {
  // PM_No_Mode_End is loaded into play_mode before every word. A case that expects kSame therefore
  // means the word left play_mode untouched.
  const PlayMode kSame = PM_No_Mode_End;  // the mode set before each word
  // my_side decides whose goal counts: with TS_None every goal goes to their_goals, and with a
  // side set the goal letter is compared to it. For example, goal_r_1 with TS_Right counts as
  // my_goals 1. caught is whether goalie_caught ends up set.
  struct Case {
    const char* word;
    TeamSide my_side;
    PlayMode mode;
    const char* report;
    int my_goals, their_goals;
    bool caught;
  } cases[] = {
      {"before_kick_off", TS_None, PM_Before_Kick_Off, "", 0, 0, false},
      {"corner_kick_l", TS_None, PM_Corner_Kick_Left, "", 0, 0, false},
      {"corner_kick_r", TS_None, PM_Corner_Kick_Right, "", 0, 0, false},
      {"drop_ball", TS_None, PM_Drop_Ball, "", 0, 0, false},
      {"free_kick_l", TS_None, PM_Free_Kick_Left, "", 0, 0, false},
      {"free_kick_r", TS_None, PM_Free_Kick_Right, "", 0, 0, false},
      {"free_kick_fault_l", TS_None, kSame, "", 0, 0, false},
      {"foul_l", TS_None, kSame, "", 0, 0, false},
      {"goal_kick_l", TS_None, PM_Goal_Kick_Left, "", 0, 0, false},
      {"goal_kick_r", TS_None, PM_Goal_Kick_Right, "", 0, 0, false},
      {"goalie_catch_ball_l", TS_None, PM_Free_Kick_Left, "", 0, 0, true},
      {"goalie_catch_ball_r", TS_None, PM_Free_Kick_Right, "", 0, 0, true},
      {"goal_l_1", TS_None, PM_Goal_Left, "", 0, 1, false},
      {"goal_r_1", TS_None, PM_Goal_Right, "", 0, 1, false},
      {"goal_l_1", TS_Left, PM_Goal_Left, "", 1, 0, false},
      {"goal_r_12", TS_Left, PM_Goal_Right, "", 0, 1, false},
      {"goal_l", TS_Right, PM_Goal_Left, "", 0, 1, false},
      {"goal_r_1", TS_Right, PM_Goal_Right, "", 1, 0, false},
      {"half_time", TS_None, PM_Before_Kick_Off, "", 0, 0, false},
      {"kick_in_l", TS_None, PM_Kick_In_Left, "", 0, 0, false},
      {"kick_in_r", TS_None, PM_Kick_In_Right, "", 0, 0, false},
      {"kick_off_l", TS_None, PM_Kick_Off_Left, "", 0, 0, false},
      {"kick_off_r", TS_None, PM_Kick_Off_Right, "", 0, 0, false},
      {"offside_l", TS_None, PM_Offside_Left, "", 0, 0, false},
      {"offside_r", TS_None, PM_Offside_Right, "", 0, 0, false},
      {"play_on", TS_None, PM_Play_On, "", 0, 0, false},
      {"time_up", TS_None, PM_Time_Over, "", 0, 0, false},
      {"time_over", TS_None, kSame, "", 0, 0, false},
      {"time_extended", TS_None, PM_Before_Kick_Off, "", 0, 0, false},
      // Today's words.
      {"foul_charge_l", TS_None, PM_Foul_Charge_Left, "", 0, 0, false},
      {"foul_push_r", TS_None, PM_Foul_Push_Right, "", 0, 0, false},
      {"foul_multiple_attack_l", TS_None, PM_Foul_Multiple_Attack_Left, "", 0, 0, false},
      {"foul_ballout_r", TS_None, PM_Foul_Ballout_Right, "", 0, 0, false},
      {"back_pass_r", TS_None, PM_Back_Pass_Right, "", 0, 0, false},
      {"catch_fault_l", TS_None, PM_Catch_Fault_Left, "", 0, 0, false},
      {"indirect_free_kick_l", TS_None, PM_Indirect_Free_Kick_Left, "", 0, 0, false},
      {"illegal_defense_l", TS_None, PM_Illegal_Defense_Left, "", 0, 0, false},
      {"penalty_kick_l", TS_None, PM_Penalty_Kick_Left, "", 0, 0, false},
      {"penalty_setup_r", TS_None, PM_Penalty_Setup_Right, "", 0, 0, false},
      {"penalty_score_l", TS_None, PM_Penalty_Score_Left, "", 0, 0, false},
      {"first_half_over", TS_None, PM_First_Half_Over, "", 0, 0, false},
      {"time_up_without_a_team", TS_None, PM_Time_Over, "", 0, 0, false},
      {"yellow_card_l_5", TS_None, kSame, "", 0, 0, false},
      {"red_card_r_11", TS_None, kSame, "", 0, 0, false},
      {"penalty_winner_l", TS_None, kSame, "", 0, 0, false},
      {"penalty_draw", TS_None, kSame, "", 0, 0, false},
      {"penalty_onfield_r", TS_None, kSame, "", 0, 0, false},
      // Words the table does not hold.
      {"corner_kick_x", TS_None, kSame, "Referee msg ???? corner_kick_x", 0, 0, false},
      {"goalie_catch_ball_x", TS_None, kSame, "Referee msg ???? goalie_catch_ball_x", 0, 0, false},
      {"goal_l_", TS_None, kSame, "Referee msg ???? goal_l_", 0, 0, false},
      {"goal_l_1x", TS_None, kSame, "Referee msg ???? goal_l_1x", 0, 0, false},
      {"play_onx", TS_None, kSame, "Referee msg ???? play_onx", 0, 0, false},
      {"kick", TS_None, kSame, "Referee msg ???? kick", 0, 0, false},
      {"", TS_None, kSame, "Referee msg ???? ", 0, 0, false},
  };
  // One Memory is reused, so every field a word can change is reset before each case to keep cases
  // independent.
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  for (const Case& c : cases) {
    m->play_mode = kSame;
    m->my_side = c.my_side;
    m->my_goals = m->their_goals = 0;
    m->goalie_caught = FALSE;
    CaptureStderr();
    // Only a hear message is fed, with no sight, so changes show in the raw play_mode field rather
    // than through GetPlayMode.
    EXPECT_EQ(Feed(m, std::string("(hear 100 referee ") + c.word + ")"), ST_RefereeSound) << c.word;
    std::string report = c.report[0] ? std::string("COACH ERROR: ") + c.report + "\n" : "";
    EXPECT_EQ(GetCapturedStderr(), report) << c.word;
    EXPECT_EQ(m->play_mode, c.mode) << c.word;
    EXPECT_EQ(m->my_goals, c.my_goals) << c.word;
    EXPECT_EQ(m->their_goals, c.their_goals) << c.word;
    EXPECT_EQ(m->goalie_caught != 0, c.caught) << c.word;
  }
}

// Cards come from the referee's words and from the marks of a sight; a
// red card sends the player off.
TEST(Parse, CardsFromWordsAndSightMarks) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  // The number after the side letter selects the entry in cards.shown. A first yellow card is
  // recorded but does not send the player off.
  Feed(m, "(hear 100 referee yellow_card_l_5)");
  EXPECT_EQ(m->cards.shown[TS_Left][5], CARD_YELLOW);
  EXPECT_FALSE(m->SentOff(TS_Left, 5));
  Feed(m, "(hear 101 referee yellow_card_l_5)");
  // After a second yellow card and then a red card, player 5 is sent off.
  Feed(m, "(hear 101 referee red_card_l_5)");
  EXPECT_TRUE(m->SentOff(TS_Left, 5));
  Feed(m, "(hear 102 referee red_card_r_12)");  // no such player: nothing
  // On this fresh sight, A takes the left side and B the right. "k y" gives A 2 a yellow card and
  // "r" sends B 3 off. B 4's "45 t" is a pointing direction and a flag, so no card is recorded.
  Feed(m, "(see_global 103 ((p \"A\" 2) 1 2 0 0 0 0 k y) ((p \"B\" 3) 1 2 0 0 0 0 r) "
          "((p \"B\" 4) 1 2 0 0 0 0 45 t))");
  EXPECT_EQ(m->cards.shown[TS_Left][2], CARD_YELLOW);
  EXPECT_TRUE(m->SentOff(TS_Right, 3));
  EXPECT_EQ(m->cards.shown[TS_Right][4], 0);
}

TEST(Parse, TrainingAndOnlineCoachAreNotRead) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  // The training word returns its own type and does not change the play mode.
  EXPECT_EQ(Feed(m, "(hear 5 referee training 1)"), ST_Training);
  EXPECT_EQ(m->play_mode, PM_Before_Kick_Off);
  // Would be a valid status report of player 1 from a player.
  EXPECT_EQ(Feed(m, "(hear 0 online_coach_left (p \"Vantorella\" 1) \"j<\")"), ST_CoachSound);
  // The coach-channel message is not read, so player 1's stamina keeps its start value of 2000.
  EXPECT_EQ(m->stamina[1], 2000);
  EXPECT_EQ(Feed(m, kFixtures[3].text), ST_PlayerSound);
  // The same payload heard from a player is read: player 1's stamina becomes 1500 and its recovery
  // is set.
  EXPECT_EQ(m->stamina[1], 1500);
  EXPECT_FLOAT_EQ(m->recovery[1], 0.72727275f);
}

TEST(Parse, PlayerTypesOfBothForms) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  CaptureStderr();
  // The positional form is echoed to stderr as "Type: " plus the message and a blank line. Its id,
  // 3, selects the row, and the eleven numbers fill that row in order.
  EXPECT_EQ(Feed(m, kFixtures[1].text), ST_PlayerType);
  EXPECT_EQ(GetCapturedStderr(), std::string("Type: ") + kFixtures[1].text + "\n\n");
  EXPECT_EQ(m->num_player_types, 1);
  EXPECT_FLOAT_EQ(m->player_types[3][0], 1.05f);
  EXPECT_FLOAT_EQ(m->player_types[3][1], 41.9577f);
  EXPECT_FLOAT_EQ(m->player_types[3][10], 0.596812f);
  CaptureStderr();
  EXPECT_EQ(Feed(m, kFixtures[2].text), ST_PlayerType);
  GetCapturedStderr();
  // The named form with the same id 3 overwrites row 3, yet num_player_types rises to 2. The count
  // therefore goes up once per stored message, not once per distinct id.
  EXPECT_EQ(m->num_player_types, 2);
  const float v8[11] = {1.05f,      45.1141f, 0.412413f, 5.31032f, 0.00598099f, 0.3f,
                        0.700493f,  0.100493f, 63.0374f, 0.94785f, 0.54785f};
  // The named fields land in their written order, from player_speed_max at index 0 to effort_min
  // at index 10.
  for (int k = 0; k < 11; k++) EXPECT_FLOAT_EQ(m->player_types[3][k], v8[k]) << k;
}

// Ids 18 and -1 are dropped without a report. Messages that end before all eleven values, in
// either form, are dropped with the "cut short" report.
TEST(Parse, PlayerTypesDropped) {
  struct Case {
    const char* text;
    const char* report;
  } cases[] = {
      {"(player_type 18 1 2 3 4 5 6 7 8 9 10 11)", ""},
      {"(player_type -1 1 2 3 4 5 6 7 8 9 10 11)", ""},
      {"(player_type 2 1 2 3 4 5 6 7 8 9 10)", "COACH ERROR: Player type message cut short\n"},
      {"(player_type (id 2)(player_speed_max 1.05)(stamina_inc_max 45", "COACH ERROR: Player type message cut short\n"},
      {"(player_type", "COACH ERROR: Player type message cut short\n"},
  };
  for (const Case& c : cases) {
    Memory* m = BuildMemory();
    ASSERT_NE(m, nullptr);
    CaptureStderr();
    EXPECT_EQ(Feed(m, c.text), ST_PlayerType) << c.text;
    std::string err = GetCapturedStderr();
    // The echo of the message comes first and ends in the first "\n\n". Only what follows it is
    // compared as the report.
    EXPECT_EQ(err.substr(err.find("\n\n") + 2), c.report) << c.text;
    EXPECT_EQ(m->num_player_types, 0) << c.text;
    // Row 2 stays zero, so a cut-short message writes none of its values, not even the first.
    EXPECT_EQ(m->player_types[2][0], 0) << c.text;
  }
}

TEST(Parse, MessageLogHasTwoEmptyLinesAfterEachMessage) {
  // The working directory is changed so that the log file is created in the test's temporary
  // directory.
  ASSERT_EQ(chdir(TEST_TMPDIR), 0);
  Memory* m = BuildMemory({"-team_name", "ParseLog", "-save_log", "on"});
  ASSERT_NE(m, nullptr);
  CaptureStderr();
  Feed(m, "(ok say)");
  Feed(m, "(bogus)");
  GetCapturedStderr();
  std::ifstream in("Coach-ParseLog.log");
  std::stringstream text;
  text << in.rdbuf();
  // Each logged message carries the newline Feed appended plus two empty lines. Unrecognised
  // messages such as "(bogus)" are logged as well.
  EXPECT_EQ(text.str(), "(ok say)\n\n\n(bogus)\n\n\n");
}

// Every prefix of each fixture and of a full sight, in a buffer of exactly
// its size, so that the sanitizers see any read past the end.
TEST(Parse, EveryPrefixStaysInsideTheMessage) {
  std::vector<std::string> messages;
  for (const auto& fixture : kFixtures) messages.push_back(fixture.text);
  messages.push_back(FullSight(1234));
  messages.push_back("(see 7 ((goal r) 52.5 0) ((ball) 1 2 3 4) ((player Opp 1 goalie) 10 5 90 30 0.5 -0.5))");
  messages.push_back("(hear 1 referee goalie_catch_ball_l)");
  messages.push_back("(hear 1 referee kick_off_r)");
  messages.push_back("(ok look 33 ((g r) 52.5 0) ((b) 1 2 0 0))");
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  for (const std::string& full : messages) {
    // Each message is tried both with and without its trailing newline.
    for (const std::string& text : {full, full + "\n"}) {
      // Lengths run from 0 to the full size, so the empty message and the complete one are
      // included.
      for (size_t length = 0; length <= text.size(); length++) {
        // Each prefix gets its own heap buffer of exactly length plus the terminator, so any read
        // past the end falls outside the allocation.
        char* buffer = new char[length + 1];
        text.copy(buffer, length);
        buffer[length] = '\0';
        CaptureStderr();
        Parse(buffer, m);
        GetCapturedStderr();
        delete[] buffer;
      }
    }
  }
  // The world model is still sound afterwards; the prefixes have taught it
  // team names of their own.
  m->left_team_name[0] = '\0';
  m->right_team_name[0] = '\0';
  Feed(m, FullSight(5000));
  EXPECT_EQ(m->GetTime(), 5000);
  // Beta 11 is the last object in the sight, so finding it shows the whole sight was read after
  // all the damaged prefixes.
  EXPECT_NE(m->GetPlayer(TS_Right, 11), nullptr);
}
