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
