// Stopping the coach: SIGINT, SIGTERM and SIGHUP end a live session
// cleanly (the server hears (bye), the report is written, the closing
// lines, status 128 + the signal), and a second coach of the team is
// refused the way today's server refuses it, with a line that says why.
// The real coach against the stand-in over UDP on loopback.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/e2e_match.h"
#include "helpers/process.h"
#include "utils/utils.h"

namespace {

// A match long enough to be stopped in the middle: 600 cycles, 10 ms each.
const std::vector<std::string> kLongMatch = {"--cycles", "600", "--step", "10", "--record-sights", "--summary"};

// Waits until the stand-in has sent a sight of at least the cycle.
bool WaitForCycle(const std::string& record, int cycle, int timeout_ms) {
  for (long long end = MonotonicMs() + timeout_ms; MonotonicMs() < end; usleep(20000))
    for (const RecordLine& line : ReadRecord(record))
      if (line.kind == "sight" && line.cycle >= cycle) return true;
  return false;
}

bool Recorded(const std::string& record, const std::string& kind, const std::string& rest) {
  for (const RecordLine& line : ReadRecord(record))
    if (line.kind == kind && line.rest == rest) return true;
  return false;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// A second coach of the team against the same stand-in: refused, one line
// that quotes the answer and says what it means, status 3.
void ExpectSecondCoachRefused(const E2eMatch& first, const std::string& name, const std::string& answer,
                              const std::string& meaning) {
  E2eMatch second(name);
  second.port = first.port;
  ASSERT_TRUE(second.StartCoach(COACH_BIN, {"-version", "19"}));
  ASSERT_TRUE(second.coach->Wait(20000));
  EXPECT_EQ(second.coach->exit_code(), ES_Refused);
  EXPECT_EQ(ReadFile(second.coach_out_path), "");
  std::string err = ReadFile(second.coach_err_path);
  EXPECT_NE(err.find("COACH ERROR: Didn't get an init message: '" + answer + "' (" + meaning), std::string::npos)
      << err;
}

}  // namespace

// Each stop signal in the middle of a match: the stand-in records the
// coach's (bye), the coach writes its report and both closing lines, and
// exits with 128 + the signal's number.
TEST(E2eStop, EachStopSignalEndsTheSessionCleanly) {
  const struct {
    int signal;
    const char* name;
  } kSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const auto& s : kSignals) {
    SCOPED_TRACE(s.name);
    E2eMatch match(std::string("e2e_stop_") + s.name);
    std::string folder = TestFilePath(std::string("stop_report_") + s.name);
    ASSERT_TRUE(match.StartStandin(STANDIN_BIN, kLongMatch));
    ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19", "-output_directory", folder}));
    ASSERT_TRUE(WaitForCycle(match.record_path, 100, 20000));
    ASSERT_EQ(kill(match.coach->pid(), s.signal), 0);
    ASSERT_TRUE(match.coach->Wait(10000));
    EXPECT_EQ(match.coach->term_signal(), 0);
    EXPECT_EQ(match.coach->exit_code(), ES_Signal + s.signal) << ReadFile(match.coach_err_path);
    std::vector<std::string> lines = SessionLines(match);
    ASSERT_GE(lines.size(), 3u) << ReadFile(match.coach_out_path);
    EXPECT_EQ(lines[0], "Vantorella -> Starting Coach");
    EXPECT_EQ(lines[1], std::string("Vantorella -> Stopped by ") + s.name +
                            ": (bye) sent; the server takes no other online coach for this team in this game");
    EXPECT_EQ(lines[2], "Vantorella -> Killing Coach");
    // "  report: JSON, HTML" names the files written.
    std::string report;
    for (const std::string& line : lines)
      if (line.compare(0, 10, "  report: ") == 0) report = line.substr(10);
    size_t comma = report.find(", ");
    ASSERT_NE(comma, std::string::npos) << ReadFile(match.coach_out_path);
    EXPECT_EQ(report.compare(0, folder.size(), folder), 0) << report;
    EXPECT_TRUE(FileExists(report.substr(0, comma))) << report;
    EXPECT_TRUE(FileExists(report.substr(comma + 2))) << report;
    // The stand-in took the (bye) while the match went on.
    for (long long end = MonotonicMs() + 5000; !Recorded(match.record_path, "bye", "coach") && MonotonicMs() < end;)
      usleep(20000);
    EXPECT_TRUE(Recorded(match.record_path, "bye", "coach"));
    match.standin->Wait(1);
  }
}

// While a coach of the team is connected a second one gets
// already_have_coach; once the first has left, connection_failed: today's
// server takes one online coach per team and game.
TEST(E2eStop, SecondCoachIsRefusedWithTheReason) {
  E2eMatch match("e2e_second_coach");
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, kLongMatch));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19"}));
  ASSERT_TRUE(WaitForCycle(match.record_path, 50, 20000));
  ExpectSecondCoachRefused(match, "e2e_second_while", "(error already_have_coach)",
                           "another coach of this team is connected to this server)");
  EXPECT_FALSE(match.coach->Ended());
  ASSERT_EQ(kill(match.coach->pid(), SIGTERM), 0);
  ASSERT_TRUE(match.coach->Wait(10000));
  EXPECT_EQ(match.coach->exit_code(), ES_Signal + SIGTERM);
  ExpectSecondCoachRefused(match, "e2e_second_after", "(error connection_failed)",
                           "a coach of this team was connected in this game and has left: today's server takes no "
                           "second online coach for a team in the same game)");
  EXPECT_TRUE(Recorded(match.record_path, "answer", "(error already_have_coach)"));
  EXPECT_TRUE(Recorded(match.record_path, "answer", "(error connection_failed)"));
  ASSERT_TRUE(match.standin->Wait(30000));
  EXPECT_EQ(match.standin->exit_code(), 0);
}
