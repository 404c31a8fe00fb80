// Player type ranking and assignment, and substitutions of tired players.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "helpers/memory_fixture.h"
#include "helpers/player_types.h"
#include "helpers/udp_peer.h"


// Stores the eleven numbers after the id, as the parser does.
static void StoreType(const char* message) {
  const char* cursor = message + strlen("(player_type ");
  char* end;
  int id = (int)strtol(cursor, &end, 10);
  for (int i = 0; i < PLAYER_TYPE_VALUES; i++) Mem->player_types[id][i] = strtof(end, &end);
  Mem->num_player_types++;
}

// Every type with the same numbers: maximum speed 1, stamina increment 45,
// decay 0.4, dash power rate 0.006, kickable margin 0.7, effort 1.
static void StoreEqualTypes() {
  const float values[PLAYER_TYPE_VALUES] = {1.0f, 45, 0.4f, 5, 0.006f, 0.3f, 0.7f, 0.1f, 50, 1.0f, 0.6f};
  for (int t = 0; t < NUM_PLAYER_TYPES; t++) {
    for (int i = 0; i < PLAYER_TYPE_VALUES; i++) Mem->player_types[t][i] = values[i];
  }
  Mem->num_player_types = NUM_PLAYER_TYPES;
}

static std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A sight that shows the whole own team on the left: the coach asks for
// the types of the players it sees only.
static void ShowOwnTeam() {
  if (Mem->my_side == TS_None) {
    Mem->my_side = TS_Left;
    Mem->their_side = TS_Right;
  }
  for (int n = 1; n <= 11; n++) Mem->SetPlayerInfo(Mem->my_side, n, Vector(-10, n), Vector(0, 0), 0, 0);
}

class PlayerTypes : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(nullptr, BuildMemory());
    sock = init_connection("127.0.0.1", server.port());
    ASSERT_GE(sock.socket_fd, 0);
    Mem->BeginNewCycle(0);
    // As after a referee message: the coach knows the play mode.
    Mem->mode_known = TRUE;
  }

  // The real types assigned before the kick-off, every change confirmed
  // by the server, and the kick-off; the game then runs at the time.
  void AssignAndConfirm(int time) {
    for (const char* message : REAL_TYPES) StoreType(message);
    testing::internal::CaptureStderr();
    Mem->AssignPlayerTypes();
    for (int n = 2; n <= 11; n++) Mem->TypeChangeConfirmed(n, Mem->assigned_type[n]);
    Mem->NoteKickOff();
    testing::internal::GetCapturedStderr();
    server.ReceiveAllSentBy(&sock);
    Mem->BeginNewCycle(time);
    Mem->cur_time = time;
  }

  UdpPeer server;
};

TEST_F(PlayerTypes, ScoreLineOfOneType) {
  StoreEqualTypes();
  testing::internal::CaptureStderr();
  Mem->AssignPlayerTypes();
  std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
  ASSERT_FALSE(lines.empty());
  // need 100, balance -55, control 70, score 42.5 (the half goes to even)
  EXPECT_EQ("Type 0 :   100.0     -55.0      70      42 ", lines[0]);
}

TEST_F(PlayerTypes, RealTypesAreRankedAndAssignedThenToldOnceConfirmed) {
  for (const char* message : REAL_TYPES) StoreType(message);
  ShowOwnTeam();
  testing::internal::CaptureStderr();
  Mem->AssignPlayerTypes();
  std::vector<std::string> err = Lines(testing::internal::GetCapturedStderr());

  const char* const score_lines[NUM_PLAYER_TYPES] = {
      "Type 0 :   105.0     -60.0      70      40 ",  "Type 1 :   122.8     -71.9      67      32 ",
      "Type 2 :   136.6     -86.8      60      17 ",  "Type 3 :   108.8     -63.7      70      38 ",
      "Type 4 :   119.3     -72.9      63      27 ",  "Type 5 :   100.5     -59.5      74      45 ",
      "Type 6 :   120.3     -79.0      66      26 ",  "Type 7 :   122.9     -80.6      61      21 ",
      "Type 8 :   137.1     -90.9      75      30 ",  "Type 9 :   122.5     -75.0      68      30 ",
      "Type 10 :   123.3     -72.9      67      30 ", "Type 11 :   128.0     -80.6      66      25 ",
      "Type 12 :   114.0     -69.1      65      30 ", "Type 13 :   111.6     -69.5      65      31 ",
      "Type 14 :   123.5     -76.0      61      23 ", "Type 15 :   139.5     -89.8      80      35 ",
      "Type 16 :   121.1     -69.9      64      29 ", "Type 17 :   120.0     -70.8      70      35 ",
  };
  ASSERT_EQ(28u, err.size());
  for (int t = 0; t < NUM_PLAYER_TYPES; t++) EXPECT_EQ(score_lines[t], err[t]);

  // Scores 9, 12 and 10 lie within 0.012 of each other.
  const int order[NUM_PLAYER_TYPES] = {0, 5, 3, 15, 17, 1, 13, 9, 12, 10, 8, 16, 4, 6, 11, 14, 7, 2};
  for (int rank = 0; rank < NUM_PLAYER_TYPES; rank++) EXPECT_EQ(order[rank], Mem->type_order[rank]) << rank;
  const int assigned[PLAYER_ARRAY] = {0, 0, 9, 17, 1, 13, 12, 10, 8, 5, 3, 15};
  for (int n = 0; n < PLAYER_ARRAY; n++) EXPECT_EQ(assigned[n], Mem->assigned_type[n]) << n;
  // One plain line for each type asked, with its rank.
  for (int n = 2; n <= 11; n++) {
    int rank = 0;
    while (order[rank] != assigned[n]) rank++;
    EXPECT_EQ(err[NUM_PLAYER_TYPES + n - 2], "type " + std::to_string(assigned[n]) + " to player " +
                                                 std::to_string(n) + " (rank " + std::to_string(rank) + ")");
  }
  EXPECT_EQ(11, Mem->next_sub_type);
  EXPECT_TRUE(Mem->types_assigned);

  std::vector<std::string> changes, notices;
  for (int n = 2; n <= 11; n++) {
    std::string pair = std::to_string(n) + " " + std::to_string(assigned[n]);
    changes.push_back(Datagram("(change_player_type " + pair + ")"));
    notices.push_back(Datagram("(say (freeform \"(cp " + pair + ")\"))"));
  }
  EXPECT_EQ(changes, server.ReceiveAllSentBy(&sock));
  // Nothing is told before the server confirms; then each player once.
  Mem->SayTypeNotices();
  EXPECT_TRUE(server.ReceiveAllSentBy(&sock).empty());
  for (int n = 2; n <= 11; n++) Mem->TypeChangeConfirmed(n, assigned[n]);
  testing::internal::CaptureStderr();
  Mem->SayTypeNotices();
  Mem->SayTypeNotices();
  // Each notice's terse line and the plain one.
  std::vector<std::string> told = Lines(testing::internal::GetCapturedStderr());
  ASSERT_EQ(20u, told.size());
  for (int n = 2; n <= 11; n++)
    EXPECT_EQ(told[2 * (n - 2) + 1], "said at " + std::to_string(Mem->GetTime()) + ": type notices (cp " +
                                         std::to_string(n) + " " + std::to_string(assigned[n]) + ")");
  EXPECT_EQ(notices, server.ReceiveAllSentBy(&sock));
}

TEST_F(PlayerTypes, EqualScoresKeepTheTypesInOrder) {
  StoreEqualTypes();
  ShowOwnTeam();
  testing::internal::CaptureStderr();
  Mem->AssignPlayerTypes();
  testing::internal::GetCapturedStderr();
  for (int rank = 0; rank < NUM_PLAYER_TYPES; rank++) EXPECT_EQ(rank, Mem->type_order[rank]);
  const int assigned[PLAYER_ARRAY] = {0, 0, 7, 4, 5, 6, 8, 9, 10, 1, 2, 3};
  for (int n = 0; n < PLAYER_ARRAY; n++) EXPECT_EQ(assigned[n], Mem->assigned_type[n]) << n;
  std::vector<std::string> sent = server.ReceiveAllSentBy(&sock);
  ASSERT_EQ(10u, sent.size());
  EXPECT_EQ(Datagram("(change_player_type 2 7)"), sent[0]);
  EXPECT_EQ(Datagram("(change_player_type 11 3)"), sent[9]);
}

// Player 7 is the one tired player; r is his recovery, t the time.
TEST_F(PlayerTypes, SubstitutionRules) {
  const struct {
    int t;
    int subs_left;
    float r;
    bool substituted;
  } cases[] = {
      {1000, 3, 0.91f, true},    // rule 1
      {2499, 1, 0.919f, true},   // rule 1
      {2600, 3, 0.91f, false},   // rule 1 waits for the end of the half, rule 3 needs below 0.85
      {1000, 3, 0.92f, false},   // the float nearest 0.92 is not below 0.92
      {3051, 1, 0.919f, true},   // rule 1
      {2600, 3, 0.84f, true},    // rule 3
      {2600, 1, 0.84f, false},   // rule 3 needs more than one left
      {2800, 3, 0.84f, false},   // rule 3 waits as well
      {2800, 3, 0.79f, true},    // rule 2
      {2800, 1, 0.79f, false},   // rule 2 needs more than one left, rule 4 waits
      {3050, 1, 0.5f, false},
      {1000, 1, 0.79f, true},    // rules 1 and 4
      {4500, 1, 0.85f, true},    // rule 1; rule 5 would need more than one left
      {5000, 1, 0.93f, false},
      {5001, 1, 0.93f, true},    // rule 6
      {6000, 1, 0.95f, false},
      {1000, 0, 0.1f, false},    // no substitution left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.t) + " left " + std::to_string(c.subs_left) + " r " + std::to_string(c.r));
    Mem->cur_time = c.t;
    Mem->subs_left = c.subs_left;
    Mem->recovery[7] = c.r;
    Mem->sub_marked[7] = FALSE;
    testing::internal::CaptureStderr();
    Mem->DecideSubstitutions();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.substituted, (bool)Mem->sub_marked[7]);
    // Only the server's answer spends a substitution.
    EXPECT_EQ(c.subs_left, Mem->subs_left);
  }
}

TEST_F(PlayerTypes, OneTiredPlayerIsReplacedByTheNextTypeOfTheRanking) {
  AssignAndConfirm(1000);
  Mem->recovery[7] = 0.91f;
  Mem->stamina[7] = 500;
  testing::internal::CaptureStderr();
  Mem->DecideSubstitutions();
  Mem->MakeSubstitutions();
  EXPECT_EQ("----- Left: 2 -> PlCand 7 Rec: 0.91\n"
            "substitution: player 7 (recovery 0.91) -> type 16 at cycle 1000\n"
            "******************************************\n"
            "Substitution Player 7 Rec: 0.91 \n"
            "******************************************\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(std::vector<std::string>{Datagram("(change_player_type 7 16)")}, server.ReceiveAllSentBy(&sock));
  EXPECT_EQ(12, Mem->next_sub_type);
  EXPECT_FALSE(Mem->sub_marked[7]);
  // Until the server confirms, nothing has changed but the wait.
  EXPECT_EQ(3, Mem->subs_left);
  EXPECT_EQ(0.91f, Mem->recovery[7]);
  EXPECT_EQ(16, Mem->type_word.pending_type[7]);
  Mem->TypeChangeConfirmed(7, 16);
  EXPECT_EQ(2, Mem->subs_left);
  EXPECT_EQ(1.0f, Mem->recovery[7]);
  EXPECT_EQ(Mem->stamina_max, Mem->stamina[7]);
  EXPECT_EQ(16, Mem->type_word.player_type[7]);
  EXPECT_EQ(-1, Mem->type_word.pending_type[7]);
}

TEST_F(PlayerTypes, MostTiredFirstTiesToTheLowerNumberAtMostThreeAndNeverTheGoalkeeper) {
  AssignAndConfirm(1000);
  testing::internal::CaptureStderr();
  Mem->recovery[1] = 0.1f;
  Mem->recovery[8] = 0.6f;
  Mem->recovery[6] = 0.5f;
  Mem->recovery[4] = 0.5f;
  Mem->recovery[11] = 0.7f;
  testing::internal::GetCapturedStderr();
  server.ReceiveAllSentBy(&sock);

  testing::internal::CaptureStderr();
  Mem->DecideSubstitutions();
  std::string decisions = testing::internal::GetCapturedStderr();
  EXPECT_EQ("----- Left: 2 -> PlCand 4 Rec: 0.50\n"
            "----- Left: 1 -> PlCand 6 Rec: 0.50\n"
            "----- Left: 0 -> PlCand 8 Rec: 0.60\n",
            decisions);
  testing::internal::CaptureStderr();
  Mem->MakeSubstitutions();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ((std::vector<std::string>{Datagram("(change_player_type 4 16)"), Datagram("(change_player_type 6 4)"),
                                      Datagram("(change_player_type 8 6)")}),
            server.ReceiveAllSentBy(&sock));
  EXPECT_EQ(14, Mem->next_sub_type);

  // The budget is spent, by the changes asked for and then by the
  // confirmed ones: player 11 stays however tired he gets.
  Mem->recovery[11] = 0.1f;
  for (int confirm = 0; confirm < 2; confirm++) {
    testing::internal::CaptureStderr();
    Mem->DecideSubstitutions();
    Mem->MakeSubstitutions();
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(server.ReceiveAllSentBy(&sock).empty());
    Mem->TypeChangeConfirmed(4, 16);
    Mem->TypeChangeConfirmed(6, 4);
    Mem->TypeChangeConfirmed(8, 6);
  }
  EXPECT_EQ(0, Mem->subs_left);
}

// Without a ranking only the default type is known, and the team holds it:
// no substitute type is left, and nothing is asked that the server would
// refuse.
TEST_F(PlayerTypes, WithoutARankingNoSubstituteTypeIsLeft) {
  Mem->NoteKickOff();
  Mem->cur_time = 1000;
  Mem->recovery[3] = 0.5f;
  testing::internal::CaptureStderr();
  Mem->DecideSubstitutions();
  Mem->MakeSubstitutions();
  EXPECT_EQ("----- Left: 2 -> PlCand 3 Rec: 0.50\n"
            "COACH ERROR: No player type left to substitute player 3\n",
            testing::internal::GetCapturedStderr());
  EXPECT_TRUE(server.ReceiveAllSentBy(&sock).empty());
  EXPECT_EQ(3, Mem->subs_left);
}

TEST_F(PlayerTypes, DeadBallSubstitutesTheTiredPlayersAtOnce) {
  Mem->my_side = TS_Left;
  Mem->their_side = TS_Right;
  for (const char* message : REAL_TYPES) StoreType(message);
  testing::internal::CaptureStderr();
  Mem->play_mode = PM_Before_Kick_Off;
  Mem->BeginNewCycle(0);
  ShowOwnTeam();
  Mem->SetplaySightHandler();
  EXPECT_EQ(10u, server.ReceiveAllSentBy(&sock).size());
  for (int n = 2; n <= 11; n++) Mem->TypeChangeConfirmed(n, Mem->assigned_type[n]);
  Mem->NoteKickOff();

  Mem->recovery[10] = 0.7f;
  Mem->play_mode = PM_Play_On;
  Mem->BeginNewCycle(1500);
  Mem->SetplaySightHandler();
  EXPECT_TRUE(server.ReceiveAllSentBy(&sock).empty());
  Mem->play_mode = PM_Corner_Kick_Right;
  Mem->BeginNewCycle(1501);
  Mem->SetplaySightHandler();
  testing::internal::GetCapturedStderr();
  std::vector<std::string> sent = server.ReceiveAllSentBy(&sock);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(Datagram("(change_player_type 10 16)"), sent.back());
  Mem->TypeChangeConfirmed(10, 16);
  EXPECT_EQ(1.0f, Mem->recovery[10]);
}
