// The live page's server in this process, on a board that the test hands
// snapshots and reports to as the session does: what it serves and what
// it refuses, 16 requests at once and a 503 beyond, the stream's pace and
// size, the report asked for and built, the port in use, and no thread
// left once it stops. Real sockets on 127.0.0.1.
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <simdjson.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "helpers/http_client.h"
#include "helpers/memory_fixture.h"
#include "helpers/process.h"
#include "live/server.h"

namespace {

int Threads() {
  int count = 0;
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return -1;
  while (dirent* e = readdir(dir)) count += e->d_name[0] != '.';
  closedir(dir);
  return count;
}

const ReportSource kSource = {"", "live session"};

// A coach with a few players on the field, the page's board and its server.
class LiveServerTest : public testing::Test {
protected:
  void SetUp() override {
    coach = BuildMemory({"-team_name", "Vantorella"});
    ASSERT_NE(coach, nullptr);
    coach->BeginNewCycle(42);
    coach->SetPlayerInfo("Vantorella", 9, Vector(10, -5), Vector(0, 0), 30, 0);
    coach->SetPlayerInfo("Rivals", 4, Vector(-3, 7), Vector(0, 0), -150, 0);
    board = NewLiveBoard();
    ASSERT_NE(board, nullptr);
    PublishLiveSnapshot(board, *coach, false);
    threads_before = Threads();
    port = FreeTcpPort();
    FILE* out = tmpfile();
    server = StartLiveServer("127.0.0.1", port, board, out);
    ASSERT_NE(server, nullptr);
    rewind(out);
    char line[200] = "";
    EXPECT_NE(fgets(line, sizeof line, out), nullptr);
    EXPECT_EQ(std::string(line), "Live page: http://127.0.0.1:" + std::to_string(port) + "/\n");
    fclose(out);
  }
  void TearDown() override {
    StopSession();
    StopLiveServer(server);
    EXPECT_EQ(Threads(), threads_before) << "a thread of the server outlived it";
    DeleteLiveBoard(board);
  }
  // The session's side in a thread of its own: a sight every ms (the
  // clock moving on), and the report when the page asks for it.
  void StartSession() {
    session = std::thread([this] {
      int time = 100;
      while (!stop_session) {
        coach->BeginNewCycle(time++);
        coach->SetPlayerInfo("Vantorella", 9, Vector(time * 0.01f, -5), Vector(0, 0), 30, 0);
        PublishLiveSnapshot(board, *coach, false);
        PublishWantedReport(board, *coach, kSource);
        usleep(1000);
      }
    });
  }
  void StopSession() {
    stop_session = true;
    if (session.joinable()) session.join();
  }

  Memory* coach = nullptr;
  LiveBoard* board = nullptr;
  LiveServer* server = nullptr;
  int port = -1;
  int threads_before = 0;
  std::thread session;
  std::atomic<bool> stop_session{false};
};

std::string Get(int port, const std::string& path) { return HttpRequest(port, "GET", path); }

TEST_F(LiveServerTest, ServesThePageTheStateAndTheReport) {
  StartSession();
  std::string page = Get(port, "/");
  EXPECT_EQ(HttpStatus(page), 200);
  EXPECT_EQ(HttpHeader(page, "Content-Type"), "text/html; charset=utf-8");
  // The inline script and style run by the response's nonce; nothing else
  // may load, and the page asks only its own server.
  std::string policy = HttpHeader(page, "Content-Security-Policy");
  size_t at = policy.find("script-src 'nonce-");
  ASSERT_NE(at, std::string::npos) << policy;
  std::string nonce = policy.substr(at + 18, 32);
  EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
  EXPECT_NE(policy.find("connect-src 'self'"), std::string::npos);
  std::string body = HttpBody(page);
  EXPECT_NE(body.find("<script nonce=\"" + nonce + "\">"), std::string::npos);
  EXPECT_NE(body.find("<style nonce=\"" + nonce + "\">"), std::string::npos);
  EXPECT_EQ(body.find("{{nonce}}"), std::string::npos);
  for (const char* outside : {"src=", "<link", "@import", "url("}) EXPECT_EQ(body.find(outside), std::string::npos) << outside;
  // A new nonce for each response.
  EXPECT_EQ(HttpHeader(Get(port, "/"), "Content-Security-Policy").find(nonce), std::string::npos);

  std::string state = Get(port, "/state.json");
  EXPECT_EQ(HttpStatus(state), 200);
  EXPECT_EQ(HttpHeader(state, "Content-Type"), "application/json");
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  ASSERT_EQ(parser.parse(HttpBody(state)).get(root), simdjson::SUCCESS) << HttpBody(state);
  int64_t cycle;
  EXPECT_EQ(root["cycle"].get(cycle), simdjson::SUCCESS);
  // No play yet: no formation.
  EXPECT_TRUE(root.at_pointer("/teams/0/formation").is_null());

  for (const char* path : {"/report.json", "/report.html"}) {
    std::string report = Get(port, path);
    EXPECT_EQ(HttpStatus(report), 200) << path;
    EXPECT_GT(HttpBody(report).size(), 1000u) << path;
  }
  simdjson::dom::element report;
  std::string json = HttpBody(Get(port, "/report.json"));
  ASSERT_EQ(parser.parse(json).get(report), simdjson::SUCCESS);
  std::string_view format;
  EXPECT_EQ(report.at_pointer("/source/format").get(format), simdjson::SUCCESS);
  EXPECT_EQ(format, "live session");
  EXPECT_NE(HttpHeader(Get(port, "/report.html"), "Content-Security-Policy").find("default-src 'none'"),
            std::string::npos);

  // Every response: not cached, not sniffed.
  for (const char* path : {"/", "/state.json", "/report.json", "/nowhere"}) {
    std::string r = Get(port, path);
    EXPECT_EQ(HttpHeader(r, "Cache-Control"), "no-store") << path;
    EXPECT_EQ(HttpHeader(r, "X-Content-Type-Options"), "nosniff") << path;
  }
  // HEAD: the headers alone.
  std::string head = HttpRequest(port, "HEAD", "/state.json");
  EXPECT_EQ(HttpStatus(head), 200);
  EXPECT_EQ(HttpBody(head), "");
  EXPECT_EQ(HttpStatus(HttpRequest(port, "HEAD", "/events")), 200);
}

// The report is built by the session, only when asked, at most once a
// second; until the session has built one a request waits for it.
TEST_F(LiveServerTest, TheReportIsBuiltWhenAskedAndAtMostOnceASecond) {
  EXPECT_FALSE(board->report_wanted);
  StartSession();
  usleep(300000);
  EXPECT_EQ(board->reports_published, 0u) << "built though nobody asked";
  EXPECT_EQ(HttpStatus(Get(port, "/report.json")), 200);
  EXPECT_EQ(board->reports_published, 1u);
  // Asked again and again within the second: the same report.
  for (int i = 0; i < 5; i++) EXPECT_EQ(HttpStatus(Get(port, "/report.html")), 200);
  EXPECT_EQ(board->reports_published, 1u);
  usleep(1100000);
  EXPECT_EQ(HttpStatus(Get(port, "/report.json")), 200);
  EXPECT_EQ(board->reports_published, 2u);
}

struct Refused {
  const char* name;
  std::string request;  // with PORT for the server's port
  int status;           // -1: closed without an answer
};

std::string WithPort(std::string text, int port) {
  for (size_t at = text.find("PORT"); at != std::string::npos; at = text.find("PORT"))
    text.replace(at, 4, std::to_string(port));
  return text;
}

const std::string kHost = "Host: 127.0.0.1:PORT\r\n";
// The start of a TLS handshake, zero bytes in it, then words.
const char kGarbage[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 garbage\r\n\r\n";

// GET and HEAD only; the five paths and nothing else, never a file; a Host
// that names the server; the request line and headers bounded.
TEST_F(LiveServerTest, RefusesEverythingElse) {
  std::string long_path = "/" + std::string(20000, 'a');
  std::string long_header = "X-Long: " + std::string(20000, 'b') + "\r\n";
  const std::vector<Refused> cases = {
      {"post", "POST / HTTP/1.1\r\n" + kHost + "Content-Length: 5\r\n\r\nhello", 405},
      {"put", "PUT /state.json HTTP/1.1\r\n" + kHost + "Content-Length: 0\r\n\r\n", 405},
      {"delete", "DELETE /state.json HTTP/1.1\r\n" + kHost + "\r\n", 405},
      {"options", "OPTIONS / HTTP/1.1\r\n" + kHost + "\r\n", 405},
      {"trace", "TRACE / HTTP/1.1\r\n" + kHost + "\r\n", 405},
      {"patch", "PATCH / HTTP/1.1\r\n" + kHost + "\r\n", 405},
      {"made-up method", "BREW / HTTP/1.1\r\n" + kHost + "\r\n", 405},
      {"dot-dot", "GET /../../../../etc/passwd HTTP/1.1\r\n" + kHost + "\r\n", 404},
      {"escaped dot-dot", "GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n" + kHost + "\r\n", 404},
      {"dot-dot after a path", "GET /state.json/../ HTTP/1.1\r\n" + kHost + "\r\n", 404},
      {"double slash", "GET //etc/passwd HTTP/1.1\r\n" + kHost + "\r\n", 404},
      {"a source file", "GET /live/page.html HTTP/1.1\r\n" + kHost + "\r\n", 404},
      {"index", "GET /index.html HTTP/1.1\r\n" + kHost + "\r\n", 404},
      {"other case", "GET /STATE.JSON HTTP/1.1\r\n" + kHost + "\r\n", 404},
      {"encoded zero", "GET /state.json%00.html HTTP/1.1\r\n" + kHost + "\r\n", 404},
      {"absolute form", "GET http://example.com/etc/passwd HTTP/1.1\r\n" + kHost + "\r\n", 404},
      {"another host", "GET / HTTP/1.1\r\nHost: attacker.example:PORT\r\n\r\n", 403},
      {"another port", "GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", 403},
      {"long request line", "GET " + long_path + " HTTP/1.1\r\n" + kHost + "\r\n", 414},
      {"long header", "GET / HTTP/1.1\r\n" + kHost + long_header + "\r\n", 431},
      {"HTTP/1.1 without Host", "GET / HTTP/1.1\r\n\r\n", 400},
      // libmicrohttpd closes the connection without a word.
      {"blank in the path", "GET /state.json x HTTP/1.1\r\n" + kHost + "\r\n", -1},
      {"garbage", std::string(kGarbage, sizeof kGarbage - 1), 400},
  };
  for (const Refused& c : cases) {
    std::string response = HttpExchange(port, WithPort(c.request, port));
    EXPECT_EQ(HttpStatus(response), c.status) << c.name << ": " << response.substr(0, 200);
    if (c.status == 405) {
      EXPECT_EQ(HttpHeader(response, "Allow"), "GET, HEAD") << c.name;
    }
  }
  // The names of this server are fine, and so is HTTP/1.0 without a Host.
  for (const char* host : {"127.0.0.1:PORT", "localhost:PORT", "LocalHost:PORT"})
    EXPECT_EQ(HttpStatus(HttpExchange(port, WithPort("GET /state.json HTTP/1.1\r\nHost: " + std::string(host) +
                                                         "\r\nConnection: close\r\n\r\n",
                                                     port))),
              200)
        << host;
  EXPECT_EQ(HttpStatus(HttpExchange(port, "GET /state.json HTTP/1.0\r\n\r\n")), 200);
  // The server still serves after all of it.
  EXPECT_EQ(HttpStatus(Get(port, "/state.json")), 200);
}

// An event stream read over HTTP/1.0 (no chunks): the raw text.
struct Stream {
  int fd = -1;
  std::string text;
  explicit Stream(int port) {
    fd = ConnectTcp(port);
    std::string request = "GET /events HTTP/1.0\r\n\r\n";
    if (fd >= 0) send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  }
  ~Stream() {
    if (fd >= 0) close(fd);
  }
  // Reads for ms; false when the server closed the stream.
  bool Read(int ms) {
    long long until = MonotonicMs() + ms;
    while (MonotonicMs() < until) {
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, (int)std::max(1LL, until - MonotonicMs())) <= 0) continue;
      char chunk[8192];
      ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      text.append(chunk, (size_t)n);
    }
    return true;
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    size_t at = text.find("\r\n\r\n");
    if (at == std::string::npos) return events;
    for (at += 4; at < text.size();) {
      size_t end = text.find("\n\n", at);
      if (end == std::string::npos) break;
      std::string block = text.substr(at, end - at);
      if (block.compare(0, 6, "data: ") == 0) events.push_back(block.substr(6));
      at = end + 2;
    }
    return events;
  }
};

// A snapshot every millisecond; each client gets at most ten a second,
// each of them whole JSON, at most 2 KB on the stream.
TEST_F(LiveServerTest, StreamsTenSnapshotsASecondAtMost) {
  StartSession();
  Stream stream(port);
  ASSERT_GE(stream.fd, 0);
  long long started = MonotonicMs();
  EXPECT_TRUE(stream.Read(2000));
  long long took = MonotonicMs() - started;
  EXPECT_EQ(HttpStatus(stream.text), 200);
  EXPECT_EQ(HttpHeader(stream.text, "Content-Type"), "text/event-stream");
  std::vector<std::string> events = stream.Events();
  EXPECT_GE(events.size(), 5u);
  EXPECT_LE((long long)events.size(), took / 100 + 2);
  simdjson::dom::parser parser;
  int64_t last = -1;
  for (const std::string& e : events) {
    EXPECT_LE(e.size() + 8, 2048u);
    simdjson::dom::element root;
    ASSERT_EQ(parser.parse(e).get(root), simdjson::SUCCESS) << e;
    int64_t cycle;
    ASSERT_EQ(root["cycle"].get(cycle), simdjson::SUCCESS);
    EXPECT_GT(cycle, last);
    last = cycle;
  }
}

// 16 requests at once; the 17th is told to come back later, and once one
// of the 16 has gone the next is served.
TEST_F(LiveServerTest, SixteenClientsAtOnceAndA503Beyond) {
  std::vector<std::unique_ptr<Stream>> streams;
  for (int i = 0; i < LIVE_CLIENTS; i++) {
    streams.emplace_back(new Stream(port));
    EXPECT_TRUE(streams.back()->Read(50));
  }
  for (auto& s : streams) {
    s->Read(100);
    EXPECT_EQ(HttpStatus(s->text), 200);
  }
  std::string busy = Get(port, "/state.json");
  EXPECT_EQ(HttpStatus(busy), 503);
  EXPECT_EQ(HttpHeader(busy, "Retry-After"), "2");
  EXPECT_EQ(HttpStatus(Get(port, "/")), 503);
  // The server finds a stream closed at its next write: a snapshot, or
  // the comment it writes every two seconds when nothing is new.
  streams.pop_back();
  int status = -1;
  for (int attempt = 0; attempt < 60 && status != 200; attempt++) {
    usleep(100000);
    status = HttpStatus(Get(port, "/state.json"));
  }
  EXPECT_EQ(status, 200);
}

// Stopping ends every stream and every waiting request at once.
TEST_F(LiveServerTest, StopEndsEveryConnection) {
  Stream stream(port);
  EXPECT_TRUE(stream.Read(300));
  // A report asked for that no session builds: the request waits.
  int waiting = ConnectTcp(port);
  std::string request = WithPort("GET /report.json HTTP/1.1\r\n" + kHost + "\r\n", port);
  send(waiting, request.data(), request.size(), MSG_NOSIGNAL);
  usleep(200000);
  long long started = MonotonicMs();
  StopLiveServer(server);
  server = nullptr;
  EXPECT_LT(MonotonicMs() - started, 2000);
  EXPECT_FALSE(stream.Read(2000)) << "the stream was not closed";
  char byte;
  pollfd p = {waiting, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_LE(recv(waiting, &byte, 1, 0), 1);
  close(waiting);
  EXPECT_LT(ConnectTcp(port), 0) << "still listening";
}

// A port in use: one line that says so, and no server.
TEST(LiveServerPort, InUseIsOneLine) {
  int taken = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  ASSERT_EQ(bind(taken, (sockaddr*)&a, sizeof a), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  ASSERT_EQ(getsockname(taken, (sockaddr*)&a, &n), 0);
  int port = ntohs(a.sin_port);
  LiveBoard* board = NewLiveBoard();
  ASSERT_NE(board, nullptr);
  int threads = Threads();
  testing::internal::CaptureStderr();
  LiveServer* server = StartLiveServer("127.0.0.1", port, board, stdout);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(server, nullptr);
  EXPECT_EQ(err, "COACH ERROR: The live page cannot be served at 127.0.0.1 port " + std::to_string(port) +
                     ": Address already in use; the coach goes on without it\n");
  EXPECT_EQ(Threads(), threads);
  testing::internal::CaptureStderr();
  EXPECT_EQ(StartLiveServer("no.such.host.invalid", 8080, board, stdout), nullptr);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.compare(0, 68, "COACH ERROR: The live page cannot be served at no.such.host.invalid "), 0) << err;
  close(taken);
  DeleteLiveBoard(board);
}

}  // namespace
