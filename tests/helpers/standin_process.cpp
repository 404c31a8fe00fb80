/*
 * Starts the program with "--port 0", sends its standard output to a numbered test file and
 * discards its standard error. The constructor then blocks until the program prints its "port N"
 * line, for at most 5 seconds. The destructor removes the file, and the ChildProcess member then
 * kills the program if it still runs.
 */
#include "helpers/standin_process.h"

#include <unistd.h>

#include <cstdlib>

// Each stand-in of a test process writes its standard output to a file of
// its own.
static std::string NextOutputPath() {
  static int count = 0;
  // The counter numbers each object's file, so several objects in one test write to separate
  // files.
  return TestFilePath("standin-out-" + std::to_string(++count));
}

std::vector<std::string> StandinProcess::Arguments(const char* program, const std::vector<std::string>& options) {
  std::vector<std::string> args = {program, "--port", "0"};
  args.insert(args.end(), options.begin(), options.end());
  return args;
}

StandinProcess::StandinProcess(const char* program, const std::vector<std::string>& options)
    : out_path_(NextOutputPath()), child_(Arguments(program, options), out_path_, "/dev/null"), port_(-1) {
  if (!child_.started()) return;
  std::string line = WaitForLine(out_path_, "port ", 5000);
  // "port 4321" gives 4321; without such a line port_ stays -1.
  if (!line.empty()) port_ = std::atoi(line.c_str() + 5);
}

StandinProcess::~StandinProcess() { unlink(out_path_.c_str()); }

int StandinProcess::Wait(int timeout_ms) {
  long long deadline = MonotonicMs() + timeout_ms;
  while (!child_.Ended()) {
    // Unlike ChildProcess::Wait, this leaves the program running on timeout.
    if (MonotonicMs() >= deadline) return -1;
    usleep(10000);
  }
  return child_.exit_code();
}
