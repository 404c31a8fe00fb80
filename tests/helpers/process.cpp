/*
 * Starts a program in a child process with its output sent to files, and reads and polls files
 * from a test. ChildProcess forks and execs in its constructor. Ended polls without blocking, Wait
 * polls until a deadline, and both record the end through Reap. The destructor kills and reaps any
 * child not yet seen to end. WaitForLine rereads a growing file from where it left off until a
 * complete line with the wanted prefix shows up.
 */
#include "helpers/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

// For example, tv_sec 3 and tv_nsec 250000000 give 3250.
long long MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::string& out_path,
                           const std::string& err_path, bool core_dumps)
    : pid_(-1), ended_(false), exit_code_(-1), term_signal_(0), started_ms_(0), ended_ms_(0) {
  // Everything the child needs is made ready before the fork: between
  // fork and exec it only makes system calls.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The descriptors are opened with O_CLOEXEC, so exec closes these originals; the copies that
  // dup2 makes on 0, 1 and 2 lose that flag and survive exec.
  int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // On any failure pid_ stays -1, so started() is false and Ended and Wait do nothing; every
  // descriptor that did open is closed first.
  if (args.empty() || out < 0 || err < 0 || in < 0) {
    if (out >= 0) close(out);
    if (err >= 0) close(err);
    if (in >= 0) close(in);
    return;
  }
  started_ms_ = MonotonicMs();
  // When fork fails it returns -1, which also leaves started() false.
  pid_ = fork();
  if (pid_ == 0) {
    if (!core_dumps) {
      rlimit none = {0, 0};
      setrlimit(RLIMIT_CORE, &none);
    }
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // execv returns only on failure; the child then ends at once with status 127 through _exit,
    // which runs none of the parent's exit handlers.
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent keeps no copy of the child's descriptors.
  close(out);
  close(err);
  close(in);
}

ChildProcess::~ChildProcess() {
  // Killing and then reaping leaves no zombie behind when a test drops the object early.
  if (started() && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// exit_code_ keeps -1 when the child was ended by a signal, and term_signal_ keeps 0 when it
// exited.
void ChildProcess::Reap(int status) {
  ended_ = true;
  ended_ms_ = MonotonicMs();
  if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) term_signal_ = WTERMSIG(status);
}

bool ChildProcess::Ended() {
  // Once reaped, the pid is never waited on again; before a start this returns false.
  if (!started() || ended_) return ended_;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) Reap(status);
  return ended_;
}

bool ChildProcess::Wait(int timeout_ms) {
  if (!started()) return false;
  long long deadline = MonotonicMs() + timeout_ms;
  while (!Ended()) {
    // On timeout the child is killed and reaped with a blocking wait, so term_signal() then
    // reports SIGKILL and the destructor has nothing left to kill.
    if (MonotonicMs() >= deadline) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
      Reap(status);
      return false;
    }
    // The child's end is seen at most about a millisecond late.
    usleep(1000);
  }
  return true;
}

std::string TestFilePath(const std::string& name) {
  // The process id in the name keeps test programs that run at the same time from sharing files.
  return std::string(TEST_TMPDIR) + "/" + name + "-" + std::to_string(getpid());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string WaitForLine(const std::string& path, const std::string& prefix, int timeout_ms) {
  long long deadline = MonotonicMs() + timeout_ms;
  std::string pending;  // the start of a line not yet complete
  // offset survives between polls, so each pass reads only bytes written since the previous one.
  off_t offset = 0;
  for (;;) {
    // The file is opened anew on every pass, so it need not exist yet when the wait begins.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      char buffer[4096];
      ssize_t n;
      while ((n = pread(fd, buffer, sizeof buffer, offset)) > 0) {
        offset += n;
        pending.append(buffer, (size_t)n);
        size_t end;
        // Only lines that end in '\n' are checked; a partial line waits in pending for the rest of
        // its bytes.
        while ((end = pending.find('\n')) != std::string::npos) {
          std::string line = pending.substr(0, end);
          pending.erase(0, end + 1);
          // An empty prefix matches the first complete line.
          if (line.compare(0, prefix.size(), prefix) == 0) {
            close(fd);
            return line;
          }
        }
      }
      close(fd);
    }
    // The deadline is checked only after a full read pass, so even a timeout of 0 reads the file
    // once.
    if (MonotonicMs() >= deadline) return "";
    usleep(1000);
  }
}
