// The coach program's session from the outside: the real coach against the
// stand-in server (or a plain socket of the test) over UDP on loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/e2e_match.h"
#include "helpers/process.h"
#include "utils/utils.h"

namespace {

const std::vector<std::string> kSessionLines = {"Vantorella -> Starting Coach",
                                                "Vantorella -> Killing Coach"};

// A UDP socket of the test, bound to an address and port (0: any port).
class TestSocket {
public:
  TestSocket(const char* address, int port) {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = Address(address, port);
    bound_ = fd_ >= 0 && bind(fd_, (sockaddr*)&local, sizeof local) == 0;
    socklen_t length = sizeof local;
    if (bound_ && getsockname(fd_, (sockaddr*)&local, &length) == 0) port_ = ntohs(local.sin_port);
  }
  ~TestSocket() {
    if (fd_ >= 0) close(fd_);
  }
  TestSocket(const TestSocket&) = delete;
  TestSocket& operator=(const TestSocket&) = delete;

  bool bound() const { return bound_; }
  int port() const { return port_; }

  // The next datagram, byte for byte; false when none comes in time.
  bool Receive(std::string* bytes, int timeout_ms) {
    pollfd waiting = {fd_, POLLIN, 0};
    if (poll(&waiting, 1, timeout_ms) != 1) return false;
    char buffer[4096];
    sockaddr_in from = {};
    socklen_t length = sizeof from;
    ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, (sockaddr*)&from, &length);
    if (n < 0) return false;
    last_port_ = ntohs(from.sin_port);
    bytes->assign(buffer, (size_t)n);
    return true;
  }

  // The port that the last datagram came from.
  int last_port() const { return last_port_; }

  // Answers the last datagram's sender from another socket, as the server
  // answers the init request from the session's fresh port.
  bool ReplyFrom(TestSocket& other, const std::string& text) {
    return other.SendText("127.0.0.1", last_port_, text);
  }

  // Sends the text and a zero byte, as the server does.
  bool SendText(const char* address, int port, const std::string& text) {
    sockaddr_in to = Address(address, port);
    return sendto(fd_, text.c_str(), text.size() + 1, 0, (sockaddr*)&to, sizeof to) ==
           (ssize_t)(text.size() + 1);
  }

private:
  static sockaddr_in Address(const char* address, int port) {
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    inet_aton(address, &a.sin_addr);
    return a;
  }

  int fd_;
  bool bound_ = false;
  int port_ = -1;
  int last_port_ = -1;
};

std::vector<Received> ReceivedLines(const std::vector<RecordLine>& record) {
  std::vector<Received> received;
  for (const RecordLine& line : record) {
    Received r;
    if (ParseReceived(line, &r)) received.push_back(r);
  }
  return received;
}

// Expects the file to hold these lines in this order, other lines between.
void ExpectLinesInOrder(const std::string& path, const std::vector<std::string>& pieces) {
  std::vector<std::string> lines = ReadLines(path);
  size_t next = 0;
  for (const std::string& line : lines)
    if (next < pieces.size() && line == pieces[next]) next++;
  EXPECT_EQ(next, pieces.size()) << "missing or out of order: "
                                 << (next < pieces.size() ? pieces[next] : "") << "\nin:\n"
                                 << ReadFile(path);
}

bool HasLineBeginning(const std::string& path, const std::string& prefix) {
  for (const std::string& line : ReadLines(path))
    if (line.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

// A short match: a few sights before the kick-off, twenty cycles, and the
// stand-in falls silent after five sights at time over.
const std::vector<std::string> kShortMatch = {"--cycles", "20", "--pre-kickoff", "5",
                                              "--end-sights", "5", "--step", "20"};

}  // namespace

// With the default options the coach introduces itself in protocol 4.06,
// turns its eye on, and reads the older protocol's sights right: the world
// states that it says decode to where the players are.
TEST(E2eSession, DefaultInitRequestThenEyeOnThenAMatchInTheOlderProtocol) {
  E2eMatch match("e2e_older");
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, {"--step", "20", "--summary"}));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {}));
  ASSERT_TRUE(match.WaitBoth(60000));
  EXPECT_EQ(match.coach->exit_code(), 0);
  EXPECT_EQ(SessionLines(match), kSessionLines);
  EXPECT_EQ(match.standin->exit_code(), 0) << ReadFile(match.standin_err_path);

  std::vector<RecordLine> record = ReadRecord(match.record_path);
  std::vector<Received> received = ReceivedLines(record);
  ASSERT_GE(received.size(), 2u);
  // The request's bytes: the text and one zero byte, at the online-coach port.
  EXPECT_EQ(received[0].at, "init");
  EXPECT_EQ(received[0].text, "(init Vantorella (version 4.06))");
  EXPECT_EQ(received[0].length, 33);
  EXPECT_TRUE(received[0].zero);
  EXPECT_EQ(received[1].text, "(eye on)");
  EXPECT_EQ(received[1].length, 9);
  EXPECT_TRUE(received[1].zero);
  for (size_t i = 1; i < received.size(); i++) {
    EXPECT_EQ(received[i].at, "game") << received[i].text;
    EXPECT_EQ(received[i].from, received[0].from) << received[i].text;
  }
  int world_states = 0;
  for (const Received& r : received)
    if (r.text.compare(0, 21, "(say (freeform \" (ws ") == 0) world_states++;
  EXPECT_GE(world_states, 1);
  ExpectWorldStatesDecodeToTruePositions(record, false);
}

// The session ends on the seventh timer tick of 500 ms without a datagram:
// more than 3 s and at most 3.5 s after the server's last one. The test
// marks the coach's end in the stand-in's record (the stand-in lingers
// after falling silent), so both times come from one clock; a loaded
// machine can only make the measured silence longer, except by the
// moments between the stand-in's last sight and its "end" line (the
// slack). The coach's timer starts with its (eye on), and so do the
// stand-in's sights, 20 ms apart: with 63 sights the last one comes about
// 240 ms after a tick of the coach, so that one tick more or less than
// seven shows clearly.
TEST(E2eSession, EndsThreeToThreeAndAHalfSecondsAfterTheServerFallsSilent) {
  const long long kSlackMs = 20;
  E2eMatch match("e2e_silence");
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, {"--cycles", "20", "--pre-kickoff", "5", "--end-sights",
                                               "17", "--step", "20", "--linger", "9000"}));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "8"}));
  ASSERT_NE(WaitForLine(match.record_path, "end ", 30000), "");
  ASSERT_NE(WaitForLine(match.coach_out_path, "Vantorella -> Killing Coach", 10000), "");
  TestSocket marker("127.0.0.1", 0);
  const std::string kMarker = "(the coach has ended its session)";
  ASSERT_TRUE(marker.SendText("127.0.0.1", match.port, kMarker));
  ASSERT_TRUE(match.coach->Wait(10000));
  EXPECT_EQ(match.coach->exit_code(), 0);
  EXPECT_EQ(SessionLines(match), kSessionLines);

  long long end_ms = -1, marker_ms = -1;
  for (long long waited = 0; marker_ms < 0 && waited < 5000; waited += 10) {
    usleep(10000);
    for (const RecordLine& line : ReadRecord(match.record_path)) {
      Received r;
      if (line.kind == "end") end_ms = line.ms;
      if (ParseReceived(line, &r) && r.text == kMarker) marker_ms = line.ms;
    }
  }
  ASSERT_GE(end_ms, 0);
  ASSERT_GE(marker_ms, 0);
  long long silence = marker_ms - end_ms;
  EXPECT_GE(silence, 3000 - kSlackMs);
  EXPECT_LE(silence, 3500 + 1500);  // a loaded machine adds to the measure
}

// A server that never answers: 41 receives 100 ms apart, then one line
// that names the host and port tried and what to check, no session lines,
// and exit status 4. The request went out, and nothing after it.
TEST(E2eSession, ServerThatNeverAnswers) {
  TestSocket server("127.0.0.1", 0);
  ASSERT_TRUE(server.bound());
  E2eMatch match("e2e_no_answer");
  match.port = server.port();
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {}));
  std::string request;
  ASSERT_TRUE(server.Receive(&request, 10000));
  EXPECT_EQ(request, std::string("(init Vantorella (version 4.06))") + '\0');
  ASSERT_TRUE(match.coach->Wait(30000));
  long long waited = match.coach->ended_ms() - match.coach->started_ms();
  EXPECT_GE(waited, 4000);
  EXPECT_LE(waited, 4000 + 3000);
  EXPECT_EQ(match.coach->exit_code(), ES_NoAnswer);
  EXPECT_EQ(ReadFile(match.coach_out_path), "");
  EXPECT_EQ(ReadLines(match.coach_err_path),
            std::vector<std::string>({"COACH: (init Vantorella (version 4.06))",
                                      "COACH ERROR: No answer from 127.0.0.1 port " + std::to_string(server.port()) +
                                          " within 4 s: check that the server runs there and that " +
                                          std::to_string(server.port()) +
                                          " is its online coach port (server::olcoach_port, 6002 by default)"}));
  EXPECT_FALSE(server.Receive(&request, 0));
}

// A datagram cut short is no answer: "(e" refuses nothing. The test plays
// the server: the init reply from a fresh port, then "(e" while the
// coach's (eye on) waits for its answer, then the whole answer, then
// silence (the session ends about 3 s later).
TEST(E2eSession, CutDatagramIsNoRefusal) {
  TestSocket server("127.0.0.1", 0), session("127.0.0.1", 0);
  ASSERT_TRUE(server.bound() && session.bound());
  E2eMatch match("e2e_cut_answer");
  match.port = server.port();
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19"}));
  std::string request;
  ASSERT_TRUE(server.Receive(&request, 10000));
  ASSERT_TRUE(server.ReplyFrom(session, "(init l ok)"));
  std::string eye;
  ASSERT_TRUE(session.Receive(&eye, 10000));
  EXPECT_EQ(eye, std::string("(eye on)") + '\0');
  int coach_port = server.last_port();
  ASSERT_TRUE(session.SendText("127.0.0.1", coach_port, "(e"));
  ASSERT_TRUE(session.SendText("127.0.0.1", coach_port, "(ok eye on)"));
  ASSERT_TRUE(match.coach->Wait(20000));
  EXPECT_EQ(match.coach->exit_code(), 0);
  std::string err = ReadFile(match.coach_err_path);
  EXPECT_EQ(err.find("COACH ERROR: Server "), std::string::npos) << err;
  EXPECT_NE(err.find("COACH ERROR: Sent an illegal message \"(e\""), std::string::npos) << err;
}

// A server that refuses the request: the reply is quoted with what today's
// server wants, the session does not start, the coach sends nothing more
// and ends with status 3.
TEST(E2eSession, ReplyThatBeginsWithErrorIsRefused) {
  E2eMatch match("e2e_refused");
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, {"--refuse-old", "--init-timeout", "2"}));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {}));
  ASSERT_TRUE(match.WaitBoth(30000));
  EXPECT_EQ(match.coach->exit_code(), ES_Refused);
  EXPECT_EQ(ReadFile(match.coach_out_path), "");
  ExpectLinesInOrder(match.coach_err_path,
                     {"COACH ERROR: Didn't get an init message: '(error illegal_client_version)' (today's server "
                      "wants -version 7 or later)"});
  // One line for the refusal.
  EXPECT_FALSE(HasLineBeginning(match.coach_err_path, "COACH ERROR: Could not parse"));
  EXPECT_EQ(match.standin->exit_code(), 1);  // no coach connected
  std::vector<RecordLine> record = ReadRecord(match.record_path);
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[0].kind, "recv");
  EXPECT_EQ(record[1].kind, "answer");
  EXPECT_EQ(record[1].rest, "(error illegal_client_version)");
}

// The players' or the trainer's port given as the online coach's: the
// one line says where the online coach's port is, and the exit status is
// 3. Today's server takes the request at its players' port for a player's
// and answers from that player's own port: the coach leaves the player's
// place with (bye), and sends nothing else. The trainer's port of a server
// out of coach mode refuses, and gets nothing more.
TEST(E2eSession, PlayersOrTrainersPortIsToldAndLeft) {
  const struct {
    const char* answer;
    bool from_own_port;  // answered from a port of its own, as a player's
    const char* line;
  } cases[] = {
      {"(init l 2 before_kick_off)", true,
       "COACH ERROR: Didn't get an init message: '(init l 2 before_kick_off)' (the coach joined the game as a "
       "player and leaves it; this is the server's port for players (server::port, 6000 by default); the online "
       "coach's port is server::olcoach_port, 6002 by default)"},
      {"(error connected_offline_coach_without_coach_mode)", false,
       "COACH ERROR: Didn't get an init message: '(error connected_offline_coach_without_coach_mode)' (this is the "
       "server's port for the trainer (server::coach_port, 6001 by default); the online coach's port is "
       "server::olcoach_port, 6002 by default)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TestSocket server("127.0.0.1", 0), player("127.0.0.1", 0);
    ASSERT_TRUE(server.bound() && player.bound());
    E2eMatch match("e2e_wrong_port");
    match.port = server.port();
    ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19"}));
    std::string request;
    ASSERT_TRUE(server.Receive(&request, 10000));
    TestSocket& answering = c.from_own_port ? player : server;
    ASSERT_TRUE(server.ReplyFrom(answering, c.answer));
    if (c.from_own_port) {
      // Today's server follows a player's init with its parameters.
      ASSERT_TRUE(player.SendText("127.0.0.1", server.last_port(), "(server_param (catch_ban_cycle 5))"));
    }
    ASSERT_TRUE(match.coach->Wait(20000));
    EXPECT_EQ(match.coach->exit_code(), ES_Refused);
    EXPECT_EQ(ReadFile(match.coach_out_path), "");
    EXPECT_EQ(ReadLines(match.coach_err_path),
              std::vector<std::string>({"COACH: (init Vantorella (version 19.00))", c.line}));
    std::string bye;
    if (c.from_own_port) {
      ASSERT_TRUE(player.Receive(&bye, 10000));
      EXPECT_EQ(bye, std::string("(bye)") + '\0');
    }
    EXPECT_FALSE(player.Receive(&bye, 0));
    EXPECT_FALSE(server.Receive(&bye, 0));
  }
}

// A host name that cannot be resolved ends the run with one error line
// and status 2, before anything is sent, and without a core dump. A label
// of more than 63 characters is refused by the resolver without asking a
// name server.
TEST(E2eSession, UnresolvableHostEndsWithOneLineAndStatusTwo) {
  std::string host = std::string(64, 'a') + ".example";
  E2eMatch match("e2e_no_host");
  match.coach.reset(new ChildProcess({COACH_BIN, "-host", host, "-olcoach_port", "6002"},
                                     match.coach_out_path, match.coach_err_path, false));
  ASSERT_TRUE(match.coach->Wait(30000));
  EXPECT_EQ(match.coach->term_signal(), 0);
  EXPECT_EQ(match.coach->exit_code(), ES_NoLink);
  // The init request is echoed just before it is sent: it was not.
  // The host is cut to the 51 characters that its option holds.
  EXPECT_EQ(ReadFile(match.coach_err_path), "Can't open connection for trainer: unknown host " + host.substr(0, 51) + "\n");
  EXPECT_EQ(ReadFile(match.coach_out_path), "");
}

// A datagram from another address is not the server's: it is dropped and
// the commands keep going to the session's port. It comes from 127.0.0.2
// and the port number of the stand-in's online-coach port, so a coach that
// took its port would send its next commands to the stand-in's first port,
// where the stand-in counts them as arriving at the wrong port. It is sent
// as soon as the stand-in has answered the init request, while the coach
// sleeps between its polls for the answer, before it turns its eye on.
TEST(E2eSession, DatagramFromAnotherAddressIsIgnored) {
  E2eMatch match("e2e_stray");
  std::vector<std::string> options = kShortMatch;
  options.push_back("--summary");
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, options));
  TestSocket stray("127.0.0.2", match.port);
  ASSERT_TRUE(stray.bound()) << "127.0.0.2 is not usable on this machine";
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "8"}));
  ASSERT_NE(WaitForLine(match.record_path, "answer ", 10000), "");
  std::vector<Received> received = ReceivedLines(ReadRecord(match.record_path));
  ASSERT_FALSE(received.empty());
  int coach_port = received[0].from;
  ASSERT_TRUE(stray.SendText("127.0.0.1", coach_port, "(hear 0 referee play_on)"));

  ASSERT_TRUE(match.WaitBoth(30000));
  EXPECT_EQ(match.coach->exit_code(), 0);
  EXPECT_EQ(SessionLines(match), kSessionLines);
  EXPECT_EQ(match.standin->exit_code(), 0);
  EXPECT_NE(ReadFile(match.standin_out_path).find("datagrams at the wrong port: 0\n"), std::string::npos)
      << ReadFile(match.standin_out_path);
  received = ReceivedLines(ReadRecord(match.record_path));
  int type_changes = 0;
  for (size_t i = 1; i < received.size(); i++) {
    EXPECT_EQ(received[i].at, "game") << received[i].text;
    EXPECT_EQ(received[i].from, coach_port);
    if (received[i].text.compare(0, 20, "(change_player_type ") == 0) type_changes++;
  }
  ASSERT_GE(received.size(), 2u);
  EXPECT_EQ(received[1].text, "(eye on)");
  EXPECT_GE(type_changes, 10);
}

// -help anywhere on the command line prints the usage and ends without
// connecting; --version prints the coach's version.
TEST(E2eSession, HelpAnywhereAndVersion) {
  TestSocket server("127.0.0.1", 0);
  ASSERT_TRUE(server.bound());
  for (const char* flag : {"-help", "--help"}) {
    E2eMatch match("e2e_help");
    match.port = server.port();
    ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-team_name", "Blue", flag}));
    ASSERT_TRUE(match.coach->Wait(10000));
    EXPECT_EQ(match.coach->exit_code(), ES_Ok);
    EXPECT_EQ(ReadFile(match.coach_out_path).compare(0, 7, "Usage: "), 0) << ReadFile(match.coach_out_path);
    std::string nothing;
    EXPECT_FALSE(server.Receive(&nothing, 300));
  }
  E2eMatch match("e2e_version");
  match.coach.reset(new ChildProcess({COACH_BIN, "--version"}, match.coach_out_path, match.coach_err_path));
  ASSERT_TRUE(match.coach->Wait(10000));
  EXPECT_EQ(match.coach->exit_code(), ES_Ok);
  EXPECT_EQ(ReadFile(match.coach_out_path).compare(0, 17, "Vantorella coach "), 0);
}

// A value that is not a number for a numeric option stops the run on the
// command line: one line, status 1, and no request sent.
TEST(E2eSession, NumericOptionThatIsNoNumberStopsTheRun) {
  TestSocket server("127.0.0.1", 0);
  ASSERT_TRUE(server.bound());
  E2eMatch match("e2e_bad_version");
  match.port = server.port();
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "abc"}));
  ASSERT_TRUE(match.coach->Wait(10000));
  EXPECT_EQ(match.coach->exit_code(), ES_Setup);
  EXPECT_EQ(ReadLines(match.coach_err_path).size(), 1u) << ReadFile(match.coach_err_path);
  EXPECT_TRUE(HasLineBeginning(match.coach_err_path, "Option -version needs a number, not \"abc\""))
      << ReadFile(match.coach_err_path);
  std::string request;
  EXPECT_FALSE(server.Receive(&request, 300));
}

// A game log that cannot be opened or read ends the replay with status 5.
TEST(E2eSession, UnreadableLogEndsWithStatusFive) {
  std::string bad = TestFilePath("bad_version.rcg");
  FILE* f = fopen(bad.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite("ULG\x03xxxx", 1, 8, f);
  fclose(f);
  for (const std::string& path : {std::string("/nonexistent/game.rcg"), bad}) {
    E2eMatch match("e2e_bad_log");
    match.coach.reset(new ChildProcess({COACH_BIN, "-analyze_log", "on", "-log_fn", path}, match.coach_out_path,
                                       match.coach_err_path));
    ASSERT_TRUE(match.coach->Wait(10000));
    EXPECT_EQ(match.coach->exit_code(), ES_BadLog) << path << ": " << ReadFile(match.coach_err_path);
  }
  std::remove(bad.c_str());
}
