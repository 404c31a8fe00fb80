// The coach program with its live page against the stand-in, while the
// page is abused: 50 connections opened and held on the event stream, a
// client that never reads, a flood of garbage requests and a report asked
// for every half second. The coach's work never waits for the page: in
// synch mode every (think) is answered in time, and at 40 ms a sight every
// world state is said at the sight it is due; no command is refused. The
// client that never reads is dropped; past 16 requests at once the page
// answers 503; the page closes with the coach. A replay serves its report
// until a stop signal; a port in use costs the page, never the coaching.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "helpers/e2e_match.h"
#include "helpers/http_client.h"
#include "helpers/process.h"

namespace {

// The abuse of one match, from threads of the test, until Stop.
class PageAbuse {
public:
  // The report is asked for first; the 50 held streams come once it has
  // been answered, and from then on take every place (the report's
  // requests are then told 503, but for a place that the dropped client
  // frees).
  explicit PageAbuse(int port) : port_(port) {
    reports_ = std::thread([this] { AskReports(); });
    flood_ = std::thread([this] { Flood(); });
    NeverRead();
    held_ = std::thread([this] {
      for (int i = 0; i < 100 && !stop_ && reports_ok == 0; i++) usleep(10000);
      HoldStreams();
    });
  }
  ~PageAbuse() { Stop(); }

  void Stop() {
    stop_ = true;
    for (std::thread* t : {&held_, &flood_, &reports_})
      if (t->joinable()) t->join();
  }
  // Whether the server has closed its end of the connection of the client
  // that never reads. Its closing cannot reach the client while the
  // client's window is shut, so the kernel's table tells it: the server's
  // socket of that connection is no longer established (or gone).
  bool NonReaderDropped() const {
    sockaddr_in a = {};
    socklen_t n = sizeof a;
    if (getsockname(non_reader_, (sockaddr*)&a, &n) != 0) return false;
    char local[16], remote[16];
    snprintf(local, sizeof local, ":%04X", port_);
    snprintf(remote, sizeof remote, ":%04X", ntohs(a.sin_port));
    for (const std::string& line : ReadLines("/proc/net/tcp")) {
      char from[64], to[64];
      unsigned state;
      if (sscanf(line.c_str(), "%*d: %63s %63s %x", from, to, &state) != 3) continue;
      if (strstr(from, local) != nullptr && strstr(to, remote) != nullptr) return state != 1;
    }
    return true;
  }

  int streams_served = 0, streams_busy = 0, streams_other = 0;
  std::atomic<int> garbage_sent{0}, garbage_served{0}, reports_ok{0}, reports_other{0};

private:
  // 50 connections, each asking for the stream and reading all it gets.
  void HoldStreams() {
    const int kHeld = 50;
    std::vector<int> fds;
    std::vector<std::string> heads(kHeld);
    std::string request = "GET /events HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n\r\n";
    for (int i = 0; i < kHeld; i++) {
      int fd = ConnectTcp(port_);
      if (fd >= 0) send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      fds.push_back(fd);
    }
    while (!stop_) {
      std::vector<pollfd> polls;
      for (int fd : fds) polls.push_back({fd, POLLIN, 0});
      if (poll(polls.data(), polls.size(), 50) <= 0) continue;
      for (size_t i = 0; i < polls.size(); i++) {
        if (fds[i] < 0 || !(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char chunk[8192];
        ssize_t n = recv(fds[i], chunk, sizeof chunk, 0);
        if (n > 0 && heads[i].size() < 64) heads[i].append(chunk, (size_t)n);
        if (n <= 0) {
          close(fds[i]);
          fds[i] = -1;
        }
      }
    }
    for (size_t i = 0; i < fds.size(); i++) {
      if (fds[i] >= 0) close(fds[i]);
      int status = HttpStatus(heads[i]);
      streams_served += status == 200;
      streams_busy += status == 503;
      streams_other += status != 200 && status != 503;
    }
  }

  // A stream asked for by a client whose socket takes little and that
  // never reads a byte.
  void NeverRead() {
    non_reader_ = socket(AF_INET, SOCK_STREAM, 0);
    int small = 2048;
    setsockopt(non_reader_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port_);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(non_reader_, (sockaddr*)&a, sizeof a) != 0) return;
    std::string request = "GET /events HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n\r\n";
    send(non_reader_, request.data(), request.size(), MSG_NOSIGNAL);
  }

  // Requests that no page sends, one connection each.
  void Flood() {
    std::mt19937 random(7);
    std::string host = "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
    const std::vector<std::string> kinds = {
        "POST /state.json HTTP/1.1\r\n" + host + "Content-Length: 4\r\n\r\nabcd",
        "GET /../../etc/passwd HTTP/1.1\r\n" + host + "\r\n",
        "GET /" + std::string(30000, 'x') + " HTTP/1.1\r\n" + host + "\r\n",
        "GET / HTTP/1.1\r\n" + host + "X: " + std::string(30000, 'y') + "\r\n\r\n",
        "GET / HTTP/1.1\r\nHost: rebound.example\r\n\r\n",
        "",  // random bytes
    };
    while (!stop_) {
      std::string request = kinds[random() % kinds.size()];
      if (request.empty()) {
        request.resize(1 + random() % 3000);
        for (char& c : request) c = (char)(random() & 0xff);
      }
      std::string response = HttpExchange(port_, request, 2000);
      garbage_sent++;
      garbage_served += HttpStatus(response) == 200;
      // Hundreds a second, without taking a whole processor from the match.
      usleep(1000);
    }
  }

  // The match report so far, every half second: the session builds it.
  // Every request is answered, with the report or a 503.
  void AskReports() {
    while (!stop_) {
      std::string response = HttpRequest(port_, "GET", "/report.json", 5000);
      int status = HttpStatus(response);
      // No answer because the coach has ended with its match is no fault.
      int probe = status < 0 ? ConnectTcp(port_) : -1;
      if (status < 0 && probe < 0) break;
      if (probe >= 0) close(probe);
      reports_ok += status == 200 && HttpBody(response).size() > 1000;
      reports_other += status != 200 && status != 503;
      for (int i = 0; i < 10 && !stop_; i++) usleep(50000);
    }
  }

  int port_;
  int non_reader_ = -1;
  std::atomic<bool> stop_{false};
  std::thread held_, flood_, reports_;
};

// The lines of the coach's standard output without the page's address.
std::vector<std::string> SessionLinesBut(const E2eMatch& match, const std::string& address) {
  std::vector<std::string> lines;
  for (const std::string& line : SessionLines(match))
    if (line != "Live page: " + address) lines.push_back(line);
  return lines;
}

const std::vector<std::string> kSessionLines = {"Vantorella -> Starting Coach", "Vantorella -> Killing Coach"};

// Starts the match and the coach with its page, and waits for the page.
std::string StartWithPage(E2eMatch& match, const std::vector<std::string>& standin_options, int port) {
  if (!match.StartStandin(STANDIN_BIN, standin_options)) return "";
  if (!match.StartCoach(COACH_BIN, {"-version", "19", "-http_port", std::to_string(port)})) return "";
  std::string address = "http://127.0.0.1:" + std::to_string(port) + "/";
  return WaitForLine(match.coach_out_path, "Live page: ", 20000) == "Live page: " + address ? address : "";
}

void ExpectEveryCommandTaken(const std::vector<RecordLine>& record) {
  int says = 0;
  for (const RecordLine& line : record) {
    if (line.kind != "answer" || line.rest.compare(0, 6, "(init ") == 0) continue;
    EXPECT_EQ(line.rest.compare(0, 3, "(ok"), 0) << "cycle " << line.cycle << ": " << line.rest;
    says += line.rest == "(ok say)";
  }
  EXPECT_GT(says, 5);
}

void ExpectAbuseAnswered(PageAbuse& abuse) {
  printf("the page's abuse: %d streams served, %d told 503, %d garbage requests, %d reports\n", abuse.streams_served,
         abuse.streams_busy, abuse.garbage_sent.load(), abuse.reports_ok.load());
  EXPECT_EQ(abuse.streams_served + abuse.streams_busy, 50) << abuse.streams_other << " answered otherwise";
  EXPECT_LE(abuse.streams_served, 16);
  EXPECT_GE(abuse.streams_busy, 50 - 16);
  EXPECT_GT(abuse.garbage_sent.load(), 20);
  EXPECT_EQ(abuse.garbage_served.load(), 0);
  EXPECT_GE(abuse.reports_ok.load(), 1);
  EXPECT_EQ(abuse.reports_other.load(), 0);
}

// Synch mode: the stand-in waits for (done) after every sight, so the
// match runs as fast as the coach answers; every (think) of 6000 cycles is
// answered (done) while the page is abused.
TEST(E2eLive, SynchMatchUnderAbuseMissesNoThink) {
  int port = FreeTcpPort();
  E2eMatch match("e2e_live_synch");
  std::string address =
      StartWithPage(match, {"--synch", "--cycles", "6000", "--step", "10", "--summary"}, port);
  ASSERT_FALSE(address.empty()) << ReadFile(match.coach_err_path);
  PageAbuse abuse(port);
  ASSERT_TRUE(match.WaitBoth(240000));
  abuse.Stop();
  EXPECT_EQ(match.coach->exit_code(), 0) << ReadFile(match.coach_err_path);
  EXPECT_EQ(match.standin->exit_code(), 0) << ReadFile(match.standin_err_path);
  EXPECT_EQ(SessionLinesBut(match, address), kSessionLines);

  std::vector<RecordLine> record = ReadRecord(match.record_path);
  int thinks = 0, missed = 0;
  long long longest_us = 0;
  for (const RecordLine& line : record) {
    if (line.kind != "think" || line.words.size() != 2) continue;
    thinks++;
    missed += line.words[1] != "done";
    longest_us = std::max(longest_us, std::stoll(line.words[0]));
  }
  EXPECT_GE(thinks, 6000);
  EXPECT_EQ(missed, 0);
  printf("synch match under the page's abuse: %d thinks, longest wait for (done) %lld us\n", thinks, longest_us);
  RecordProperty("longest_wait_us", (int)longest_us);
  ExpectEveryCommandTaken(record);
  EXPECT_NE(ReadFile(match.standin_out_path).find("refused commands: 0\n"), std::string::npos);
  ExpectAbuseAnswered(abuse);
  // The page closed with the coach.
  EXPECT_LT(ConnectTcp(port), 0);
}

// 40 ms a sight: every world state is said at the very sight it is due
// (before the next one), every command is taken, and the client that
// never reads is dropped while the match goes on.
TEST(E2eLive, MatchUnderAbuseHandlesEverySight) {
  int port = FreeTcpPort();
  E2eMatch match("e2e_live_sights");
  std::string address = StartWithPage(match, {"--step", "40", "--record-sights", "--summary"}, port);
  ASSERT_FALSE(address.empty()) << ReadFile(match.coach_err_path);
  PageAbuse abuse(port);
  bool dropped = false;
  while (!dropped && !match.coach->Ended()) {
    usleep(200000);
    dropped = abuse.NonReaderDropped();
  }
  EXPECT_TRUE(dropped) << "the client that never reads was kept to the end";
  ASSERT_TRUE(match.WaitBoth(120000));
  abuse.Stop();
  EXPECT_EQ(match.coach->exit_code(), 0) << ReadFile(match.coach_err_path);
  EXPECT_EQ(match.standin->exit_code(), 0) << ReadFile(match.standin_err_path);
  EXPECT_EQ(SessionLinesBut(match, address), kSessionLines);

  std::vector<RecordLine> record = ReadRecord(match.record_path);
  Match m = ReadMatch(record);
  std::vector<int> said;
  for (const Command& c : m.commands)
    if (IsWorldState(c)) said.push_back(c.sight);
  EXPECT_EQ(said, SightsDueForWorldState(m.sights, 300));
  EXPECT_FALSE(said.empty());
  long long slowest_us = 0;
  for (const RecordLine& line : record)
    if (line.kind == "reaction" && !line.words.empty()) slowest_us = std::max(slowest_us, std::stoll(line.words[0]));
  printf("the slowest command after its sight: %lld us\n", slowest_us);
  ExpectEveryCommandTaken(record);
  EXPECT_NE(ReadFile(match.standin_out_path).find("refused commands: 0\n"), std::string::npos);
  ExpectAbuseAnswered(abuse);
  EXPECT_LT(ConnectTcp(port), 0);
}

// The port taken: one line says so, and the coach coaches the match.
TEST(E2eLive, PortInUseCostsThePageNotTheCoaching) {
  int taken = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  ASSERT_EQ(bind(taken, (sockaddr*)&a, sizeof a), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  ASSERT_EQ(getsockname(taken, (sockaddr*)&a, &n), 0);
  int port = ntohs(a.sin_port);
  E2eMatch match("e2e_live_port");
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, {"--step", "10", "--summary"}));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19", "-http_port", std::to_string(port)}));
  ASSERT_TRUE(match.WaitBoth(90000));
  close(taken);
  EXPECT_EQ(match.coach->exit_code(), 0);
  EXPECT_EQ(SessionLines(match), kSessionLines);
  std::string line = "COACH ERROR: The live page cannot be served at 127.0.0.1 port " + std::to_string(port) +
                     ": Address already in use; the coach goes on without it\n";
  std::string err = ReadFile(match.coach_err_path);
  EXPECT_NE(err.find(line), std::string::npos) << err;
  ExpectEveryCommandTaken(ReadRecord(match.record_path));
}

// A replay serves the game's end and its report at the same address until
// a stop signal, then ends with the replay's status.
TEST(E2eLive, ReplayServesItsReportUntilStopped) {
  int port = FreeTcpPort();
  std::string out = TestFilePath("live_replay.out"), err = TestFilePath("live_replay.err");
  ChildProcess coach({COACH_BIN, "-analyze_log", "on", "-log_fn", std::string(FIXTURES_DIR) + "/logs/v6.rcg",
                      "-output_directory", TestFilePath("live_replay_reports"), "-http_port", std::to_string(port)},
                     out, err);
  std::string address = "http://127.0.0.1:" + std::to_string(port) + "/";
  ASSERT_EQ(WaitForLine(out, "Live page: ", 20000), "Live page: " + address) << ReadFile(err);
  std::string state = HttpBody(HttpRequest(port, "GET", "/state.json"));
  EXPECT_NE(state.find("\"cycle\":300,\"play_mode\":\"time_over\",\"final\":true"), std::string::npos) << state;
  std::string report = HttpBody(HttpRequest(port, "GET", "/report.json"));
  EXPECT_NE(report.find("\"format\":\"game log version 6\""), std::string::npos) << report.substr(0, 400);
  EXPECT_EQ(HttpStatus(HttpRequest(port, "GET", "/report.html")), 200);
  EXPECT_EQ(HttpStatus(HttpRequest(port, "GET", "/")), 200);
  // Still there a while later.
  usleep(1500000);
  EXPECT_FALSE(coach.Ended());
  EXPECT_EQ(HttpStatus(HttpRequest(port, "GET", "/state.json")), 200);
  kill(coach.pid(), SIGINT);
  ASSERT_TRUE(coach.Wait(10000));
  EXPECT_EQ(coach.exit_code(), 0) << ReadFile(err);
  EXPECT_LT(ConnectTcp(port), 0);
  std::string reports = TestFilePath("live_replay_reports");
  std::remove((reports + "/v6.json").c_str());
  std::remove((reports + "/v6.html").c_str());
  rmdir(reports.c_str());
  std::remove(out.c_str());
  std::remove(err.c_str());
}

}  // namespace
