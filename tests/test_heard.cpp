// Status reports heard from the team's own players.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/communic.h"
#include "helpers/memory_fixture.h"

// Hands the text after a heard message's time to the reader, in a buffer of
// exactly its size.
static void Hear(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  HeardStatus status;
  if (parse_received_message2002(buffer.data(), Mem->team_name, Mem->stamina_max, &status)) Mem->StatusHeard(status);
}

// What the server hands on from a player: sender, number and payload, then
// the three characters that close the message.
static std::string Report(const char* team, const char* number, const char* payload) {
  return std::string(" (p \"") + team + "\" " + number + ") \"" + payload + "\")\n";
}

TEST(Heard, StatusReports) {
  struct Case {
    std::string text;
    int number;  // the player whose entries change, -1 for none
    float recovery;
    float stamina;
  } cases[] = {
      {Report("Vantorella", "7", "j<"), 7, 0.72727275f, 1500},
      {Report("Vantorella", "11", "s/"), 11, 0.95454544f, 1875},
      {Report("Vantorella", "3", ""), 3, 0.5f, 0},
      {Report("Vantorella", "3", "aaj<"), 3, 0.72727275f, 1500},
      // Another team, a team whose name begins like ours, other case.
      {Report("Opp", "7", "j<"), -1, 0, 0},
      {Report("Vantorella2", "7", "j<"), -1, 0, 0},
      {Report("vantorella", "7", "j<"), -1, 0, 0},
      // Numbers outside 1..11.
      {Report("Vantorella", "0", "j<"), -1, 0, 0},
      {Report("Vantorella", "12", "j<"), -1, 0, 0},
      {Report("Vantorella", "-7", "j<"), -1, 0, 0},
      // Values whose kind is not 0: odd, and 4.
      {Report("Vantorella", "7", "j>"), -1, 0, 0},
      {Report("Vantorella", "7", "b"), -1, 0, 0},
      {Report("Vantorella", "7", "e"), -1, 0, 0},
      // Characters outside the say alphabet.
      {Report("Vantorella", "7", "j,<"), -1, 0, 0},
      {Report("Vantorella", "7", "\xc3\xa9"), -1, 0, 0},
      {Report("Vantorella", "7", "j\"<"), -1, 0, 0},
      // Cut short: nothing after the number, too few characters, no quotes.
      {" (p \"Vantorella\" 7", -1, 0, 0},
      {" (p \"Vantorella\" 7)\n", -1, 0, 0},
      {" (p \"Vantorella\" 7) \"", -1, 0, 0},
      {" (p \"Vantorella\" 7) \"j<\n", -1, 0, 0},
      {" (p \"Vantorella", -1, 0, 0},
      {" (p Vantorella 7) j<", -1, 0, 0},
      {"x", -1, 0, 0},
      {"", -1, 0, 0},
  };
  for (const Case& c : cases) {
    Memory* m = BuildMemory();
    ASSERT_NE(m, nullptr);
    Hear(c.text);
    for (int n = 0; n < PLAYER_ARRAY; n++) {
      float recovery = n == c.number ? c.recovery : 1.0f;
      float stamina = n == c.number ? c.stamina : 2000.0f;
      EXPECT_FLOAT_EQ(m->recovery[n], recovery) << c.text << " player " << n;
      EXPECT_FLOAT_EQ(m->stamina[n], stamina) << c.text << " player " << n;
    }
  }
}

TEST(Heard, ValuesReplaceTheOldOnes) {
  Memory* m = BuildMemory({"-stamina_max", "4000"});
  ASSERT_NE(m, nullptr);
  Hear(Report("Vantorella", "5", "s/"));
  Hear(Report("Vantorella", "5", "j<"));
  EXPECT_FLOAT_EQ(m->recovery[5], 0.72727275f);
  EXPECT_FLOAT_EQ(m->stamina[5], 3000);
}

TEST(Heard, EveryPrefixStaysInsideTheText) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  const std::string full = Report("Vantorella", "7", "j<");
  for (size_t length = 0; length < full.size(); length++) {
    Hear(full.substr(0, length));
    EXPECT_FLOAT_EQ(m->stamina[7], 2000) << length;
  }
  Hear(full);
  EXPECT_FLOAT_EQ(m->stamina[7], 1500);
  EXPECT_FLOAT_EQ(m->recovery[7], 0.72727275f);
}

// ---- the older layout with a sender check ----

// A heard text of the older layout carrying the given body, signed at the
// coach's current time.
static std::string Signed(const char* body) {
  char text[600];
  snprintf(text, sizeof(text), "%s", body);
  authenticate(text, sizeof(text), Mem->cur_time);
  return std::string(" (p \"Vantorella\" 7) \"") + text + "\")\n";
}

static void HearOld(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  HeardStatus status;
  if (!parse_received_message(buffer.data(), Mem->my_side, &status)) return;
  Mem->stamina[status.number] = status.stamina;
  Mem->recovery[status.number] = status.recovery;
}

TEST(Heard, AuthenticateWritesHeaderAndBody) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  m->cur_time = 321;
  char text[100] = "world_status l 7 0 0 0 1500 0.9";
  authenticate(text, sizeof(text), Mem->cur_time);
  std::string s = text;
  ASSERT_EQ(s.rfind("Vantorella ", 0), 0u);
  EXPECT_NE(s.find(" 321 world_status l 7 0 0 0 1500 0.9"), std::string::npos);
  char* cursor = text;
  EXPECT_TRUE(check_authentication(&cursor));
  EXPECT_STREQ(cursor, "world_status l 7 0 0 0 1500 0.9");

  // A small buffer cuts the text instead of running past it.
  char small[20] = "world_status l 7";
  authenticate(small, sizeof(small), Mem->cur_time);
  EXPECT_EQ(std::string(small).size(), 19u);
}

TEST(Heard, SignedStatusOfTheOlderLayout) {
  struct Case {
    const char* body;
    TeamSide my_side;
    bool read;
  } cases[] = {
      {"world_status l 7 0 0 0 1500 0.9", TS_Left, true},
      {"world_status r 7 0 0 0 1500 0.9", TS_Right, true},
      {"world_status l 7 0 0 0 1500 0.9", TS_Right, false},
      {"world_status l 7 0 0 0 1500 0.9", TS_None, false},
      {"xorld_status l 7 0 0 0 1500 0.9", TS_Left, false},
      {"world_status l 7 0 0 0 1500", TS_Left, false},
      {"world_status l 12 0 0 0 1500 0.9", TS_Left, false},
      {"world", TS_Left, false},
  };
  for (const Case& c : cases) {
    Memory* m = BuildMemory();
    ASSERT_NE(m, nullptr);
    m->my_side = c.my_side;
    m->cur_time = 4321;
    HearOld(Signed(c.body));
    EXPECT_FLOAT_EQ(m->stamina[7], c.read ? 1500 : 2000) << c.body;
    EXPECT_FLOAT_EQ(m->recovery[7], c.read ? 0.9f : 1.0f) << c.body;
  }
}

TEST(Heard, TamperedOrForeignSignatureIsDropped) {
  Memory* m = BuildMemory();
  ASSERT_NE(m, nullptr);
  m->my_side = TS_Left;
  std::string good = Signed("world_status l 7 0 0 0 1500 0.9");
  std::string tampered = good;
  tampered.replace(tampered.rfind("1500"), 4, "1900");
  std::string foreign = good;
  foreign.replace(foreign.find("Vantorella "), 10, "Vantorellx");
  for (const std::string& text : {tampered, foreign}) {
    HearOld(text);
    EXPECT_FLOAT_EQ(m->stamina[7], 2000) << text;
  }
  for (size_t length = 0; length < good.size() - 3; length++) HearOld(good.substr(0, length));
  EXPECT_FLOAT_EQ(m->stamina[7], 2000);
  HearOld(good);
  EXPECT_FLOAT_EQ(m->stamina[7], 1500);
}
