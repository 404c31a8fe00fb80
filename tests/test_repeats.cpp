// The server's refusals and errors: each reported once, then counted.
#include <gtest/gtest.h>

#include <string>

#include "coach/repeats.h"
#include "helpers/memory_fixture.h"
#include "parse/parse.h"

namespace {

int CountLines(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) n++;
  return n;
}

}  // namespace

// The same refusal 120 times at one sight each: one full line, then one
// count once it has stopped; a line every REPEAT_REPORT_SIGHTS while it
// goes on; a count at the end for what is still counted.
TEST(Repeats, SameRefusalIsReportedOnceThenCounted) {
  const struct {
    int times;        // one a sight, from cycle 40
    int quiet_after;  // sights without it afterwards
    bool flush;
    const char* counted;  // the count line, or "" for none
  } cases[] = {
      {1, 100, true, ""},
      {120, 100, false, "no_such_player for (change_player_type 9 7): 119 times since cycle 41"},
      {120, 0, true, "no_such_player for (change_player_type 9 7): 119 times since cycle 41"},
      {REPEAT_REPORT_SIGHTS + 1, 0, false,
       "no_such_player for (change_player_type 9 7): 600 times since cycle 41"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.times);
    RepeatLog log = {};
    testing::internal::CaptureStderr();
    int sight = 0;
    int full = 0;
    for (int i = 0; i < c.times; i++, sight++) {
      full += NoteRepeat(&log, "no_such_player for (change_player_type 9 7)", 40 + i, sight);
      TickRepeats(&log, sight);
    }
    for (int i = 0; i < c.quiet_after; i++, sight++) TickRepeats(&log, sight);
    if (c.flush) FlushRepeats(&log);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(full, 1);
    if (c.counted[0] == '\0') {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(CountLines(err, "COACH ERROR: "), 1) << err;
      EXPECT_NE(err.find(std::string("COACH ERROR: ") + c.counted + "\n"), std::string::npos) << err;
    }
  }
}

// A repetition is held while it comes back within REPEAT_QUIET_SIGHTS
// sights: at 50 sights without it, it is still counted on; at 51 it has
// stopped, its count is given and it is forgotten (the next one is
// reported in full again).
TEST(Repeats, QuietLimitIsFiftySights) {
  const struct {
    int quiet;
    bool counted_then;  // the count line came after the quiet sights
  } cases[] = {{REPEAT_QUIET_SIGHTS, false}, {REPEAT_QUIET_SIGHTS + 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quiet);
    RepeatLog log = {};
    const char* key = "no_such_player for (change_player_type 9 7)";
    testing::internal::CaptureStderr();
    EXPECT_TRUE(NoteRepeat(&log, key, 40, 0));
    EXPECT_FALSE(NoteRepeat(&log, key, 41, 1));
    for (int sight = 2; sight <= 1 + c.quiet; sight++) TickRepeats(&log, sight);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.counted_then ? "COACH ERROR: " + std::string(key) + ": 1 times since cycle 41\n" : "");
    // Back after the quiet: still counted, or reported in full again.
    EXPECT_EQ(NoteRepeat(&log, key, 100, 2 + c.quiet), c.counted_then);
  }
}

// The table holds 16 repetitions; a 17th makes room by the one heard of
// longest ago (its count is given), which is then reported in full again
// when it comes back; the others are still counted.
TEST(Repeats, FullTableMakesRoomByTheOldest) {
  RepeatLog log = {};
  auto key = [](int k) { return "no_such_player for (change_player_type " + std::to_string(k) + " 7)"; };
  testing::internal::CaptureStderr();
  for (int k = 0; k < MAX_REPEATS; k++) EXPECT_TRUE(NoteRepeat(&log, key(k).c_str(), 10 + k, k));
  // Each heard again, key 0 last of all: key 1 is now the oldest.
  for (int k = 1; k < MAX_REPEATS; k++) EXPECT_FALSE(NoteRepeat(&log, key(k).c_str(), 40 + k, 20 + k));
  EXPECT_FALSE(NoteRepeat(&log, key(0).c_str(), 60, 40));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(NoteRepeat(&log, key(MAX_REPEATS).c_str(), 70, 41));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "COACH ERROR: " + key(1) + ": 1 times since cycle 41\n");
  EXPECT_EQ(log.used, MAX_REPEATS);
  // Back: in full, and room made by the oldest now, key 2.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(NoteRepeat(&log, key(1).c_str(), 71, 42));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "COACH ERROR: " + key(2) + ": 1 times since cycle 42\n");
  for (int k : {0, 3, MAX_REPEATS - 1, MAX_REPEATS}) {
    EXPECT_FALSE(NoteRepeat(&log, key(k).c_str(), 72, 43)) << k;
  }
}

// Through the parser: one line for the first refusal, none for the next
// 119, and the count at the end; another refusal is its own line.
TEST(Repeats, ParsedRefusalsOfOneCommandPrintOneLine) {
  ASSERT_NE(nullptr, BuildMemory({"-team_name", "Vantorella"}));
  Mem->BeginNewCycle(40);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 120; i++) {
    Mem->commands.sent.Add(CK_Change, 9, 7, "(change_player_type 9 7)");
    char refusal[] = "(warning no_such_player)\n";
    EXPECT_EQ(Parse(refusal, Mem), ST_Warning);
  }
  Mem->commands.sent.Add(CK_Change, 3, 5, "(change_player_type 3 5)");
  char other[] = "(warning no_left_of_that_type)\n";
  Parse(other, Mem);
  FlushRepeats(&Mem->repeats);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "COACH ERROR: Server warning no_such_player to (change_player_type 9 7)\n"
            "COACH ERROR: Server warning no_left_of_that_type to (change_player_type 3 5)\n"
            "COACH ERROR: no_such_player for (change_player_type 9 7): 119 times since cycle 40\n");
}

// A datagram cut short answers no command: the command still waits, and
// the whole answer that follows takes it.
TEST(Repeats, CutAnswerRefusesNothing) {
  const char* const kCut[] = {"(e", "(error", "(error ", "(warning no_such_pl", "(ok say", "(error unknown_command",
                              "(ok)"};
  for (const char* cut : kCut) {
    SCOPED_TRACE(cut);
    ASSERT_NE(nullptr, BuildMemory({"-team_name", "Vantorella"}));
    Mem->commands.sent.Add(CK_Say, 0, 0, "(say (freeform \"(cp 1 3)\"))");
    char text[64];
    snprintf(text, sizeof text, "%s\n", cut);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Parse(text, Mem), ST_None);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("Server "), std::string::npos) << err;
    EXPECT_EQ(Mem->commands.sent.count, 1);
    EXPECT_FALSE(Mem->type_word.notice_due[1]);
    char whole[] = "(ok say)\n";
    EXPECT_EQ(Parse(whole, Mem), ST_Ok);
    EXPECT_EQ(Mem->commands.sent.count, 0);
  }
}
