// The coach's commands, byte for byte as a server on the loopback
// interface receives them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "helpers/memory_fixture.h"
#include "helpers/udp_peer.h"
#include "coach/commands.h"
#include "session/netif.h"

// The peer is built before SetUp runs, so its port is ready when sock connects to it; cycle 120 is
// the number that the "Coach Talks" lines print.
class Commands : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(nullptr, BuildMemory());
    Mem->BeginNewCycle(120);
    sock = init_connection("127.0.0.1", server.port());
    ASSERT_GE(sock.socket_fd, 0);
  }
  UdpPeer server;
};

// The text compared is followed by a zero byte in the datagram. An angle of exactly 400 is left
// out, as if none were given, while 399.99997 is sent; TS_None is written as r, and a play mode of
// 60 gives an empty name.
TEST_F(Commands, EachCommandSendsItsTextAndAZeroByte) {
  const struct {
    const char* name;
    std::function<int()> command;
    const char* text;
  } cases[] = {
      {"Eye on", [] { return Eye(Mem, TRUE); }, "(eye on)"},
      {"Eye off", [] { return Eye(Mem, FALSE); }, "(eye off)"},
      {"Ear on", [] { return Ear(Mem, TRUE); }, "(ear on)"},
      {"Ear off", [] { return Ear(Mem, FALSE); }, "(ear off)"},
      {"Look", [] { return Look(Mem); }, "(look)"},
      {"CheckBall", [] { return CheckBall(Mem); }, "(check_ball)"},
      {"MoveBall", [] { return MoveBall(Mem, Vector(0, 0)); }, "(move (ball) 0.000000 0.000000)"},
      {"MovePlayer without angle", [] { return MovePlayer(Mem, TS_Left, 7, Vector(-10, 5)); },
       "(move (player l 7) -10.000000 5.000000)"},
      {"MovePlayer angle 400", [] { return MovePlayer(Mem, TS_Left, 7, Vector(-10, 5), 400.0f); },
       "(move (player l 7) -10.000000 5.000000)"},
      {"MovePlayer angle 90", [] { return MovePlayer(Mem, TS_Left, 7, Vector(-10, 5), 90); },
       "(move (player l 7) -10.000000 5.000000 90.000000)"},
      {"MovePlayer angle next to 400", [] { return MovePlayer(Mem, TS_Right, 7, Vector(-10, 5), 399.99997f); },
       "(move (player r 7) -10.000000 5.000000 399.999969)"},
      {"MovePlayer right", [] { return MovePlayer(Mem, TS_Right, 11, Vector(1.5f, -2.25f)); },
       "(move (player r 11) 1.500000 -2.250000)"},
      {"MovePlayer no side", [] { return MovePlayer(Mem, TS_None, 1, Vector(0, 0)); },
       "(move (player r 1) 0.000000 0.000000)"},
      {"ChangePlayerType", [] { return ChangePlayerType(Mem, 5, 3); }, "(change_player_type 5 3)"},
      {"ChangeMode play_on", [] { return ChangeMode(Mem, PM_Play_On); }, "(say play_on)"},
      {"ChangeMode offside_r", [] { return ChangeMode(Mem, PM_Offside_Right); }, "(say offside_r)"},
      {"ChangeMode out of range", [] { return ChangeMode(Mem, (PlayMode)60); }, "(say )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stderr is captured anew for each case, so a line written by one command is not blamed on the
    // next.
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, c.command());
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(Datagram(c.text), server.Receive());
  }
}

TEST_F(Commands, SayWritesTheTimeLineThenSendsTheFreeformText) {
  testing::internal::CaptureStderr();
  // The leading space of the text is kept inside the quotes, and the time line is written before
  // the datagram is read.
  EXPECT_EQ(0, Say(Mem, " (ws eAyuajUz)"));
  EXPECT_EQ("120) Coach Talks \n", testing::internal::GetCapturedStderr());
  EXPECT_EQ(Datagram("(say (freeform \" (ws eAyuajUz)\"))"), server.Receive());
}

TEST_F(Commands, SayCLangEchoesTheCommandAndTheTimeLine) {
  testing::internal::CaptureStderr();
  // SayCLang wraps the text in (say ...) without freeform and echoes the whole command on a "Say:
  // " line before the time line.
  EXPECT_EQ(0, SayCLang(Mem, "(info (ver 7))"));
  EXPECT_EQ("Say: (say (info (ver 7)))\n120) Coach Talks \n", testing::internal::GetCapturedStderr());
  EXPECT_EQ(Datagram("(say (info (ver 7)))"), server.Receive());
}

TEST_F(Commands, LookAndCheckBallLeaveTheFormattedText) {
  ASSERT_EQ(0, ChangePlayerType(Mem, 2, 9));
  std::string before(Mem->commands.text);
  Look(Mem);
  CheckBall(Mem);
  // Look and CheckBall leave commands.text holding the change_player_type text; the three
  // datagrams show that all three commands were sent.
  EXPECT_EQ(before, Mem->commands.text);
  EXPECT_EQ(3u, server.ReceiveAllSentBy(&sock).size());
}

// "(say (freeform \"" and "\"))" wrap the text: 19 characters.
TEST_F(Commands, CommandLongerThan2047CharactersIsReportedAndNotSent) {
  const struct {
    size_t text_length;
    bool sent;
  } cases[] = {{2028, true}, {2029, false}, {5000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text_length);
    std::string text(c.text_length, 'x');
    testing::internal::CaptureStderr();
    int result = Say(Mem, text.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    // Every datagram from sock is collected, so the next case starts with none waiting.
    std::vector<std::string> sent = server.ReceiveAllSentBy(&sock);
    if (c.sent) {
      EXPECT_EQ(0, result);
      EXPECT_EQ("120) Coach Talks \n", err);
      ASSERT_EQ(1u, sent.size());
      EXPECT_EQ(2048u, sent[0].size());
      EXPECT_EQ(Datagram("(say (freeform \"" + text + "\"))"), sent[0]);
    } else {
      EXPECT_EQ(-1, result);
      // A refused command writes only the error line and no time line.
      EXPECT_EQ("COACH ERROR: Command too long to send\n", err);
      EXPECT_TRUE(sent.empty());
    }
  }
}

TEST_F(Commands, FailedSendGivesMinusOne) {
  // Once the connection is closed, each send fails and its command returns -1.
  close_connection(&sock);
  EXPECT_EQ(-1, Eye(Mem, TRUE));
  EXPECT_EQ(-1, Look(Mem));
}

// The server answers in order; past the queue's size the oldest command
// waiting is dropped, and the answers match the newest ones.
TEST_F(Commands, FullQueueDropsTheOldest) {
  // Commands 0, 1 and 2 are pushed out, so the oldest left is number 3, with type 3 % 18 = 3.
  for (int n = 0; n < MAX_SENT_COMMANDS + 3; n++) ASSERT_EQ(0, ChangePlayerType(Mem, n, n % 18));
  // Draining the socket does not touch the queue of commands waiting for an answer.
  server.ReceiveAllSentBy(&sock);
  EXPECT_EQ(MAX_SENT_COMMANDS, Mem->commands.sent.count);
  SentCommand oldest;
  ASSERT_TRUE(Mem->commands.sent.TakeOldest(&oldest));
  EXPECT_EQ(3, oldest.number);
  EXPECT_STREQ("(change_player_type 3 3)", oldest.text);
  for (int n = 4; n < MAX_SENT_COMMANDS + 3; n++)
    ASSERT_TRUE(Mem->commands.sent.Take(KindSet(CK_Change), &oldest));
  EXPECT_EQ(MAX_SENT_COMMANDS + 2, oldest.number);
  EXPECT_FALSE(Mem->commands.sent.TakeOldest(&oldest));
}

// No carrier: nothing is sent and nothing waits for an answer.
TEST_F(Commands, WithoutACarrierNothingIsSent) {
  // Both members of the carrier are null, so Say and Done return -1 and nothing is queued or sent.
  Mem->commands.carrier = {nullptr, nullptr};
  EXPECT_EQ(-1, Say(Mem, "(cp 2 3)"));
  EXPECT_EQ(-1, Done(Mem));
  EXPECT_EQ(0, Mem->commands.sent.count);
  EXPECT_TRUE(server.ReceiveAllSentBy(&sock).empty());
}
