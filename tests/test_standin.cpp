// The stand-in server itself: its init exchange over a real UDP socket on
// loopback, its answers, its record and its game log, and its own say
// alphabet code.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/logwriter.h"
#include "helpers/standin_process.h"
#include "tools/standin/alphabet.h"

namespace {

// A client socket on 127.0.0.1 that plays the coach's part.
class Client {
public:
  Client() {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = Address(0);
    bind(fd_, (sockaddr*)&a, sizeof a);
  }
  ~Client() { close(fd_); }

  static sockaddr_in Address(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((unsigned short)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }
  void Send(int port, const std::string& bytes) {
    sockaddr_in a = Address(port);
    sendto(fd_, bytes.data(), bytes.size(), 0, (sockaddr*)&a, sizeof a);
  }
  void SendText(int port, const std::string& text) { Send(port, text + std::string(1, '\0')); }

  // The next datagram (bytes as sent) and its sender's port; false when
  // none arrives within a few seconds.
  bool Receive(std::string* bytes, int* from_port) {
    pollfd p = {fd_, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return false;
    char buf[8192];
    sockaddr_in from{};
    socklen_t fl = sizeof from;
    ssize_t n = recvfrom(fd_, buf, sizeof buf, 0, (sockaddr*)&from, &fl);
    if (n < 0) return false;
    bytes->assign(buf, (size_t)n);
    *from_port = ntohs(from.sin_port);
    return true;
  }
  // The text of the next datagram, which must end with a zero byte, from
  // the given port (any when 0).
  std::string Next(int port = 0) {
    std::string bytes;
    int from = 0;
    if (!Receive(&bytes, &from)) return "(nothing)";
    EXPECT_TRUE(port == 0 || from == port) << bytes;
    EXPECT_FALSE(bytes.empty());
    if (bytes.empty() || bytes.back() != '\0') return "(no zero byte) " + bytes;
    bytes.pop_back();
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    return bytes;
  }
  // Skips datagrams until one begins with the prefix; its text.
  std::string NextStarting(const std::string& prefix, int port = 0) {
    for (int i = 0; i < 400; i++) {
      std::string t = Next(port);
      if (t == "(nothing)" || t.compare(0, prefix.size(), prefix) == 0) return t;
    }
    return "(nothing)";
  }
  // The next answer to a command: a datagram that begins "(ok", "(warning"
  // or "(error".
  std::string NextAnswer(int port) {
    for (int i = 0; i < 400; i++) {
      std::string t = Next(port);
      if (t == "(nothing)" || t.compare(0, 3, "(ok") == 0 || t.compare(0, 8, "(warning") == 0 ||
          t.compare(0, 6, "(error") == 0)
        return t;
    }
    return "(nothing)";
  }

private:
  int fd_;
};

// Connects with the protocol version; the port the session's replies come from.
int Connect(Client& c, int port, const char* version) {
  c.SendText(port, std::string("(init Vantorella (version ") + version + "))");
  std::string bytes;
  int from = 0;
  if (!c.Receive(&bytes, &from)) return -1;
  return from;
}

struct InitCase {
  const char* version;
  const char* reply;
  const char* first_type;  // the first of the 18 player types, or "" for none
  const char* sight;       // how the first sight begins
  const char* report;      // how a coached player's status report begins
};

void PrintTo(const InitCase& k, std::ostream* os) { *os << "version " << k.version; }

class StandinInit : public ::testing::TestWithParam<InitCase> {};

TEST_P(StandinInit, AnswersFromAFreshPortInTheFormOfTheVersion) {
  const InitCase& k = GetParam();
  StandinProcess server(STANDIN_BIN, {"--step", "20", "--pre-kickoff", "200"});
  ASSERT_GT(server.port(), 0);
  Client c;
  c.SendText(server.port(), std::string("(init Vantorella (version ") + k.version + "))");
  std::string bytes;
  int game = 0;
  ASSERT_TRUE(c.Receive(&bytes, &game));
  EXPECT_NE(game, server.port());
  EXPECT_EQ(bytes, std::string(k.reply) + std::string(1, '\0'));
  if (*k.first_type) {
    EXPECT_EQ(c.Next(game).compare(0, 14, "(server_param "), 0);
    EXPECT_EQ(c.Next(game).compare(0, 14, "(player_param "), 0);
    EXPECT_EQ(c.Next(game), k.first_type);
    for (int id = 1; id < 18; id++) EXPECT_EQ(c.Next(game).compare(0, 13, "(player_type "), 0);
  }
  c.SendText(game, "(eye on)");
  EXPECT_EQ(c.NextAnswer(game), "(ok eye on)");
  std::string sight = c.NextStarting("(see", game);
  EXPECT_EQ(sight.compare(0, strlen(k.sight), k.sight), 0) << sight;
  std::string report = c.NextStarting("(hear", game);
  EXPECT_EQ(report.compare(0, strlen(k.report), k.report), 0) << report;
  // A fresh coached player reports recovery level 10, stamina level 15.
  EXPECT_NE(report.find("s/"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, StandinInit,
    ::testing::Values(
        InitCase{"8", "(init l ok)",
                 "(player_type (id 0)(player_speed_max 1.05)(stamina_inc_max 45)(player_decay 0.4)"
                 "(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)(kickable_margin 0.7)"
                 "(kick_rand 0.1)(extra_stamina 50)(effort_max 1)(effort_min 0.6))",
                 "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) "
                 "((p \"Vantorella\" 1 goalie) -50 0 0 0 0 0) ((p \"Vantorella\" 2) -32 6 0 0 0 ",
                 "(hear 0 (p \"Vantorella\" "},
        InitCase{"7", "(init l ok)", "(player_type 0 1.05 45 0.4 5 0.006 0.3 0.7 0.1 50 1 0.6)",
                 "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) ((p \"Vantorella\" 1 goalie) ",
                 "(hear 0 (p \"Vantorella\" "},
        InitCase{"6", "(init l ok)", "",
                 "(see 0 ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball) 0 0 0 0) ((player Vantorella 1 goalie) ",
                 "(hear 0 (player Vantorella "},
        InitCase{"4.06", "(init ok)", "",
                 "(see 0 ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball) 0 0 0 0) "
                 "((player Vantorella 1 goalie) -50 0 0 0 0 0) ((player Vantorella 2) -32 6 0 ",
                 "(hear 0 (player Vantorella "}),
    [](const ::testing::TestParamInfo<InitCase>& info) {
      std::string name = std::string("V") + info.param.version;
      for (char& ch : name)
        if (ch == '.') ch = '_';
      return name;
    });

TEST(Standin, RefusesOldVersionsWhenToldAndThenAcceptsANewOne) {
  StandinProcess server(STANDIN_BIN, {"--refuse-old", "--pre-kickoff", "200"});
  ASSERT_GT(server.port(), 0);
  Client c;
  c.SendText(server.port(), "(init Vantorella (version 6.99))");
  EXPECT_EQ(c.Next(server.port()), "(error illegal_client_version)");
  c.SendText(server.port(), "(init Vantorella (version 7))");
  std::string bytes;
  int game = 0;
  ASSERT_TRUE(c.Receive(&bytes, &game));
  EXPECT_NE(game, server.port());
  EXPECT_EQ(bytes, std::string("(init l ok)") + std::string(1, '\0'));
}

TEST(Standin, AnswersCommandsLikeTodaysServer) {
  StandinProcess server(STANDIN_BIN, {"--step", "100", "--pre-kickoff", "5", "--side", "r"});
  ASSERT_GT(server.port(), 0);
  Client c;
  int game = Connect(c, server.port(), "8");
  ASSERT_GT(game, 0);
  struct Exchange {
    const char* command;
    const char* answer;
  };
  // Before the kick-off: type changes do not count as substitutions.
  const Exchange before[] = {
      {"(eye on)", "(ok eye on)"},
      {"(change_player_type 2 5)", "(ok change_player_type 2 5)"},
      {"(change_player_type 3 5)", "(warning max_of_that_type_on_field)"},
      {"(change_player_type 3 0)", "(ok change_player_type 3 0)"},
      {"(change_player_type 4 0)", "(ok change_player_type 4 0)"},
      {"(change_player_type 12 1)", "(warning no_such_player)"},
      {"(change_player_type 5 18)", "(error out_of_range_player_type)"},
      {"(say (freeform \"(cp 2 5)\"))", "(ok say)"},
      {"(look)", "(error unknown_command)"},
  };
  for (const Exchange& e : before) {
    c.SendText(game, e.command);
    EXPECT_EQ(c.NextAnswer(game), e.answer) << e.command;
  }
  // At the kick-off (a dead ball) three substitutions, not a fourth.
  EXPECT_EQ(c.NextStarting("(hear 0 referee kick_off_l)", game), "(hear 0 referee kick_off_l)");
  const Exchange kickoff[] = {
      {"(change_player_type 6 6)", "(ok change_player_type 6 6)"},
      {"(change_player_type 7 7)", "(ok change_player_type 7 7)"},
      {"(change_player_type 8 8)", "(ok change_player_type 8 8)"},
      {"(change_player_type 9 9)", "(warning no_subs_left)"},
  };
  for (const Exchange& e : kickoff) {
    c.SendText(game, e.command);
    EXPECT_EQ(c.NextAnswer(game), e.answer) << e.command;
  }
  std::string play_on = c.NextStarting("(hear ", game);
  while (play_on != "(nothing)" && play_on.find("referee play_on") == std::string::npos)
    play_on = c.NextStarting("(hear ", game);
  ASSERT_NE(play_on, "(nothing)");
  const Exchange in_play[] = {
      {"(change_player_type 10 10)", "(warning cannot_sub_while_playon)"},
      {"(say (freeform \" (ws dX6m)\"))", "(error cannot_say_freeform_while_playon)"},
  };
  for (const Exchange& e : in_play) {
    c.SendText(game, e.command);
    EXPECT_EQ(c.NextAnswer(game), e.answer) << e.command;
  }
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The fields of a record line after "recv MS CYCLE": mode, port kind,
// sender port, length, zero mark and text.
std::string RecvTail(const std::string& line) {
  std::istringstream in(line);
  std::string kind, ms, cycle;
  in >> kind >> ms >> cycle;
  std::string rest;
  std::getline(in, rest);
  return kind + rest;
}

TEST(Standin, RecordsEveryDatagramWithItsPortAndBytes) {
  std::string path = ScratchPath("standin_record.txt");
  StandinProcess server(STANDIN_BIN, {"--record", path, "--pre-kickoff", "200"});
  ASSERT_GT(server.port(), 0);
  Client c;
  int game = Connect(c, server.port(), "8");
  ASSERT_GT(game, 0);
  c.SendText(game, "(eye on)");
  EXPECT_EQ(c.NextAnswer(game), "(ok eye on)");
  c.SendText(server.port(), "(eye on)");          // at the wrong port
  c.Send(game, std::string("(look\x01)", 7));      // no zero byte, a control byte
  EXPECT_EQ(c.NextAnswer(game), "(error unknown_command)");
  server.Wait(200);
  std::vector<std::string> recv;
  for (const std::string& l : Lines(path))
    if (l.compare(0, 5, "recv ") == 0) recv.push_back(RecvTail(l));
  ASSERT_EQ(recv.size(), 4u);
  // The sender's port is that of the client; blank out what varies.
  for (std::string& r : recv) {
    std::istringstream in(r);
    std::string kind, mode, at, from;
    in >> kind >> mode >> at >> from;
    r.replace(r.find(" " + from + " "), from.size() + 2, " PORT ");
  }
  EXPECT_EQ(recv[0], "recv null init PORT 30 z (init Vantorella (version 8))");
  EXPECT_EQ(recv[1], "recv before_kick_off game PORT 9 z (eye on)");
  EXPECT_EQ(recv[2], "recv before_kick_off init PORT 9 z (eye on)");
  EXPECT_EQ(recv[3], "recv before_kick_off game PORT 7 - (look\\x01)");
}

struct LogCase {
  int version;
  std::string first_record;  // the header, if any, and the first record
};

void PrintTo(const LogCase& k, std::ostream* os) { *os << "log version " << k.version; }

class StandinLog : public ::testing::TestWithParam<LogCase> {};

TEST_P(StandinLog, RecordsCommandsRefereeAndFrames) {
  const LogCase& k = GetParam();
  std::string path = ScratchPath("standin_log.rcg");
  StandinProcess server(STANDIN_BIN, {"--log", path, "--log-version", std::to_string(k.version), "--cycles", "20",
                         "--step", "2", "--pre-kickoff", "0", "--end-sights", "1"});
  ASSERT_GT(server.port(), 0);
  Client c;
  int game = Connect(c, server.port(), "8");
  ASSERT_GT(game, 0);
  c.SendText(game, "(eye on)");
  ASSERT_EQ(server.Wait(20000), 0);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), k.first_record.size());
  EXPECT_EQ(bytes.substr(0, k.first_record.size()), k.first_record);
  if (k.version == 1) {
    EXPECT_EQ(bytes.size() % 2052, 0u);
  }
  // Then the first show frame, at the first kick-off: play mode kick_off_l,
  // the team names, the ball at the centre, time 0.
  std::string frame = bytes.substr(k.first_record.size(), k.version == 1 ? 2052 : 318);
  ASSERT_EQ(frame.size(), k.version == 1 ? 2052u : 318u);
  EXPECT_EQ(frame.substr(0, 2), BigEndian16(1));
  EXPECT_EQ(frame[2], 4);
  EXPECT_EQ(frame.substr(4, 16), std::string("Vantorella\0\0\0\0\0\0", 16));
  EXPECT_EQ(frame.substr(22, 16), std::string("Rivals\0\0\0\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(frame.substr(40, 12), BigEndian16(1) + std::string(10, '\0'));
  EXPECT_EQ(frame.substr(316, 2), BigEndian16(0));
}

// Message records as the stand-in logs them: a coach's command on board 2
// after "Recv Vantorella_Coach: ", a referee message on board 1.
std::string V1Message(int board, const std::string& text) {
  std::string r = BigEndian16(2) + BigEndian16(board) + text;
  r.resize(2052, '\0');
  return r;
}
std::string V2Message(int board, const std::string& text) {
  return BigEndian16(2) + BigEndian16(board) + BigEndian16((int)text.size()) + text;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, StandinLog,
    ::testing::Values(
        LogCase{2, std::string("ULG\x02", 4) +
                       V2Message(2, "Recv Vantorella_Coach: (init Vantorella (version 8))") +
                       V2Message(2, "Recv Vantorella_Coach: (eye on)") +
                       V2Message(1, "(referee kick_off_l)")},
        LogCase{1, V1Message(2, "Recv Vantorella_Coach: (init Vantorella (version 8))") +
                       V1Message(2, "Recv Vantorella_Coach: (eye on)") +
                       V1Message(1, "(referee kick_off_l)")}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return "V" + std::to_string(info.param.version); });

TEST(Standin, NoCoachNoMatch) {
  StandinProcess server(STANDIN_BIN, {"--init-timeout", "1"});
  ASSERT_GT(server.port(), 0);
  EXPECT_EQ(server.Wait(10000), 1);
}

// The stand-in's own say alphabet code: what its players report and how it
// reads a coach's world state.
TEST(StandinAlphabet, StatusPayloads) {
  const struct {
    int r, s;
    const char* payload;
  } cases[] = {{5, 12, "j<"}, {10, 15, "s/"}, {0, 0, ""}, {0, 1, "i"}};
  for (const auto& k : cases) {
    char out[16];
    standin::status_payload(k.r, k.s, out, sizeof out);
    EXPECT_STREQ(out, k.payload) << k.r << " " << k.s;
  }
}

TEST(StandinAlphabet, WorldStateGroups) {
  standin::WsPlayer p[4];
  ASSERT_EQ(standin::decode_world_state("eAyuajUzaaaai<+d", 16, false, p, 4), 4);
  EXPECT_TRUE(p[0].own);
  EXPECT_EQ(p[0].number, 5);
  EXPECT_NEAR(p[0].x, 10.08, 1e-9);
  EXPECT_NEAR(p[0].y, -4.6667, 1e-4);
  EXPECT_FALSE(p[1].own);
  EXPECT_EQ(p[1].number, 1);
  EXPECT_NEAR(p[1].x, -52.32, 1e-9);
  EXPECT_NEAR(p[2].x, -54.0, 1e-9);
  EXPECT_NEAR(p[2].y, -35.0, 1e-9);
  EXPECT_EQ(p[3].number, 11);
  EXPECT_NEAR(p[3].x, 77.76, 1e-9);
  // A coach on the right side says positions mirrored: "daH4" is its own
  // player 5 at (10, -5).
  ASSERT_EQ(standin::decode_world_state("daH4", 4, true, p, 4), 1);
  EXPECT_NEAR(p[0].x, 9.84, 1e-9);
  EXPECT_NEAR(p[0].y, -4.9, 1e-9);
  // Not whole groups, or a character outside the alphabet.
  EXPECT_EQ(standin::decode_world_state("eAy", 3, false, p, 4), -1);
  EXPECT_EQ(standin::decode_world_state("eA\"u", 4, false, p, 4), -1);
}

}  // namespace
