// The world-state message: groups, order, cuts, the datagram said, and
// the confidence codes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "codec/communic.h"
#include "helpers/memory_fixture.h"
#include "helpers/udp_peer.h"

struct Placed {
  TeamSide side;
  int number;
  Vector pos;
};

class WorldState : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(nullptr, BuildMemory());
    // As after a referee message: the coach knows the play mode.
    Mem->mode_known = TRUE;
  }

  // Sets both sides, the opponents always the other one, since encoding puts its own team first
  // and mirrors positions for the right side.
  void Sides(TeamSide mine) {
    Mem->my_side = mine;
    Mem->their_side = mine == TS_Left ? TS_Right : TS_Left;
  }

  // A sight holding only these players.
  void Sight(int time, PlayMode mode, const std::vector<Placed>& players) {
    // The mode is set before BeginNewCycle because a mode written mid-cycle shows only in the next
    // cycle.
    Mem->play_mode = mode;
    Mem->BeginNewCycle(time);
    for (const Placed& p : players) Mem->SetPlayerInfo(p.side, p.number, p.pos, Vector(), 0, 0);
  }

  // outsize counts the terminator and must not exceed the 200-char buffer; the result is read back
  // as a C string.
  std::string Encode(size_t outsize = 200) {
    char out[200];
    EncodeWorldState(*Mem, Mem->my_side, Mem->cards.shown, out, outsize);
    return out;
  }
};

TEST_F(WorldState, OnePlayerGivesOneGroup) {
  const struct {
    TeamSide my_side;
    Placed player;
    const char* group;
  } cases[] = {
      {TS_Left, {TS_Left, 5, Vector(10, -5)}, "eAyu"},         // 267 130 4 0
      {TS_Left, {TS_Right, 1, Vector(-52.5f, 34)}, "ajUz"},    // three digits, padded
      {TS_Left, {TS_Left, 1, Vector(-60, -40)}, "aaaa"},       // clamped to 0: no digits
      {TS_Left, {TS_Right, 11, Vector(100, 40)}, "i<+d"},      // every field at its maximum
      {TS_Left, {TS_Left, 1, Vector(0, 0)}, "dX6m"},
      {TS_Left, {TS_Left, 1, Vector(-0.1f, -0.1f)}, "dX6m"},   // truncated toward zero
      {TS_Right, {TS_Right, 5, Vector(10, -5)}, "daH4"},       // as if at (-10, 5)
      {TS_Right, {TS_Left, 1, Vector(-52.5f, 34)}, "hrlL"},    // opponents mirrored too
  };
  // Each case gets a new time, so its sight is a fresh cycle and the previous case's player is
  // gone.
  int time = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.player.number) + " " + c.group);
    Sides(c.my_side);
    Sight(time++, PM_Goal_Kick_Left, {c.player});
    EXPECT_EQ(c.group, Encode());
  }
}

TEST_F(WorldState, ReaderRecoversThePlayerFromItsGroup) {
  unsigned long long value;
  // add_info folds fields as acc times radix plus value, so the fields 267, 130, 4, 0 with radices
  // 550, 300, 11, 2 give ((267*300+130)*11+4)*2+0 = 1765068; the number field holds the uniform
  // number less one.
  ASSERT_TRUE(alphanum2longlong("eAyu", &value));
  EXPECT_EQ(1765068u, value);
  WorldStateGroup group;
  ASSERT_TRUE(DecodeWorldStateGroup("eAyu", &group));
  EXPECT_EQ(0, group.team);
  EXPECT_EQ(5, group.number);
  EXPECT_NEAR(10.08, group.x, 1e-9);
  EXPECT_NEAR(-4.6667, group.y, 1e-4);
}

TEST_F(WorldState, OwnTeamFirstThenOpponentsEachByNumberAbsentPlayersLeftOut) {
  Sides(TS_Left);
  Sight(50, PM_Goal_Kick_Left,
        {{TS_Right, 1, Vector(-52.5f, 34)}, {TS_Left, 5, Vector(10, -5)}, {TS_Left, 1, Vector(0, 0)}});
  // Own players come first by number, 1 then 5, then right player 1; at four characters a group
  // the payload is 12 long.
  EXPECT_EQ("dX6meAyuajUz", Encode());
}

TEST_F(WorldState, FullTeamsGiveTwentyTwoGroups) {
  Sides(TS_Left);
  std::vector<Placed> players;
  for (int n = 1; n <= 11; n++) {
    players.push_back({TS_Left, n, Vector(0, 0)});
    players.push_back({TS_Right, n, Vector(0, 0)});
  }
  Sight(50, PM_Goal_Kick_Left, players);
  EXPECT_EQ(88u, Encode().size());
}

TEST_F(WorldState, PayloadIsCutAtAGroupBoundary) {
  Sides(TS_Left);
  Sight(50, PM_Goal_Kick_Left, {{TS_Left, 5, Vector(10, -5)}, {TS_Right, 1, Vector(-52.5f, 34)}});
  const struct {
    size_t outsize;
    const char* payload;
  } cases[] = {{200, "eAyuajUz"}, {9, "eAyuajUz"}, {8, "eAyu"}, {5, "eAyu"}, {4, ""}, {1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outsize);
    EXPECT_EQ(c.payload, Encode(c.outsize));
  }
}

TEST_F(WorldState, ZeroSizedBufferIsLeftAlone) {
  char out[4] = "abc";
  // With size zero not even a terminator is written.
  EncodeWorldState(*Mem, Mem->my_side, Mem->cards.shown, out, 0);
  EXPECT_STREQ("abc", out);
}

// After a dead ball the tenth sight of another stoppage says the state.
TEST_F(WorldState, BroadcastDatagramIsByteExact) {
  UdpPeer server;
  sock = init_connection("127.0.0.1", server.port());
  Sides(TS_Left);
  std::vector<Placed> players = {{TS_Left, 5, Vector(10, -5)}, {TS_Right, 1, Vector(-52.5f, 34)}};
  Sight(500, PM_Kick_In_Left, players);
  Mem->SetplaySightHandler();
  for (int time = 501; time <= 510; time++) {
    Sight(time, PM_Goal_Kick_Right, players);
    Mem->SetplaySightHandler();
  }
  // Exactly one datagram goes out over the eleven sights, carrying the same two groups as a direct
  // encode, own player first, inside a freeform say.
  std::vector<std::string> sent = server.ReceiveAllSentBy(&sock);
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(Datagram("(say (freeform \" (ws eAyuajUz)\"))"), sent[0]);
}

TEST(AddInfo, ClampsTheValueIntoTheRadix) {
  const struct {
    unsigned long long acc;
    unsigned long radix;
    long value;
    unsigned long long result;
  } cases[] = {{0, 550, 267, 267}, {267, 300, 130, 80230}, {3, 2, 1, 7},  {5, 11, -4, 55},
               {5, 11, 10, 65},    {5, 11, 11, 65},        {0, 550, 100000, 549}};
  // The value is clamped to 0..radix-1 before the fold: 267*300+130 = 80230, -4 counts as 0 giving
  // 55, and 11 and 10 both give 65.
  for (const auto& c : cases) {
    unsigned long long acc = c.acc;
    add_info(&acc, c.radix, c.value);
    EXPECT_EQ(c.result, acc) << c.acc << " " << c.radix << " " << c.value;
  }
}

TEST(AddInfo, GetInfoTakesTheFieldsBackInReverseOrder) {
  unsigned long long acc = 0;
  add_info(&acc, 550, 549);
  add_info(&acc, 300, 299);
  add_info(&acc, 11, 10);
  add_info(&acc, 2, 1);
  // ((549*300+299)*11+10)*2+1 = 3629999; get_info takes the value modulo the radix and divides, so
  // the last field added comes out first and the accumulator ends at 0.
  EXPECT_EQ(3629999u, acc);
  EXPECT_EQ(1u, get_info(&acc, 2));
  EXPECT_EQ(10u, get_info(&acc, 11));
  EXPECT_EQ(299u, get_info(&acc, 300));
  EXPECT_EQ(549u, get_info(&acc, 550));
  EXPECT_EQ(0u, acc);
}

TEST(Confidence, CodesOfBothKinds) {
  const struct {
    float value;
    int kind;
    int code;
  } encodings[] = {{1.0f, 4, 15}, {0.95f, 4, 9}, {0.85f, 4, 0}, {0.5f, 4, 0},  {1.0f, 3, 7},
                   {0.8f, 3, 0},  {0.9f, 3, 2},  {1.0f, 2, 0},  {1.0f, 5, 0}, {NAN, 4, 0}, {NAN, 3, 0}};
  // Kind 4 gives codes up to 15 and kind 3 up to 7; 0.85 and below for kind 4, 0.8 for kind 3,
  // other kinds and NaN all give 0.
  for (const auto& e : encodings) {
    EXPECT_EQ(e.code, encode_confidence(e.value, e.kind)) << e.value << " kind " << e.kind;
  }
  const struct {
    int code;
    int kind;
    float value;
  } decodings[] = {{15, 4, 1.0f}, {7, 3, 0.99f}, {0, 3, 0.85f}, {0, 4, 0.85f}, {7, 1, 0.0f}};
  // Decoding inverts only roughly: code 0 gives 0.85 for kinds 3 and 4, the top kind-3 code gives
  // 0.99, and kind 1 gives 0.
  for (const auto& d : decodings) {
    EXPECT_FLOAT_EQ(d.value, decode_confidence(d.code, d.kind)) << d.code << " kind " << d.kind;
  }
}
