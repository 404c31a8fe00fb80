// Runs a program as a child process of a test: its standard output and
// standard error go to files, and the test waits for it with a time limit.
#ifndef TESTS_HELPERS_PROCESS_H
#define TESTS_HELPERS_PROCESS_H

#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
  // Starts args[0] with the arguments args[1...]; standard output goes to
  // out_path, standard error to err_path, standard input is /dev/null.
  // With core_dumps false the child may write no core file.
  ChildProcess(const std::vector<std::string>& args, const std::string& out_path,
               const std::string& err_path, bool core_dumps = true);
  // Kills and reaps a child that still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // True once the child has ended (checks without waiting).
  bool Ended();
  // Waits up to timeout_ms for the child to end; when it does not, kills
  // it and returns false.
  bool Wait(int timeout_ms);
  // The exit status, or -1 when the child did not exit normally.
  int exit_code() const { return exit_code_; }
  // The signal that ended the child, or 0.
  int term_signal() const { return term_signal_; }
  // When the child was started and when its end was seen (MonotonicMs).
  long long started_ms() const { return started_ms_; }
  long long ended_ms() const { return ended_ms_; }

private:
  void Reap(int status);

  pid_t pid_;
  bool ended_;
  int exit_code_;
  int term_signal_;
  long long started_ms_;
  long long ended_ms_;
};

// Milliseconds of the monotonic clock.
long long MonotonicMs();

// A path for a file of this test in the test directory: NAME-PID.
std::string TestFilePath(const std::string& name);

// The whole content of a file (empty when it cannot be read).
std::string ReadFile(const std::string& path);

// The lines of a file, without their line ends.
std::vector<std::string> ReadLines(const std::string& path);

// Waits up to timeout_ms until the file holds a complete line that begins
// with prefix; returns that line, or the empty string on timeout. Looks at
// the file every millisecond or so.
std::string WaitForLine(const std::string& path, const std::string& prefix, int timeout_ms);

#endif
