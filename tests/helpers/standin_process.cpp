#include "helpers/standin_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {
long long MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}
}  // namespace

StandinProcess::StandinProcess(const char* program, const std::vector<std::string>& options)
    : pid_(-1), out_fd_(-1), port_(-1), exited_(false), status_(-1) {
  std::vector<std::string> args = {program, "--port", "0"};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  out_fd_ = fds[0];
  if (pid_ < 0) return;
  // Read up to the end of the first line.
  long long deadline = MonotonicMs() + 5000;
  while (pending_.find('\n') == std::string::npos) {
    long long left = deadline - MonotonicMs();
    if (left <= 0) return;
    pollfd p = {out_fd_, POLLIN, 0};
    if (poll(&p, 1, (int)left) <= 0) return;
    char buf[256];
    ssize_t n = read(out_fd_, buf, sizeof buf);
    if (n <= 0) return;
    pending_.append(buf, (size_t)n);
  }
  size_t eol = pending_.find('\n');
  if (pending_.compare(0, 5, "port ") == 0) port_ = std::atoi(pending_.c_str() + 5);
  pending_.erase(0, eol + 1);
}

StandinProcess::~StandinProcess() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0) close(out_fd_);
}

int StandinProcess::Wait(int timeout_ms) {
  if (pid_ <= 0) return -1;
  long long deadline = MonotonicMs() + timeout_ms;
  while (!exited_) {
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      break;
    }
    if (MonotonicMs() >= deadline) return -1;
    usleep(10000);
  }
  return status_;
}

std::string StandinProcess::Output() {
  if (out_fd_ < 0) return pending_;
  if (exited_) {
    char buf[4096];
    ssize_t n;
    while ((n = read(out_fd_, buf, sizeof buf)) > 0) pending_.append(buf, (size_t)n);
  }
  return pending_;
}
