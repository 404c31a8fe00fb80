// Stopping the coach: SIGINT, SIGTERM and SIGHUP end a live session
// cleanly (the server hears (bye), the report is written, the closing
// lines, status 128 + the signal), and a second coach of the team is
// refused the way today's server refuses it, with a line that says why.
// The real coach against the stand-in over UDP on loopback.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/e2e_match.h"
#include "helpers/process.h"
#include "helpers/report_schema.h"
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

// The names in the folder (none when it does not exist).
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  for (dirent* e = readdir(dir); e != nullptr; e = readdir(dir))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
  closedir(dir);
  return names;
}

// A game log that a test feeds through a named pipe: the reader waits for
// more in the middle of the log until the test stops it.
struct PipedLog {
  explicit PipedLog(const std::string& name) : path(TestFilePath(name)) {
    std::remove(path.c_str());
    made = mkfifo(path.c_str(), 0600) == 0;
    // Read and write: opening does not wait for the reader.
    fd = made ? open(path.c_str(), O_RDWR) : -1;
  }
  ~PipedLog() {
    if (fd >= 0) close(fd);
    std::remove(path.c_str());
  }
  // The first bytes of the fixture; a pipe holds 64 KiB.
  bool Feed(const std::string& fixture, size_t bytes) {
    std::string text = ReadFile(std::string(FIXTURES_DIR) + "/logs/" + fixture).substr(0, bytes);
    return !text.empty() && write(fd, text.data(), text.size()) == (ssize_t)text.size();
  }
  std::string path;
  bool made = false;
  int fd = -1;
};

// Whether the process is blocked in the kernel at a place whose name holds
// the word: "pipe_read" (waiting for more of a log fed through a pipe),
// "pipe_write" (writing into a full pipe).
bool BlockedIn(pid_t pid, const char* where) {
  return ReadFile("/proc/" + std::to_string(pid) + "/wchan").find(where) != std::string::npos;
}

bool WaitUntilBlockedIn(pid_t pid, const char* where, int timeout_ms) {
  for (long long end = MonotonicMs() + timeout_ms; MonotonicMs() < end; usleep(2000))
    if (BlockedIn(pid, where)) return true;
  return false;
}

// Waits until the reader (the process, or a worker it started) has taken
// every byte fed into the pipe and waits for more in the middle of the
// log, blocked in its read: a signal that came before the read began
// would find nothing to interrupt.
bool WaitUntilDrained(const PipedLog& log, pid_t pid, int timeout_ms) {
  std::string children = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
  for (long long end = MonotonicMs() + timeout_ms; MonotonicMs() < end; usleep(2000)) {
    int pending = -1;
    if (ioctl(log.fd, FIONREAD, &pending) != 0 || pending != 0) continue;
    std::vector<pid_t> readers = {pid};
    std::istringstream words(ReadFile(children));
    for (pid_t child; words >> child;) readers.push_back(child);
    for (pid_t reader : readers)
      if (BlockedIn(reader, "pipe_read")) return true;
  }
  return false;
}

// A coach forked by the test, with the test's end of its output pipe: on
// leaving the test, also by a failed assertion, a coach still running is
// killed and reaped, and the descriptors are closed.
struct ForkedCoach {
  pid_t pid = -1;
  int out = -1;
  ~ForkedCoach() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (out >= 0) close(out);
  }
  // Waits for its end; the status as waitpid gives it.
  int Reap() {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) pid = -1;
    return status;
  }
};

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
    EXPECT_EQ(SessionLines(match),
              std::vector<std::string>({"Vantorella -> Starting Coach",
                                        std::string("Vantorella -> Stopped by ") + s.name +
                                            ": (bye) sent; the server takes no other online coach for this team in "
                                            "this game",
                                        "Vantorella -> Killing Coach"}));
    // The summary and "  report: JSON, HTML", which names the files
    // written: all marked as a game stopped before its end.
    std::string report, stopped;
    for (const std::string& line : SummaryLines(match)) {
      if (line.compare(0, 10, "  report: ") == 0) report = line.substr(10);
      if (line.rfind("  the game is stopped at cycle ", 0) == 0) stopped = line;
    }
    size_t comma = report.find(", ");
    ASSERT_NE(comma, std::string::npos) << ReadFile(match.coach_out_path);
    EXPECT_EQ(report.compare(0, folder.size(), folder), 0) << report;
    std::string json = ReadFile(report.substr(0, comma)), page = ReadFile(report.substr(comma + 2));
    EXPECT_NE(json, "") << report;
    EXPECT_NE(page, "") << report;
    int cycle = -1;
    ASSERT_EQ(std::sscanf(stopped.c_str(), "  the game is stopped at cycle %d, before the game's end: the figures are "
                                           "of what was read", &cycle), 1)
        << ReadFile(match.coach_out_path);
    EXPECT_GE(cycle, 100);
    EXPECT_NE(report.find("-stopped_at_" + std::to_string(cycle) + ".json, "), std::string::npos) << report;
    EXPECT_NE(json.find("\"ending\":\"stopped\""), std::string::npos);
    EXPECT_EQ(SchemaComplaint(report.substr(0, comma)), "");
    EXPECT_NE(json.find("\"stopped_at_cycle\":" + std::to_string(cycle) + "}"), std::string::npos);
    EXPECT_NE(page.find("The game is stopped at cycle " + std::to_string(cycle)), std::string::npos);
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
                           "second online coach for a team in the same game; the rest of this game is played "
                           "without a coach, and a new game of the server (restart it) takes one again)");
  EXPECT_TRUE(Recorded(match.record_path, "answer", "(error already_have_coach)"));
  EXPECT_TRUE(Recorded(match.record_path, "answer", "(error connection_failed)"));
  ASSERT_TRUE(match.standin->Wait(30000));
  EXPECT_EQ(match.standin->exit_code(), 0);
}

// A replay stopped in the middle of its log: no report, not even a part of
// one, and the status of the signal.
TEST(E2eStop, ReplayStoppedBySignalWritesNoReport) {
  PipedLog log("stop_replay.rcg");
  ASSERT_TRUE(log.made && log.fd >= 0);
  ASSERT_TRUE(log.Feed("v4.rcg", 40000));
  std::string folder = TestFilePath("stop_replay_reports");
  E2eMatch match("e2e_stop_replay");
  match.coach.reset(new ChildProcess({COACH_BIN, "-analyze_log", "on", "-log_fn", log.path, "-output_directory", folder},
                                     match.coach_out_path, match.coach_err_path));
  ASSERT_NE(WaitForLine(match.coach_out_path, "Coach started", 10000), "");
  ASSERT_TRUE(WaitUntilDrained(log, match.coach->pid(), 10000));
  ASSERT_EQ(kill(match.coach->pid(), SIGINT), 0);
  ASSERT_TRUE(match.coach->Wait(10000));
  EXPECT_EQ(match.coach->exit_code(), ES_Signal + SIGINT) << ReadFile(match.coach_err_path);
  EXPECT_NE(ReadFile(match.coach_out_path).find("Stopped by a signal (2) in the replay of " + log.path), std::string::npos)
      << ReadFile(match.coach_out_path);
  EXPECT_TRUE(FolderNames(folder).empty());
}

// A batch stopped while its second log is read: the first log's report
// stands, the second has none, the summary lists both (the second as
// stopped), and nothing half-written or private is left in the folder.
TEST(E2eStop, BatchStoppedBySignalLeavesWholeFilesOnly) {
  PipedLog log("stop_batch_b.rcg");
  ASSERT_TRUE(log.made && log.fd >= 0);
  ASSERT_TRUE(log.Feed("v4.rcg", 40000));
  std::string first = TestFilePath("stop_batch_a.rcg");
  {
    std::string text = ReadFile(std::string(FIXTURES_DIR) + "/logs/v2.rcg");
    FILE* f = fopen(first.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  std::string folder = TestFilePath("stop_batch_reports");
  E2eMatch match("e2e_stop_batch");
  match.coach.reset(new ChildProcess({COACH_BIN, "-analyze_log", "on", "-jobs", "1", "-log_fn", first, log.path,
                                      "-output_directory", folder},
                                     match.coach_out_path, match.coach_err_path));
  // The first log's report is in place: the second log's worker reads.
  bool first_done = false;
  for (long long end = MonotonicMs() + 20000; !first_done && MonotonicMs() < end; usleep(20000))
    for (const std::string& name : FolderNames(folder)) first_done = first_done || name.find(".html") != std::string::npos;
  ASSERT_TRUE(first_done);
  ASSERT_TRUE(WaitUntilDrained(log, match.coach->pid(), 10000));
  ASSERT_EQ(kill(match.coach->pid(), SIGTERM), 0);
  ASSERT_TRUE(match.coach->Wait(10000));
  EXPECT_EQ(match.coach->exit_code(), ES_Signal + SIGTERM) << ReadFile(match.coach_err_path);
  std::vector<std::string> names = FolderNames(folder);
  std::sort(names.begin(), names.end());
  int reports = 0;
  for (const std::string& name : names) {
    EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
    EXPECT_NE(name[0], '.') << name;
    reports += name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
  }
  EXPECT_EQ(reports, 1);
  std::string summary = ReadFile(folder + "/summary.csv");
  EXPECT_NE(summary.find("stopped by a signal"), std::string::npos) << summary;
  EXPECT_NE(ReadFile(folder + "/index.html"), "");
  std::remove(first.c_str());
}

// A second signal while the first one's stop is under way ends the coach
// at once. Its standard output is a pipe that the test fills, so the stop
// waits in its closing lines after the (bye); the second SIGINT then ends
// it with status 130 and the closing lines never come.
TEST(E2eStop, SecondSignalEndsAtOnce) {
  E2eMatch match("e2e_second_signal");
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, kLongMatch));
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  std::string port = std::to_string(match.port);
  ForkedCoach coach;
  coach.out = out[0];
  coach.pid = fork();
  if (coach.pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(out[0]);
    execl(COACH_BIN, COACH_BIN, "-host", "127.0.0.1", "-olcoach_port", port.c_str(), "-version", "19", (char*)nullptr);
    _exit(127);
  }
  ASSERT_GT(coach.pid, 0);
  // "Vantorella -> Starting Coach", then the pipe is filled to the brim.
  char line[64] = {};
  ASSERT_GT(read(out[0], line, sizeof line - 1), 0);
  EXPECT_EQ(std::string(line), "Vantorella -> Starting Coach\n");
  ASSERT_TRUE(WaitForCycle(match.record_path, 50, 20000));
  // A writer of its own (the coach's end must stay blocking).
  int filler = open(("/proc/self/fd/" + std::to_string(out[1])).c_str(), O_WRONLY | O_NONBLOCK);
  close(out[1]);
  ASSERT_GE(filler, 0);
  std::string fill(512, 'x');
  while (write(filler, fill.data(), fill.size()) > 0) {
  }
  while (write(filler, "x", 1) > 0) {
  }
  close(filler);
  ASSERT_EQ(kill(coach.pid, SIGINT), 0);
  for (long long end = MonotonicMs() + 5000; !Recorded(match.record_path, "bye", "coach") && MonotonicMs() < end;)
    usleep(20000);
  EXPECT_TRUE(Recorded(match.record_path, "bye", "coach"));
  // The first stop waits in its closing lines, on the full pipe.
  ASSERT_TRUE(WaitUntilBlockedIn(coach.pid, "pipe_write", 5000)) << "the first stop did not wait in its closing lines";
  ASSERT_EQ(kill(coach.pid, SIGINT), 0);
  long long sent = MonotonicMs();
  int status = coach.Reap();
  EXPECT_LT(MonotonicMs() - sent, 2000);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), ES_Signal + SIGINT);
  std::string rest;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) rest.append(buffer, (size_t)n);
  EXPECT_EQ(rest.find("Killing Coach"), std::string::npos);
}
