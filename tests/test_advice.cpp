// The tactic message and the statistics report, as the server receives them.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "helpers/memory_fixture.h"
#include "helpers/udp_peer.h"

// Each test gets freshly built memory, a coach socket connected to a UdpPeer on loopback, and
// cycle 2000.
class Advice : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(nullptr, BuildMemory());
    // The coach's link is connected to the peer's port, so the peer sees every datagram the coach
    // sends.
    sock = init_connection("127.0.0.1", server.port());
    ASSERT_GE(sock.socket_fd, 0);
    // Cycle 2000 is the time printed in the expected "2000) Coach Talks" lines.
    Mem->BeginNewCycle(2000);
    // As after a referee message: the coach knows the play mode.
    Mem->mode_known = TRUE;
  }

  // Each call drains what has been sent since the previous one, so consecutive checks see separate
  // sends.
  std::vector<std::string> Sent() { return server.ReceiveAllSentBy(&sock); }

  static std::vector<std::string> Said(const std::string& text) {
    // The expected form is one say freeform command wrapping the text, zero byte included.
    return {Datagram("(say (freeform \"" + text + "\"))")};
  }

  // As a member, the peer exists before SetUp needs its port.
  UdpPeer server;
};

// Both calls repeat the tactic while it is pending. After TacticalAnalysis, choosing the same
// tactic sends nothing, and only a new value, -5, is said again.
TEST_F(Advice, ChangedTacticIsSaidAtEveryCallUntilTheFlagIsCleared) {
  Mem->ChangeTactic(2);
  testing::internal::CaptureStderr();
  Mem->SendCoachMessage();
  // The terse line, and the plain one that tells what was said.
  EXPECT_EQ("2000) Coach Talks \nsaid at 2000: tactic (ct 2)\n", testing::internal::GetCapturedStderr());
  EXPECT_EQ(Said(" (ct 2)"), Sent());
  Mem->SendCoachMessage();
  EXPECT_EQ(Said(" (ct 2)"), Sent());

  Mem->TacticalAnalysis();
  Mem->ChangeTactic(2);  // the same tactic: nothing changes
  Mem->SendCoachMessage();
  EXPECT_TRUE(Sent().empty());
  Mem->ChangeTactic(-5);
  Mem->SendCoachMessage();
  EXPECT_EQ(Said(" (ct -5)"), Sent());
}

TEST_F(Advice, DeadBallClearsThePendingTacticBeforeItCouldBeSaid) {
  Mem->my_side = TS_Left;
  Mem->their_side = TS_Right;
  Mem->ChangeTactic(3);
  // An offside play mode at the next cycle is the dead ball that must drop the pending tactic
  // without sending it.
  Mem->play_mode = PM_Offside_Left;
  Mem->BeginNewCycle(2001);
  Mem->SetplaySightHandler();
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(Mem->tactic_changed);
}

// Nothing pending means no stderr line and no datagram.
TEST_F(Advice, FinalCallWithNothingPendingSaysNothing) {
  testing::internal::CaptureStderr();
  Mem->SendCoachMessage();
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_TRUE(Sent().empty());
}

// Four goalie kicks held for 12 sights, one of them crossing, all in one
// cluster at (-40, 5) that went to player 7; 100 sights of play_on.
static void FillStatistics() {
  // With these values the left-side report reads 4 kicks, 12/4 = 3 hold sights, 1 crossing, 1
  // cluster, then the cluster as 4 -40.00 5.00 1 7, shares 30/100, 60/100 and 10/100, and shots 3
  // 1 2 0.
  Mem->num_goalie_kicks = 4;
  Mem->goalie_hold_cycles = 12;
  Mem->goalie_kicks_crossing = 1;
  Mem->num_kick_clusters = 1;
  Mem->kick_clusters[0].count = 4;
  Mem->kick_clusters[0].centre = Vector(-40, 5);
  Mem->kick_clusters[0].same_receiver = TRUE;
  Mem->kick_clusters[0].receiver = 7;
  Mem->play_on_count = 100;
  Mem->their_possession_count = 30;
  Mem->my_possession_count = 60;
  Mem->spare_count = 10;
  Mem->shots_at_left_goal = 3;
  Mem->scored_at_left_goal = 1;
  Mem->shots_at_right_goal = 2;
  Mem->scored_at_right_goal = 0;
}

TEST_F(Advice, ReportInTheFrameOfTheOwnTeam) {
  const struct {
    TeamSide my_side;
    const char* report;
  } cases[] = {
      {TS_Left, "4 3 1 1 4 -40.00 5.00 1 7 0.30 0.60 0.10 3 1 2 0 "},
      {TS_Right, "4 3 1 1 4 40.00 -5.00 1 7 0.30 0.60 0.10 3 1 2 0 "},
      {TS_None, "4 3 1 1 4 40.00 -5.00 1 7 0.30 0.60 0.10 3 1 2 0 "},
  };
  FillStatistics();
  for (const auto& c : cases) {
    Mem->my_side = c.my_side;
    testing::internal::CaptureStderr();
    // Each send drains fully inside the loop, so each case sees only its own report.
    Mem->SendCoachMessageComplete();
    EXPECT_EQ("2000) Coach Talks \n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(Said(c.report), Sent());
  }
}

TEST_F(Advice, ClusterWithDifferentReceiversGivesItsFourNumbersOnly) {
  FillStatistics();
  Mem->my_side = TS_Left;
  Mem->num_goalie_kicks = 6;
  Mem->goalie_hold_cycles = 21;  // 3.5 a kick: the half goes to even
  Mem->num_kick_clusters = 2;
  Mem->kick_clusters[1].count = 2;
  // With different receivers the second cluster prints count, x, y and 0, and its receiver 9 is
  // left out.
  Mem->kick_clusters[1].centre = Vector(30.5f, -12.25f);
  Mem->kick_clusters[1].same_receiver = FALSE;
  Mem->kick_clusters[1].receiver = 9;
  testing::internal::CaptureStderr();
  Mem->SendCoachMessageComplete();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Said("6 4 1 2 4 -40.00 5.00 1 7 2 30.50 -12.25 0 0.30 0.60 0.10 3 1 2 0 "), Sent());
}

TEST_F(Advice, SharesOfNothingAreZero) {
  Mem->my_side = TS_Left;
  testing::internal::CaptureStderr();
  Mem->SendCoachMessageComplete();
  testing::internal::GetCapturedStderr();
  // With no goalie kicks and no play_on sights, the average and the three shares print as 0
  // instead of dividing by zero.
  EXPECT_EQ(Said("0 0 0 0 0.00 0.00 0.00 0 0 0 0 "), Sent());
}

TEST_F(Advice, LongestReportIsCutToItsBuffer) {
  Mem->my_side = TS_Left;
  Mem->num_kick_clusters = MAX_KICK_CLUSTERS;
  for (KickClusterInfo& cluster : Mem->kick_clusters) {
    // Extreme values make every field as long as it can get.
    cluster.count = INT_MIN;
    cluster.centre = Vector(-FLT_MAX, -FLT_MAX);
    cluster.same_receiver = TRUE;
    cluster.receiver = INT_MIN;
  }
  testing::internal::CaptureStderr();
  Mem->SendCoachMessageComplete();
  testing::internal::GetCapturedStderr();
  std::vector<std::string> sent = Sent();
  ASSERT_EQ(1u, sent.size());
  // 999 characters of report in the say command.
  EXPECT_EQ(999u + 19u + 1u, sent[0].size());
  // The fourth number, 10, is the cluster count, and -FLT_MAX printed with two decimals is the
  // long integer shown.
  EXPECT_EQ(0u, sent[0].find("(say (freeform \"0 0 0 10 -2147483648 -340282346638528859811704183484516925440.00 "));
}
