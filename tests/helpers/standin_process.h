// Runs the stand-in server (tools/standin.cpp) as a child process for a
// test and reads the port that it prints.
#ifndef TESTS_HELPERS_STANDIN_PROCESS_H
#define TESTS_HELPERS_STANDIN_PROCESS_H

#include <string>
#include <sys/types.h>
#include <vector>

class StandinProcess {
public:
  // Starts the stand-in program (a test's STANDIN_BIN) with "--port 0" and
  // the given options, and waits (a few seconds at most) for its "port N"
  // line.
  StandinProcess(const char* program, const std::vector<std::string>& options);
  // Ends the stand-in if it still runs.
  ~StandinProcess();
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  // The online-coach port; -1 when the stand-in did not start.
  int port() const { return port_; }
  // Waits up to timeout_ms for the stand-in to exit; its exit status, or
  // -1 when it still runs (or ended by a signal).
  int Wait(int timeout_ms);
  // What it wrote on standard output after the port line, up to its exit.
  std::string Output();

private:
  pid_t pid_;
  int out_fd_;
  int port_;
  bool exited_;
  int status_;
  std::string pending_;
};

#endif
