// The coach follows the server's word on player types: what it records
// changes when the server confirms or announces a change, a refusal
// changes nothing but what it tells, and players are told only the types
// they have. Every message goes through the session's datagram step, and
// a UDP peer on loopback plays the server.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "helpers/memory_fixture.h"
#include "helpers/player_types.h"
#include "helpers/udp_peer.h"
#include "session/netif.h"
#include "session/session.h"

namespace {

class ServerWord : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(nullptr, BuildMemory());
    sock = init_connection("127.0.0.1", server.port());
    ASSERT_GE(sock.socket_fd, 0);
  }

  // Handles the message as the session does; what the coach wrote on
  // standard error.
  std::string Receive(const std::string& message) {
    static char buffer[RECV_BUFSIZE];
    snprintf(buffer, sizeof buffer, "%s", message.c_str());
    testing::internal::CaptureStderr();
    handle_datagram(buffer);
    return testing::internal::GetCapturedStderr();
  }

  // A global sight of both teams at their places.
  void Sight(int time) {
    std::string s = "(see_global " + std::to_string(time) + " ((b) 0 0 0 0)";
    for (int n = 1; n <= 11; n++) s += " ((p \"Vantorella\" " + std::to_string(n) + ") " + std::to_string(-4 * n) + " 3 0 0 0 0)";
    for (int n = 1; n <= 11; n++) s += " ((p \"Opp\" " + std::to_string(n) + ") " + std::to_string(4 * n) + " -3 0 0 0 0)";
    Receive(s + ")");
  }

  void Types() {
    for (const char* type : REAL_TYPES) Receive(type);
  }

  // Both the notice and the answer, as today's server tells a change.
  void Confirm(int number, int type) {
    std::string pair = std::to_string(number) + " " + std::to_string(type);
    Receive("(change_player_type " + pair + ")");
    Receive("(ok change_player_type " + pair + ")");
  }

  std::vector<std::string> Sent() { return server.ReceiveAllSentBy(&sock); }

  // A coach that assigned its types before the kick-off, all confirmed,
  // and that now plays at the given time in play_on.
  void PlayingAt(int time) {
    Types();
    Sight(0);
    Sent();
    for (int n = 2; n <= 11; n++) Confirm(n, Mem->assigned_type[n]);
    Receive("(ok say)");
    Receive("(hear 0 referee kick_off_l)");
    Sight(0);
    Sent();
    Receive("(hear " + std::to_string(time) + " referee play_on)");
    Sight(time);
  }

  UdpPeer server;
};

const std::string kChange7 = "(change_player_type 7 16)";

TEST_F(ServerWord, AChangeToldTwiceCountsOnceAndIsToldToThePlayerOnce) {
  PlayingAt(1000);
  Mem->recovery[7] = 0.91f;
  Receive("(hear 1001 referee kick_in_l)");
  Sight(1001);
  EXPECT_EQ(std::vector<std::string>{Datagram(kChange7)}, Sent());
  Confirm(7, 16);
  EXPECT_EQ(2, Mem->subs_left);
  EXPECT_EQ(16, Mem->type_word.player_type[7]);
  EXPECT_EQ(1.0f, Mem->recovery[7]);
  Sight(1002);
  EXPECT_EQ(std::vector<std::string>{Datagram("(say (freeform \"(cp 7 16)\"))")}, Sent());
  Sight(1003);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ServerWord, RefusedSubstitutionsDoNotCountAndAreTriedAgain) {
  const struct {
    const char* answer;
    const char* report;
    int subs_left;
    const char* next;  // asked at the next dead ball
  } cases[] = {
      {"(warning cannot_sub_while_playon)", "Server warning cannot_sub_while_playon to (change_player_type 7 16)", 3,
       "(change_player_type 7 16)"},
      {"(warning no_left_of_that_type)", "Server warning no_left_of_that_type to (change_player_type 7 16)", 3,
       "(change_player_type 7 4)"},
      {"(warning no_subs_left)", "Server warning no_subs_left to (change_player_type 7 16)", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    SetUp();
    PlayingAt(1000);
    Mem->recovery[7] = 0.91f;
    Receive("(hear 1001 referee kick_in_l)");
    Sight(1001);
    EXPECT_EQ(std::vector<std::string>{Datagram(kChange7)}, Sent());
    EXPECT_EQ(std::string("COACH ERROR: ") + c.report + "\n", Receive(c.answer));
    EXPECT_EQ(c.subs_left, Mem->subs_left);
    EXPECT_EQ(0, Mem->type_word.player_type[7] == 16);
    EXPECT_EQ(0.91f, Mem->recovery[7]);
    // Nothing is told of a refused change.
    Receive("(hear 1002 referee free_kick_r)");
    Sight(1002);
    std::vector<std::string> sent = Sent();
    if (c.next == nullptr) {
      EXPECT_TRUE(sent.empty());
    } else {
      EXPECT_EQ(std::vector<std::string>{Datagram(c.next)}, sent);
    }
  }
}

// Before the kick-off a player who has not connected is asked for again,
// and a type that cannot be had is replaced by the next free one.
TEST_F(ServerWord, RefusedChangesBeforeTheKickOffAreAskedAgain) {
  Types();
  Sight(0);
  std::vector<std::string> sent = Sent();
  ASSERT_EQ(10u, sent.size());
  EXPECT_EQ(Datagram("(change_player_type 2 9)"), sent[0]);
  EXPECT_EQ(Datagram("(change_player_type 3 17)"), sent[1]);
  EXPECT_EQ("COACH ERROR: Server warning no_such_player to (change_player_type 2 9)\n",
            Receive("(warning no_such_player)"));
  Receive("(warning max_of_that_type_on_field)");
  for (int n = 4; n <= 11; n++) Confirm(n, Mem->assigned_type[n]);
  Sight(0);
  sent = Sent();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(Datagram("(change_player_type 2 9)"), sent[0]);
  EXPECT_EQ(Datagram("(change_player_type 3 16)"), sent[1]);
  // The others are told their confirmed types, and nobody else.
  EXPECT_EQ(10u, sent.size());
  for (size_t i = 2; i < sent.size(); i++) EXPECT_EQ(0u, sent[i].find("(say (freeform \"(cp ")) << sent[i];
}

// A coach that joins a game under way: the types come with the init
// answer, the play mode with the next referee message; until then it says
// and changes nothing, and then it keeps its substitutions for tired
// players.
TEST_F(ServerWord, CoachThatJoinsLateTakesTheServersTypes) {
  Types();
  for (int n = 2; n <= 11; n++) Receive("(change_player_type " + std::to_string(n) + " " + std::to_string(n - 1) + ")");
  Receive("(change_player_type 4)");
  EXPECT_EQ(1, Mem->type_word.their_type_changes[4]);
  Mem->recovery[5] = 0.7f;
  for (int time = 60; time < 70; time++) Sight(time);
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(Mem->mode_known);
  EXPECT_EQ(4, Mem->type_word.player_type[5]);
  EXPECT_EQ(3, Mem->subs_left);

  Receive("(hear 70 referee goal_kick_r)");
  Sight(70);
  // Told their types; no assignment after the kick-off.
  EXPECT_EQ(10u, Sent().size());
  Receive("(hear 75 referee kick_in_l)");
  Sight(75);
  // The best-ranked type that the server did not give out.
  EXPECT_EQ(std::vector<std::string>{Datagram("(change_player_type 5 15)")}, Sent());
}

// A report of the player who left, heard after the change: "j<" says
// recovery 0.73 (up to 0.77), which the new player, on with 1 and losing at
// most recover_dec (0.002) a cycle, cannot reach for 114 cycles. For ten
// cycles it does not count; 150 cycles on it does.
TEST_F(ServerWord, ReportsBelowWhatTheNewPlayerCanHaveReachedDoNotCount) {
  PlayingAt(1000);
  Mem->recovery[7] = 0.91f;
  Receive("(hear 1001 referee kick_in_l)");
  Sight(1001);
  Confirm(7, 16);
  for (int time = 1001; time <= 1011; time++) {
    if (time > 1001) Sight(time);
    Receive("(hear " + std::to_string(time) + " (p \"Vantorella\" 7) \"j<\")");
    EXPECT_EQ(Mem->recovery[7], 1.0f) << time;
  }
  Sight(1151);
  Receive("(hear 1151 (p \"Vantorella\" 7) \"j<\")");
  EXPECT_LT(Mem->recovery[7], 0.8f);
}

TEST_F(ServerWord, PlayerSentOffIsNeitherSubstitutedNorInTheWorldState) {
  PlayingAt(1000);
  Mem->recovery[7] = 0.5f;
  Receive("(hear 1001 referee red_card_l_7)");
  Receive("(hear 1001 referee free_kick_r)");
  Sight(1001);
  EXPECT_TRUE(Sent().empty());
  Receive("(hear 1002 referee goal_kick_l)");
  for (int time = 1002; time < 1012; time++) Sight(time);
  std::vector<std::string> sent = Sent();
  ASSERT_EQ(1u, sent.size());
  // 21 players of four characters each.
  size_t start = sent[0].find("(ws ") + 4;
  EXPECT_EQ(21u * 4, sent[0].rfind(")\"))") - start);
}

TEST_F(ServerWord, ThinkIsAnsweredWithDone) {
  PlayingAt(1000);
  Receive("(think)");
  EXPECT_EQ(std::vector<std::string>{Datagram("(done)")}, Sent());
}

// The server's parameters, in both forms, replace the options that the
// coach's work reads; what follows from them is worked out again.
TEST_F(ServerWord, ServerParametersInBothForms) {
  std::string positional = "(server_param";
  for (int i = 0; i < 103; i++) {
    const char* value = "1";
    switch (i) {
      case 0: value = "10"; break;       // goal_width
      case 3: value = "0.4"; break;      // player_decay
      case 8: value = "8000"; break;     // stamina_max
      case 13: value = "0.002"; break;   // recover_dec
      case 27: value = "0.94"; break;    // ball_decay
      case 28: value = "0.05"; break;    // ball_rand
      case 69: value = "1500"; break;    // half_time, in cycles
      case 70: value = "100"; break;     // simulator_step
      case 97: value = "50"; break;      // send_vi_step
    }
    positional += std::string(" ") + value;
  }
  positional += ")";
  const struct {
    std::string text;
    int half_time;
    int send_vi_step;
  } cases[] = {
      {"(server_param (audio_cut_dist 50)(ball_decay 0.94)(ball_rand 0.05)(goal_width 10)(half_time 150)"
       "(landmark_file \"~/a (b).xml\")(nr_normal_halfs 2)(send_vi_step 50)(simulator_step 100)"
       "(stamina_max 8000))",
       1500, 50},
      {positional, 1500, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    SetUp();
    Receive("(hear 0 (p \"Vantorella\" 3) \"j<\")");  // stamina 12/16 of 2000
    std::string err = Receive(c.text);
    EXPECT_EQ("Server parameters that differ from the options: goal_width 10 (option 14.02), stamina_max 8000 "
              "(option 2000), ball_decay 0.94 (option 0.96), send_vi_step 50 (option 100), half_time 1500 "
              "(option 3000)\n",
              err);
    EXPECT_FLOAT_EQ(0.94f, Mem->ball_decay);
    EXPECT_EQ(c.half_time, Mem->half_time);
    EXPECT_EQ(c.send_vi_step, Mem->send_vi_step);
    EXPECT_FLOAT_EQ((float)(0.94 * 1.41 * 0.05), Mem->kick_threshold);
    EXPECT_EQ(Vector(52.5f, 5), Mem->right_goal_post_hi);
    EXPECT_EQ(8000, Mem->stamina[2]);  // not heard from: rested
    EXPECT_EQ(1500, Mem->stamina[3]);  // as heard
    // Windows written for halves of 3000 cycles follow the half, and the
    // times towards the end of the game the number of halves too.
    EXPECT_EQ(1250, Mem->ScaledTime(2500));
    EXPECT_EQ(2500, Mem->ScaledGameTime(5000));
    EXPECT_EQ(compute_max_alrs_since_io(), max_alrs_since_io);
    // The same values again differ from nothing.
    EXPECT_EQ("", Receive(c.text));
  }
}

TEST_F(ServerWord, NumberOfHalvesScalesTheEndOfTheGame) {
  Receive("(server_param (half_time 150)(nr_normal_halfs 4)(simulator_step 100))");
  EXPECT_EQ(1500, Mem->half_time);
  EXPECT_EQ(1250, Mem->ScaledTime(2500));
  EXPECT_EQ(5000, Mem->ScaledGameTime(5000));
}

TEST_F(ServerWord, PlayerParametersAndNamedTypes) {
  Receive("(player_param (allow_mult_default_type 0)(player_types 18)(pt_max 2)(subs_max 5))");
  EXPECT_EQ(2, Mem->rules.pt_max);
  EXPECT_EQ(5, Mem->rules.subs_max);
  EXPECT_EQ(5, Mem->subs_left);
  Receive("(player_param 18 2 1 0 0 0 -0.1 0.1 25 -0.0012 0.0008 -100 -0.1 0.1 1 0 50 -0.004 -0.004)");
  EXPECT_EQ(1, Mem->rules.pt_max);
  EXPECT_EQ(2, Mem->rules.subs_max);
  EXPECT_EQ(2, Mem->subs_left);
  // Named types are read by name, whatever their order.
  Receive("(player_type (effort_min 0.5)(id 4)(player_speed_max 1.2)(stamina_inc_max 44)(player_decay 0.3)"
          "(inertia_moment 5)(dash_power_rate 0.007)(player_size 0.3)(kickable_margin 0.8)(kick_rand 0.1)"
          "(extra_stamina 60)(effort_max 0.9)(foul_detect_probability 0.5))");
  EXPECT_EQ(1, Mem->num_player_types);
  const float values[PLAYER_TYPE_VALUES] = {1.2f, 44, 0.3f, 5, 0.007f, 0.3f, 0.8f, 0.1f, 60, 0.9f, 0.5f};
  for (int k = 0; k < PLAYER_TYPE_VALUES; k++) EXPECT_FLOAT_EQ(values[k], Mem->player_types[4][k]) << k;
}

// Values outside sense are reported and left aside; a message cut short
// keeps what it holds.
TEST_F(ServerWord, BadAndCutParameters) {
  EXPECT_EQ("COACH ERROR: Server parameter ball_decay out of range\n"
            "COACH ERROR: Server parameter simulator_step out of range\n"
            "COACH ERROR: Server parameter half_time out of range\n",
            Receive("(server_param (ball_decay 7)(simulator_step 0)(half_time 1e300))"));
  EXPECT_FLOAT_EQ(0.96f, Mem->ball_decay);
  EXPECT_EQ("Server parameters that differ from the options: ball_rand 0.1 (option 0.05)\n"
            "COACH ERROR: Server parameters cut short\n",
            Receive("(server_param (ball_rand 0.1)(ball_decay 0.9"));
  EXPECT_FLOAT_EQ(0.1f, Mem->ball_rand);
  EXPECT_FLOAT_EQ(0.96f, Mem->ball_decay);
}

}  // namespace

namespace {

// A substitute's notice said at the dead ball after his change, and what
// the server answers to it.
TEST_F(ServerWord, RefusedNoticeIsSaidAgainUntilTheSaysAreSpent) {
  PlayingAt(1000);
  Mem->recovery[7] = 0.91f;
  Receive("(hear 1001 referee kick_in_l)");
  Sight(1001);
  Sent();
  Confirm(7, 16);
  const std::string notice = Datagram("(say (freeform \"(cp 7 16)\"))");
  Sight(1002);
  ASSERT_EQ(std::vector<std::string>{notice}, Sent());
  EXPECT_NE(std::string::npos, Receive("(error could_not_parse_say)").find("(cp 7 16)"));
  Sight(1003);
  EXPECT_EQ(std::vector<std::string>{notice}, Sent());
  // Spent: no say of any kind goes out any more, the notice stays due.
  Receive("(error said_too_many_freeform_messages)");
  EXPECT_TRUE(Mem->says_spent);
  Sight(1004);
  Mem->ChangeTactic(3);
  Mem->SendCoachMessage();
  Receive("(hear 1005 referee goal_kick_r)");
  for (int t = 1005; t < 1030; t++) Sight(t);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(Mem->type_word.notice_due[7]);
}

}  // namespace
