// Runs the stand-in server (tools/standin.cpp) as a child process for a
// test and reads the port that it prints.
#ifndef TESTS_HELPERS_STANDIN_PROCESS_H
#define TESTS_HELPERS_STANDIN_PROCESS_H

#include <string>
#include <vector>

#include "helpers/process.h"

class StandinProcess {
public:
  // Starts the stand-in program (a test's STANDIN_BIN) with "--port 0" and
  // the given options, and waits (a few seconds at most) for its "port N"
  // line. The stand-in is ended when the object goes.
  StandinProcess(const char* program, const std::vector<std::string>& options);
  ~StandinProcess();
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  // The online-coach port; -1 when the stand-in did not start.
  int port() const { return port_; }
  // Waits up to timeout_ms for the stand-in to exit, leaving it running
  // when it does not; its exit status, or -1 when it still runs (or ended
  // by a signal).
  int Wait(int timeout_ms);

private:
  static std::vector<std::string> Arguments(const char* program, const std::vector<std::string>& options);

  std::string out_path_;
  ChildProcess child_;
  int port_;
};

#endif
