// The error report line and the core dump.
#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>

#include "utils/utils.h"

namespace {

// The one-argument form prints the message with no format expansion, so "100%d sure %s" comes out
// unchanged, and an empty message still yields the prefix and a newline.
TEST(MyError, PlainMessageIsCopiedVerbatim) {
  const struct {
    const char* msg;
    const char* line;
  } cases[] = {
      {"Initialize failed?", "COACH ERROR: Initialize failed?\n"},
      {"100%d sure %s", "COACH ERROR: 100%d sure %s\n"},
      {"", "COACH ERROR: \n"},
  };
  for (const auto& c : cases) {
    // Capturing inside the loop gives each case its own stderr buffer, so each comparison sees
    // exactly one report line.
    testing::internal::CaptureStderr();
    my_error(c.msg);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
}

TEST(MyError, FormattedFormsFillTheirArguments) {
  testing::internal::CaptureStderr();
  my_error("Bad mode in logfile: %d", 7);
  my_error("Tried to get cycles to far in the past: %d >= %d", 12, 10);
  my_error("%d %d %d", 1, 2, 3);
  my_error("%d %d %d %d", 1, 2, 3, 4);
  my_error("%d %d %d %d %d", 1, 2, 3, 4, 5);
  my_error("%d %d %d %d %d %d", 1, 2, 3, 4, 5, -6);
  my_error("Can't open log file %s", "game.rcg");
  my_error("%s-%s", "a", "b");
  my_error("%s-%s-%s", "a", "b", "c");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "COACH ERROR: Bad mode in logfile: 7\n"
            "COACH ERROR: Tried to get cycles to far in the past: 12 >= 10\n"
            "COACH ERROR: 1 2 3\n"
            "COACH ERROR: 1 2 3 4\n"
            "COACH ERROR: 1 2 3 4 5\n"
            "COACH ERROR: 1 2 3 4 5 -6\n"
            "COACH ERROR: Can't open log file game.rcg\n"
            "COACH ERROR: a-b\n"
            "COACH ERROR: a-b-c\n");
}

// A 99-character text passes whole, while the 150-character text is expected to be cut to its
// first 99.
TEST(MyError, FormattedTextIsCutAt99Characters) {
  const std::string fits(99, 'f');
  const std::string longer(150, 'l');
  testing::internal::CaptureStderr();
  my_error("%s", fits.c_str());
  my_error("%s", longer.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "COACH ERROR: " + fits + "\n" + "COACH ERROR: " + std::string(99, 'l') + "\n");
}

// EXPECT_DEATH runs this in a child process, so the zero core-size limit affects only that child
// and keeps the abort from writing a core file.
void dump_core_without_core_file() {
  struct rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  dump_core("ignored");
}

TEST(DumpCoreDeathTest, AbortsAfterSayingSo) {
  // The second argument is a regular expression that is searched for in the dying process's
  // stderr.
  EXPECT_DEATH(dump_core_without_core_file(), "dumping core");
}

}  // namespace
