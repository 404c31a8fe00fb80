// The types found by watching, in the coach's cycle: an opponent's claim
// is said once with (ot N T) at the next stoppage, never in play; a
// refused say is said again; a change of his type withdraws it; an own
// player's claim is checked against his known type and never said.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers/coach_on_left.h"
#include "helpers/memory_fixture.h"
#include "helpers/udp_peer.h"
#include "parse/parse.h"
#include "session/netif.h"

namespace {

// Two types that differ in their decay only (0.4 and 0.5).
const float kTypes[2][PLAYER_TYPE_VALUES] = {{1.05f, 45, 0.4f, 5, 0.006f, 0.3f, 0.7f, 0.1f, 50, 1, 0.6f},
                                             {1.05f, 45, 0.5f, 5, 0.006f, 0.3f, 0.7f, 0.1f, 50, 1, 0.6f}};

class TypeWatch : public CoachOnLeft {
protected:
  void SetUp() override {
    CoachOnLeft::SetUp();
    if (HasFatalFailure()) return;
    Mem->kicked_off = TRUE;
    Mem->types_assigned = TRUE;
    for (int t = 0; t < 2; t++)
      for (int k = 0; k < PLAYER_TYPE_VALUES; k++) Mem->player_types[t][k] = kTypes[t][k];
    Mem->rules.player_type_count = Mem->num_player_types = 2;
    Mem->SetupTypeWatch();
    ASSERT_TRUE(Mem->watch.ready);
    // The own player 2 is known to have type 1.
    Mem->NoteType(TS_Left, 2, 1);
  }

  // One sight: opponent 5 and own player 2 run along x at 0.5 m a cycle
  // from cycle 100, each showing type 1's decay; the coach's says of the
  // opponents' types.
  std::vector<std::string> Sight(int time, PlayMode mode) {
    Mem->play_mode = mode;
    Mem->BeginNewCycle(time);
    Mem->SetBallInfo(Vector(0, 0), Vector(0, 0));
    float x = 0.5f * (float)(time - 100);
    Mem->SetPlayerInfo(TS_Right, 5, Vector(-20 + x, 10), Vector(time > 100 ? 0.25f : 0, 0), 0, 0);
    Mem->SetPlayerInfo(TS_Left, 2, Vector(-20 + x, -10), Vector(time > 100 ? 0.25f : 0, 0), 0, 0);
    return Holding(Step(), "(ot ");
  }
};

const std::vector<std::string> kNone;

TEST_F(TypeWatch, OpponentsClaimIsSaidOnceAtTheNextStoppage) {
  for (int t = 100; t <= 103; t++) EXPECT_EQ(Sight(t, PM_Play_On), kNone) << "cycle " << t;
  EXPECT_EQ(Mem->watch.inference.Claim(TS_Right, 5), 1);
  EXPECT_EQ(Mem->watch.inference.ClaimCycle(TS_Right, 5), 101);
  EXPECT_EQ(Mem->watch.inference.Claim(TS_Left, 2), 1);
  EXPECT_EQ(Mem->analysis.type_claims_checked[TS_Left], 1);
  EXPECT_EQ(Mem->analysis.type_claims_wrong[TS_Left], 0);
  EXPECT_EQ(Mem->analysis.type_claims_checked[TS_Right], 0);

  EXPECT_EQ(Sight(104, PM_Kick_In_Left), std::vector<std::string>{Datagram("(say (freeform \"(ot 5 1)\"))")});
  EXPECT_EQ(Sight(105, PM_Kick_In_Left), kNone);

  // Refused: said again at the next chance.
  Mem->SayRefused("(say (freeform \"(ot 5 1)\"))", "illegal_command_form");
  EXPECT_EQ(Sight(106, PM_Kick_In_Left), std::vector<std::string>{Datagram("(say (freeform \"(ot 5 1)\"))")});

  // Refused again, and then his type changed: the claim is withdrawn and
  // nothing is said.
  Mem->SayRefused("(say (freeform \"(ot 5 1)\"))", "illegal_command_form");
  Mem->OpponentTypeChanged(5);
  EXPECT_EQ(Mem->watch.inference.Claim(TS_Right, 5), -1);
  EXPECT_EQ(Sight(107, PM_Kick_In_Left), kNone);
}

// An own player's claim is checked against his known type: a wrong one
// is counted as wrong.
TEST_F(TypeWatch, ClaimsAreCheckedAgainstTheKnownTypes) {
  for (int known : {1, 0}) {
    SCOPED_TRACE(known);
    close_connection(&sock);
    SetUp();
    Mem->NoteType(TS_Left, 2, known);
    for (int t = 100; t <= 103; t++) Sight(t, PM_Play_On);
    ASSERT_EQ(Mem->watch.inference.Claim(TS_Left, 2), 1);
    EXPECT_EQ(Mem->analysis.type_claims[TS_Left], 1);
    EXPECT_EQ(Mem->analysis.type_claims_checked[TS_Left], 1);
    EXPECT_EQ(Mem->analysis.type_claims_wrong[TS_Left], known == 1 ? 0 : 1);
  }
}

// A server without halves gives no types at the kick-off, so many players
// may keep the default type: one player found to have it does not take it
// from his team-mates. With halves it does.
TEST_F(TypeWatch, WithoutHalvesTheDefaultTypeIsShared) {
  for (int halves : {2, 0}) {
    SCOPED_TRACE(halves);
    close_connection(&sock);
    SetUp();
    Mem->rules.nr_normal_halfs = halves;
    Mem->SetupTypeWatch();
    for (int t = 100; t <= 103; t++) {
      Mem->play_mode = PM_Play_On;
      Mem->BeginNewCycle(t);
      Mem->SetBallInfo(Vector(0, 0), Vector(0, 0));
      // Opponent 5 shows the default type's decay (0.4); opponent 6 stands.
      float x = 0.5f * (float)(t - 100);
      Mem->SetPlayerInfo(TS_Right, 5, Vector(-20 + x, 10), Vector(t > 100 ? 0.2f : 0, 0), 0, 0);
      Mem->SetPlayerInfo(TS_Right, 6, Vector(20, -10), Vector(0, 0), 0, 0);
      testing::internal::CaptureStderr();
      Mem->SetplaySightHandler();
      testing::internal::GetCapturedStderr();
    }
    ASSERT_EQ(Mem->watch.inference.Claim(TS_Right, 5), 0);
    EXPECT_EQ(Mem->watch.inference.Possible(TS_Right, 6), halves == 0 ? 3u : 2u);
  }
}

TEST_F(TypeWatch, NothingIsSaidOnceTheSaysAreSpent) {
  for (int t = 100; t <= 103; t++) Sight(t, PM_Play_On);
  Mem->says_spent = TRUE;
  EXPECT_EQ(Sight(104, PM_Kick_In_Left), kNone);
}

// A player who stands still proves nothing.
TEST_F(TypeWatch, StandingStillClaimsNothing) {
  for (int t = 100; t <= 110; t++) {
    Mem->play_mode = PM_Play_On;
    Mem->BeginNewCycle(t);
    Mem->SetBallInfo(Vector(0, 0), Vector(0, 0));
    Mem->SetPlayerInfo(TS_Right, 5, Vector(-20, 10), Vector(0, 0), 0, 0);
    testing::internal::CaptureStderr();
    Mem->SetplaySightHandler();
    testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(Mem->watch.inference.Claim(TS_Right, 5), -1);
  EXPECT_EQ(Mem->watch.inference.Possible(TS_Right, 5), 3u);
}

// A sight's marks after a player's numbers: a kick tried (k), a tackle
// (t), among a pointing direction and a card; cleared by the next sight.
TEST_F(TypeWatch, SightMarksOfKicksAndTackles) {
  char first[] = " ((b) 0 0 0 0) ((p \"A\" 3) 1 2 0 0 10 0 k) ((p \"B\" 4) 3 4 0 0 0 0 45 t y) "
                 "((p \"B\" 6) 5 6 0 0 0 0))";
  Mem->BeginNewCycle(5);
  Parse_Sight(first, Mem);
  EXPECT_EQ(Mem->watch.sight_marks[TS_Left][3], TI_KICK);
  EXPECT_EQ(Mem->watch.sight_marks[TS_Right][4], TI_TACKLE);
  EXPECT_EQ(Mem->watch.sight_marks[TS_Right][6], 0);
  EXPECT_EQ(Mem->cards.shown[TS_Right][4], CARD_YELLOW);
  char second[] = " ((b) 0 0 0 0) ((p \"A\" 3) 1 2 0 0 10 0))";
  Mem->BeginNewCycle(6);
  Parse_Sight(second, Mem);
  EXPECT_EQ(Mem->watch.sight_marks[TS_Left][3], 0);
  EXPECT_EQ(Mem->watch.sight_marks[TS_Right][4], 0);
}

}  // namespace
