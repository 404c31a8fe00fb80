// The stand-in server itself: its init exchange over a real UDP socket on
// loopback, today's parameters, its word on player types, a coach that
// joins late, synch mode, status reports, today's referee words and cards,
// its answers, its record and its game log, and its own say alphabet code.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "helpers/logwriter.h"
#include "helpers/process.h"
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
  // none arrives within timeout_ms.
  bool Receive(std::string* bytes, int* from_port, int timeout_ms = 5000, in_addr* from_address = nullptr) {
    pollfd p = {fd_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[16384];
    sockaddr_in from{};
    socklen_t fl = sizeof from;
    ssize_t n = recvfrom(fd_, buf, sizeof buf, 0, (sockaddr*)&from, &fl);
    if (n < 0) return false;
    bytes->assign(buf, (size_t)n);
    *from_port = ntohs(from.sin_port);
    if (from_address) *from_address = from.sin_addr;
    return true;
  }
  // The texts of all datagrams from the port (any when 0) until none has
  // come for quiet_ms.
  std::vector<std::string> All(int port, int quiet_ms) {
    std::vector<std::string> texts;
    std::string bytes;
    int from = 0;
    while (Receive(&bytes, &from, quiet_ms))
      if (port == 0 || from == port) texts.push_back(bytes.substr(0, bytes.find('\0')));
    return texts;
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
                 "(kick_rand 0.1)(extra_stamina 50)(effort_max 1)(effort_min 0.6)(kick_power_rate 0.027)"
                 "(foul_detect_probability 0.5)(catchable_area_l_stretch 1)(unum_far_length 20)"
                 "(unum_too_far_length 40)(team_far_length 125.096)(team_too_far_length 125.096)"
                 "(player_max_observation_length 125.096)(ball_vel_far_length 20)(ball_vel_too_far_length 40)"
                 "(ball_max_observation_length 125.096)(flag_chg_far_length 20)(flag_chg_too_far_length 40)"
                 "(flag_max_observation_length 125.096)(dist_noise_rate 0.0125)(focus_dist_noise_rate 0.0125)"
                 "(land_dist_noise_rate 0.00125)(land_focus_dist_noise_rate 0.00125))",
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

// ---- today's server: parameters, player types, late joining, synch mode,
// reports, referee words, a stranger ----

// The stand-in as a child process whose standard output (its summary) and
// standard error the test reads.
class StandinRun {
public:
  explicit StandinRun(const std::vector<std::string>& options)
      : out_(NextPath("out")), err_(NextPath("err")), child_(Arguments(options), out_, err_) {
    std::string line = WaitForLine(out_, "port ", 5000);
    if (!line.empty()) port_ = std::atoi(line.c_str() + 5);
  }
  ~StandinRun() {
    unlink(out_.c_str());
    unlink(err_.c_str());
  }
  int port() const { return port_; }
  // The exit status, or -1 when the stand-in did not end within timeout_ms.
  int Wait(int timeout_ms) { return child_.Wait(timeout_ms) ? child_.exit_code() : -1; }
  std::string Out() const { return ReadFile(out_); }
  std::string Err() const { return ReadFile(err_); }

private:
  static std::string NextPath(const char* kind) {
    static int count = 0;
    return TestFilePath(std::string("standin-run-") + kind + "-" + std::to_string(++count));
  }
  static std::vector<std::string> Arguments(const std::vector<std::string>& options) {
    std::vector<std::string> args = {STANDIN_BIN, "--port", "0"};
    args.insert(args.end(), options.begin(), options.end());
    return args;
  }
  std::string out_, err_;
  ChildProcess child_;
  int port_ = -1;
};

// The record's lines of one kind, each split into its fields after the kind.
std::vector<std::vector<std::string>> RecordLines(const std::string& path, const std::string& kind) {
  std::vector<std::vector<std::string>> lines;
  for (const std::string& line : Lines(path)) {
    std::istringstream in(line);
    std::string k, field;
    in >> k;
    if (k != kind) continue;
    std::vector<std::string> fields;
    while (in >> field) fields.push_back(field);
    lines.push_back(fields);
  }
  return lines;
}

// The (name value) pairs of a named parameter message.
std::map<std::string, std::string> NamedParams(const std::string& text) {
  std::map<std::string, std::string> params;
  static const std::regex pair("\\(([a-z_0-9]+) ([^()]*)\\)");
  for (std::sregex_iterator it(text.begin(), text.end(), pair), end; it != end; ++it)
    params[(*it)[1]] = (*it)[2];
  return params;
}

// The values of a positional parameter message, after its head and id.
std::vector<std::string> PositionalParams(const std::string& text, size_t skip) {
  std::istringstream in(text.substr(1, text.size() - 2));
  std::vector<std::string> values;
  std::string v;
  while (in >> v) values.push_back(v);
  values.erase(values.begin(), values.begin() + (long)std::min(skip, values.size()));
  return values;
}

struct ParamCase {
  const char* name;
  const char* version;
  std::vector<std::string> options;
  size_t server_params, player_params, type_params;
  // Server parameters expected: by name for the named form, by position
  // (1 for the first) for protocol 7.
  std::vector<std::pair<std::string, std::string>> server;
};

void PrintTo(const ParamCase& k, std::ostream* os) { *os << k.name; }

class StandinParams : public ::testing::TestWithParam<ParamCase> {};

TEST_P(StandinParams, AnnouncesTodaysParametersInTheFormOfTheVersion) {
  const ParamCase& k = GetParam();
  std::vector<std::string> options = {"--pre-kickoff", "200"};
  options.insert(options.end(), k.options.begin(), k.options.end());
  StandinProcess server(STANDIN_BIN, options);
  ASSERT_GT(server.port(), 0);
  Client c;
  int game = Connect(c, server.port(), k.version);
  ASSERT_GT(game, 0);
  std::string server_param = c.Next(game), player_param = c.Next(game);
  std::vector<std::string> types;
  for (int id = 0; id < 18; id++) types.push_back(c.Next(game));
  bool named = std::string(k.version) != "7";
  if (named) {
    std::map<std::string, std::string> params = NamedParams(server_param);
    EXPECT_EQ(params.size(), k.server_params);
    for (const auto& v : k.server) EXPECT_EQ(params[v.first], v.second) << v.first;
    std::map<std::string, std::string> players = NamedParams(player_param);
    EXPECT_EQ(players.size(), k.player_params);
    EXPECT_EQ(players["player_types"], "18");
    EXPECT_EQ(players["subs_max"], "3");
    EXPECT_EQ(players["pt_max"], "1");
    for (int id = 0; id < 18; id++) {
      std::map<std::string, std::string> type = NamedParams(types[id]);
      EXPECT_EQ(type.size(), k.type_params + 1) << types[id];
      EXPECT_EQ(type["id"], std::to_string(id));
    }
  } else {
    std::vector<std::string> values = PositionalParams(server_param, 1);
    EXPECT_EQ(values.size(), k.server_params);
    for (const auto& v : k.server) {
      size_t at = (size_t)std::stoi(v.first);
      ASSERT_LE(at, values.size());
      EXPECT_EQ(values[at - 1], v.second) << "value " << at;
    }
    std::vector<std::string> players = PositionalParams(player_param, 1);
    ASSERT_EQ(players.size(), k.player_params);
    EXPECT_EQ(players[0] + " " + players[1] + " " + players[2], "18 3 1");
    for (int id = 0; id < 18; id++) {
      EXPECT_EQ(PositionalParams(types[id], 1).front(), std::to_string(id));
      EXPECT_EQ(PositionalParams(types[id], 2).size(), k.type_params) << types[id];
    }
  }
}

// Protocol 7 by position: 9 stamina_max, 28 ball_decay, 70 half_time (in
// cycles), 71 simulator_step, 98 send_vi_step. Later protocols by name,
// half_time in seconds of ten cycles.
INSTANTIATE_TEST_SUITE_P(
    Forms, StandinParams,
    ::testing::Values(
        ParamCase{"V7", "7", {}, 103, 19, 11,
                  {{"9", "8000"}, {"28", "0.94"}, {"70", "300"}, {"71", "100"}, {"98", "100"}, {"37", "1.7"},
                   {"52", "1.085"}, {"88", "-1"}, {"103", "100"}}},
        ParamCase{"V7LongMatch", "7", {"--cycles", "1200", "--ball-decay", "0.96", "--step", "20"}, 103, 19, 11,
                  {{"9", "8000"}, {"28", "0.96"}, {"70", "600"}, {"71", "100"}, {"98", "100"}}},
        ParamCase{"V8", "8", {}, 201, 29, 29,
                  {{"ball_decay", "0.94"}, {"stamina_max", "8000"}, {"half_time", "30"}, {"simulator_step", "100"},
                   {"send_vi_step", "100"}, {"nr_normal_halfs", "2"}, {"nr_extra_halfs", "0"}, {"synch_mode", "0"},
                   {"fixed_teamname_l", "\"\""}, {"stamina_inc_max", "45"}, {"recover_dec_thr", "0.3"}}},
        ParamCase{"V19ShortMatchInSynch", "19", {"--cycles", "200", "--synch", "--step", "20"}, 201, 29, 29,
                  {{"ball_decay", "0.94"}, {"half_time", "10"}, {"simulator_step", "100"}, {"send_vi_step", "100"},
                   {"synch_mode", "1"}}}),
    [](const ::testing::TestParamInfo<ParamCase>& info) { return std::string(info.param.name); });

TEST(Standin, RefusesBadValuesOfItsOptions) {
  const std::vector<std::vector<std::string>> bad = {
      {"--cycles", "610"},       {"--cycles", "0"},         {"--report-every", "0"},
      {"--report-every", "101"}, {"--report-delay", "11"},  {"--red-card", "1"},
      {"--red-card", "12"},      {"--absent", "1"},         {"--absent", "2,2"},
      {"--absent", "3,"},        {"--join-in", "play"},     {"--join-at", "5", "--join-in", "later"},
      {"--synch-wait", "0"},     {"--stranger", "0"}};
  for (const std::vector<std::string>& options : bad) {
    std::vector<std::string> args = {STANDIN_BIN, "--port", "0"};
    args.insert(args.end(), options.begin(), options.end());
    ChildProcess child(args, "/dev/null", "/dev/null");
    ASSERT_TRUE(child.Wait(5000)) << options[0];
    EXPECT_EQ(child.exit_code(), 2) << options[0] << " " << options[1];
  }
}

// The datagrams up to the next answer to a command; the answer's text,
// and the datagram just before it in *before.
std::string AnswerAndBefore(Client& c, int game, std::string* before) {
  before->clear();
  for (int i = 0; i < 400; i++) {
    std::string t = c.Next(game);
    if (t == "(nothing)") return t;
    if (t.compare(0, 3, "(ok") == 0 || t.compare(0, 8, "(warning") == 0 || t.compare(0, 6, "(error") == 0)
      return t;
    *before = t;
  }
  return "(nothing)";
}

struct Change {
  const char* command;
  const char* answer;
  const char* notice;  // sent just before the answer, or "" for none
};

void ExpectChanges(Client& c, int game, const std::vector<Change>& changes) {
  for (const Change& e : changes) {
    c.SendText(game, e.command);
    std::string before;
    EXPECT_EQ(AnswerAndBefore(c, game, &before), e.answer) << e.command;
    if (*e.notice)
      EXPECT_EQ(before, e.notice) << e.command;
    else
      EXPECT_NE(before.compare(0, 19, "(change_player_type"), 0) << e.command << " -> " << before;
  }
}

// Today's server's word on changes of type, in its order of checks, its
// own assignment at the first kick-off with its notices, and a player who
// connects late.
TEST(Standin, KeepsTodaysRulesOnPlayerTypes) {
  StandinRun server({"--step", "100", "--pre-kickoff", "40", "--absent", "5", "--cycles", "20", "--silent-at", "8",
              "--summary"});
  ASSERT_GT(server.port(), 0);
  Client c;
  int game = Connect(c, server.port(), "8");
  ASSERT_GT(game, 0);
  c.SendText(game, "(eye on)");
  EXPECT_EQ(c.NextAnswer(game), "(ok eye on)");
  std::string sight = c.NextStarting("(see_global", game);
  EXPECT_EQ(sight.find("(p \"Vantorella\" 5)"), std::string::npos) << "player 5 has not connected yet";
  EXPECT_NE(sight.find("(p \"Vantorella\" 6)"), std::string::npos);
  // Before the kick-off a change moves a type on the field and is no
  // substitution; a type may be on the field once.
  ExpectChanges(c, game,
                {{"(change_player_type 2 5)", "(ok change_player_type 2 5)", "(change_player_type 2 5)"},
                 {"(change_player_type 3 5)", "(warning max_of_that_type_on_field)", ""},
                 {"(change_player_type 2 5)", "(ok change_player_type 2 5)", "(change_player_type 2 5)"},
                 {"(change_player_type 3 0)", "(ok change_player_type 3 0)", "(change_player_type 3 0)"},
                 {"(change_player_type 4 0)", "(warning max_of_that_type_on_field)", ""},
                 {"(change_player_type 5 6)", "(warning no_such_player)", ""},
                 {"(change_player_type 12 1)", "(warning no_such_player)", ""},
                 {"(change_player_type 0 1)", "(warning no_such_player)", ""},
                 {"(change_player_type 6 18)", "(error out_of_range_player_type)", ""},
                 {"(change_player_type 12 -1)", "(error out_of_range_player_type)", ""},
                 {"(change_player_type 6 x)", "(error illegal_command_form)", ""}});
  // Player 5 connects half way to the kick-off.
  for (int i = 0; i < 40 && sight.find("(p \"Vantorella\" 5)") == std::string::npos; i++)
    sight = c.NextStarting("(see_global 0 ", game);
  ASSERT_NE(sight.find("(p \"Vantorella\" 5)"), std::string::npos);
  ExpectChanges(c, game, {{"(change_player_type 5 6)", "(ok change_player_type 5 6)", "(change_player_type 5 6)"}});
  // At the kick-off the server gives the other players the lowest types
  // left, the goalkeeper first; the opponents' goalkeeper keeps type 0.
  std::vector<std::string> notices;
  for (std::string t = c.Next(game); t != "(nothing)" && t != "(hear 0 referee kick_off_l)"; t = c.Next(game))
    if (t.compare(0, 19, "(change_player_type") == 0) notices.push_back(t);
  std::vector<std::string> expected = {"(change_player_type 1 1)", "(change_player_type 4 2)",
                                       "(change_player_type 6 3)", "(change_player_type 7 4)",
                                       "(change_player_type 8 7)", "(change_player_type 9 8)",
                                       "(change_player_type 10 9)", "(change_player_type 11 10)"};
  for (int n = 2; n <= 11; n++) expected.push_back("(change_player_type " + std::to_string(n) + ")");
  EXPECT_EQ(notices, expected);
  // After it every change is a substitution, three at most, and a type
  // once used is gone for the game.
  ExpectChanges(c, game,
                {{"(change_player_type 6 3)", "(warning no_left_of_that_type)", ""},
                 {"(change_player_type 6 11)", "(ok change_player_type 6 11)", "(change_player_type 6 11)"},
                 {"(change_player_type 7 11)", "(warning no_left_of_that_type)", ""},
                 {"(change_player_type 6 12)", "(ok change_player_type 6 12)", "(change_player_type 6 12)"},
                 {"(change_player_type 6 11)", "(warning no_left_of_that_type)", ""},
                 {"(change_player_type 7 13)", "(ok change_player_type 7 13)", "(change_player_type 7 13)"},
                 {"(change_player_type 8 14)", "(warning no_subs_left)", ""},
                 {"(change_player_type 8 20)", "(warning no_subs_left)", ""}});
  std::string play_on;
  while ((play_on = c.NextStarting("(hear ", game)) != "(nothing)" &&
         play_on.find("referee play_on") == std::string::npos) {
  }
  ASSERT_NE(play_on, "(nothing)");
  ExpectChanges(c, game, {{"(change_player_type 8 14)", "(warning cannot_sub_while_playon)", ""}});
  ASSERT_EQ(server.Wait(20000), 0);
  std::string summary = server.Out();
  EXPECT_NE(summary.find("  types at the end: 1->1 2->5 3->0 4->2 5->6 6->12 7->13 8->7 9->8 10->9 11->10\n"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("  server's assignment at kick-off: 1->1 4->2 6->3 7->4 8->7 9->8 10->9 11->10\n"),
            std::string::npos)
      << summary;
}

struct JoinCase {
  const char* name;
  std::vector<std::string> options;
  bool told;             // types have been given: the notices follow the parameters
  const char* mode;      // the play mode at the join, or "" for any but play_on
  std::vector<Change> changes;  // sent before (eye on), at least one
};

void PrintTo(const JoinCase& k, std::ostream* os) { *os << k.name; }

class StandinJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(StandinJoin, PlaysWithoutTheCoachUntilItJoins) {
  const JoinCase& k = GetParam();
  std::string record = ScratchPath("standin_join.txt");
  std::vector<std::string> options = {"--step", "20", "--record", record};
  options.insert(options.end(), k.options.begin(), k.options.end());
  StandinRun server(options);
  ASSERT_GT(server.port(), 0);
  Client c;
  int game = Connect(c, server.port(), "8");
  ASSERT_GT(game, 0);
  EXPECT_EQ(c.Next(game).compare(0, 14, "(server_param "), 0);
  EXPECT_EQ(c.Next(game).compare(0, 14, "(player_param "), 0);
  for (int id = 0; id < 18; id++) EXPECT_EQ(c.Next(game).compare(0, 13, "(player_type "), 0);
  // Without a coach the server gave every player but the goalkeepers a
  // type; they are told after the parameters and types. The first change
  // goes at once, before the match goes on: what comes before its answer
  // is those notices and its own.
  std::vector<std::string> expected;
  if (k.told) {
    for (int n = 2; n <= 11; n++)
      expected.push_back("(change_player_type " + std::to_string(n) + " " + std::to_string(n - 1) + ")");
    for (int n = 2; n <= 11; n++) expected.push_back("(change_player_type " + std::to_string(n) + ")");
  }
  if (*k.changes[0].notice) expected.push_back(k.changes[0].notice);
  c.SendText(game, k.changes[0].command);
  std::vector<std::string> before;
  std::string answer;
  for (int i = 0; i < 40 && answer.empty(); i++) {
    std::string t = c.Next(game);
    if (t == "(nothing)" || t.compare(0, 3, "(ok") == 0 || t.compare(0, 8, "(warning") == 0 ||
        t.compare(0, 6, "(error") == 0)
      answer = t;
    else
      before.push_back(t);
  }
  EXPECT_EQ(before, expected);
  EXPECT_EQ(answer, k.changes[0].answer);
  ExpectChanges(c, game, std::vector<Change>(k.changes.begin() + 1, k.changes.end()));
  std::vector<std::vector<std::string>> join = RecordLines(record, "join");
  ASSERT_EQ(join.size(), 1u);
  int cycle = std::stoi(join[0][1]);
  if (*k.mode)
    EXPECT_EQ(join[0][2], k.mode);
  else
    EXPECT_NE(join[0][2], "play_on");
  c.SendText(game, "(eye on)");
  EXPECT_EQ(c.NextAnswer(game), "(ok eye on)");
  std::string sight = c.NextStarting("(see_global", game);
  int first = -1;
  ASSERT_EQ(std::sscanf(sight.c_str(), "(see_global %d", &first), 1);
  EXPECT_GE(first, cycle);
  EXPECT_GE(cycle, std::stoi(k.options[1]));  // --join-at C
}

INSTANTIATE_TEST_SUITE_P(
    JoinIn, StandinJoin,
    ::testing::Values(
        JoinCase{"InPlay",
                 {"--join-at", "100", "--join-in", "play"},
                 true,
                 "play_on",
                 {{"(change_player_type 2 11)", "(warning cannot_sub_while_playon)", ""}}},
        JoinCase{"InAStoppage",
                 {"--join-at", "100", "--join-in", "stoppage"},
                 true,
                 "",
                 {{"(change_player_type 2 1)", "(warning no_left_of_that_type)", ""},
                  {"(change_player_type 2 11)", "(ok change_player_type 2 11)", "(change_player_type 2 11)"}}},
        JoinCase{"AtTheStart",
                 {"--join-at", "0"},
                 false,
                 "before_kick_off",
                 {{"(change_player_type 2 1)", "(ok change_player_type 2 1)", "(change_player_type 2 1)"}}}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// Synch mode with a coach that answers every (think) with (done): the
// match runs at the coach's pace, not at --step's, and no cycle is missed.
TEST(Standin, SynchModeRunsAtTheCoachsPace) {
  std::string record = ScratchPath("standin_synch.txt");
  StandinRun server({"--synch", "--cycles", "20", "--pre-kickoff", "5", "--end-sights", "5", "--step", "1000", "--record",
              record, "--summary"});
  ASSERT_GT(server.port(), 0);
  long long start = MonotonicMs();
  Client c;
  int game = Connect(c, server.port(), "8");
  ASSERT_GT(game, 0);
  c.SendText(game, "(eye on)");
  int thinks = 0, sights = 0;
  bool sight_before_each = true;
  std::string last, bytes;
  int from = 0;
  while (c.Receive(&bytes, &from, 2000)) {
    std::string t = bytes.substr(0, bytes.find('\0'));
    if (t == "(think)") {
      thinks++;
      sight_before_each = sight_before_each && last.compare(0, 11, "(see_global") == 0;
      c.SendText(game, "(done)");
    }
    if (t.compare(0, 11, "(see_global") == 0) sights++;
    last = t;
  }
  ASSERT_EQ(server.Wait(5000), 0) << server.Err();
  EXPECT_LT(MonotonicMs() - start, 15000);  // 50 cycles of --step 1000 would take 50 s
  EXPECT_GE(sights, 45);
  EXPECT_EQ(thinks, sights);
  EXPECT_TRUE(sight_before_each);
  std::vector<std::vector<std::string>> waits = RecordLines(record, "think");
  ASSERT_EQ((int)waits.size(), thinks);
  for (const std::vector<std::string>& w : waits) EXPECT_EQ(w[3], "done");
  EXPECT_NE(server.Out().find("  synch: " + std::to_string(thinks) + " cycles, 0 missed, wait median "),
            std::string::npos)
      << server.Out();
}

// A coach that never answers (think): after 20 cycles missed the stand-in
// gives up as today's server does, with exit status 3.
TEST(Standin, SynchModeGivesUpOnACoachThatNeverAnswers) {
  std::string record = ScratchPath("standin_synch_silent.txt");
  StandinRun server({"--synch", "--synch-wait", "100", "--record", record});
  ASSERT_GT(server.port(), 0);
  Client c;
  int game = Connect(c, server.port(), "8");
  ASSERT_GT(game, 0);
  c.SendText(game, "(eye on)");
  EXPECT_EQ(server.Wait(15000), 3);
  EXPECT_NE(server.Err().find("Waiting too long for clients! Exiting\n"), std::string::npos) << server.Err();
  std::vector<std::vector<std::string>> waits = RecordLines(record, "think");
  ASSERT_EQ(waits.size(), 20u);
  for (const std::vector<std::string>& w : waits) {
    EXPECT_EQ(w[3], "missed");
    EXPECT_GE(std::stoll(w[2]), 100000);
  }
}

// Every coached player reports at every sight, and each report reaches the
// coach three cycles after it was written, telling the state of then.
TEST(Standin, ReportsReachTheCoachLate) {
  std::string record = ScratchPath("standin_reports.txt");
  StandinRun server({"--report-every", "1", "--report-delay", "3", "--pre-kickoff", "0", "--cycles", "40", "--end-sights",
              "1", "--step", "5", "--record", record});
  ASSERT_GT(server.port(), 0);
  Client c;
  int game = Connect(c, server.port(), "8");
  ASSERT_GT(game, 0);
  c.SendText(game, "(eye on)");
  std::vector<std::string> texts = c.All(game, 1500);
  ASSERT_EQ(server.Wait(5000), 0);
  std::set<std::string> heard(texts.begin(), texts.end());
  std::map<int, int> written;  // cycle written -> reports
  for (const std::vector<std::string>& r : RecordLines(record, "report")) {
    int cycle = std::stoi(r[1]), number = std::stoi(r[2]), when = std::stoi(r[3]);
    if (when > 16) continue;  // the clock stands at half time
    written[when]++;
    EXPECT_EQ(cycle, when + 3) << "player " << number;
    char payload[16];
    standin::status_payload(std::stoi(r[4]), std::stoi(r[5]), payload, sizeof payload);
    std::string text = "(hear " + r[1] + " (p \"Vantorella\" " + r[2] + ") \"" + payload + "\")";
    EXPECT_EQ(heard.count(text), 1u) << text;
  }
  ASSERT_EQ(written.size(), 17u);
  for (const auto& w : written) EXPECT_EQ(w.second, 11) << "written in cycle " << w.first;
}

// The play modes of the show frames of a version 2 game log.
std::set<int> LogModes(const std::string& path) {
  std::string bytes = ReadFile(path);
  std::set<int> modes;
  size_t at = 4;
  while (at + 2 <= bytes.size()) {
    int kind = ((unsigned char)bytes[at] << 8) | (unsigned char)bytes[at + 1];
    if (kind == 1) {
      if (at + 2 + 316 > bytes.size()) break;
      modes.insert((unsigned char)bytes[at + 2]);
      at += 2 + 316;
    } else if (kind == 2 && at + 6 <= bytes.size()) {
      at += 6 + (((unsigned char)bytes[at + 4] << 8) | (unsigned char)bytes[at + 5]);
    } else {
      break;
    }
  }
  return modes;
}

struct WordsCase {
  const char* version;
  bool marks;  // cards show in the sights
};

void PrintTo(const WordsCase& k, std::ostream* os) { *os << "version " << k.version; }

class StandinWords : public ::testing::TestWithParam<WordsCase> {};

// An opponent's foul and yellow card, the opponents' back pass, a coached
// player's foul and red card, the coached goalkeeper's catch fault, each
// followed a few cycles later by its free kick and then play on.
TEST_P(StandinWords, TellsTodaysRefereeWordsAndShowsTheCards) {
  const WordsCase& k = GetParam();
  std::string record = ScratchPath("standin_words.txt"), log = ScratchPath("standin_words.rcg");
  StandinRun server({"--red-card", "6", "--cycles", "1200", "--step", "1", "--record", record, "--log", log});
  ASSERT_GT(server.port(), 0);
  Client c;
  int game = Connect(c, server.port(), k.version);
  ASSERT_GT(game, 0);
  c.SendText(game, "(eye on)");
  std::vector<std::string> texts = c.All(game, 1500);
  ASSERT_EQ(server.Wait(5000), 0);
  std::vector<std::string> words;
  std::vector<int> cycles;
  std::string last_sight;
  for (const std::string& t : texts) {
    char word[64];
    int cycle;
    if (std::sscanf(t.c_str(), "(hear %d referee %63[^)])", &cycle, word) == 2) {
      words.push_back(word);
      cycles.push_back(cycle);
    }
    if (t.compare(0, 11, "(see_global") == 0) last_sight = t;
  }
  // Where the words of the story follow each other (words.size() when
  // nowhere), a few cycles between the first and the free kick.
  auto expect_story = [&](const std::vector<std::string>& story) -> size_t {
    for (size_t at = 0; at + story.size() <= words.size(); at++) {
      size_t i = 0;
      while (i < story.size() && std::regex_match(words[at + i], std::regex(story[i]))) i++;
      if (i < story.size()) continue;
      size_t kick = at + story.size() - 2;
      EXPECT_GE(cycles[kick] - cycles[at], 3) << story[0];
      EXPECT_LE(cycles[kick] - cycles[at], 10) << story[0];
      return at;
    }
    std::string all;
    for (const std::string& w : words) all += " " + w;
    ADD_FAILURE() << story[0] << "... not among the referee's words:" << all;
    return words.size();
  };
  size_t foul = expect_story({"foul_charge_r", "yellow_card_r_([0-9]+)", "free_kick_l", "play_on"});
  size_t back = expect_story({"goalie_catch_ball_r", "back_pass_r", "indirect_free_kick_l", "play_on"});
  size_t red = expect_story({"foul_charge_l", "red_card_l_6", "free_kick_r", "play_on"});
  size_t fault = expect_story({"catch_fault_l", "indirect_free_kick_r", "play_on"});
  EXPECT_LT(foul, back);
  EXPECT_LT(back, red);
  EXPECT_LT(red, fault);
  ASSERT_LT(foul + 1, words.size());
  std::string booked = words[foul + 1].substr(14);
  // The cards in the last sight, and player 6 off the field.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(last_sight, m, std::regex("\\(\\(p \"Rivals\" " + booked + "\\) ([^)]*)\\)")));
  EXPECT_EQ(m[1].str().size() > 2 && m[1].str().substr(m[1].str().size() - 2) == " y", k.marks) << m[1];
  ASSERT_TRUE(std::regex_search(last_sight, m, std::regex("\\(\\(p \"Vantorella\" 6\\) ([^)]*)\\)")));
  EXPECT_EQ(m[1].str().substr(m[1].str().size() - 2) == " r", k.marks) << m[1];
  double x = 0, y = 0;
  ASSERT_EQ(std::sscanf(m[1].str().c_str(), "%lf %lf", &x, &y), 2);
  EXPECT_GT(std::fabs(y), 34.0);
  for (const std::string& t : texts)
    if (!k.marks && t.compare(0, 11, "(see_global") == 0) {
      EXPECT_EQ(t.find(" y)"), std::string::npos);
      EXPECT_EQ(t.find(" r)"), t.find("(g r)") + 2);
    }
  // The record's cards; player 6 reports recovery level 7 after his.
  std::vector<std::vector<std::string>> cards = RecordLines(record, "card");
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0][2] + " " + cards[0][3] + " " + cards[0][4], "r " + booked + " yellow");
  EXPECT_EQ(cards[1][2] + " " + cards[1][3] + " " + cards[1][4], "l 6 red");
  int sent_off = std::stoi(cards[1][1]), reports = 0;
  for (const std::vector<std::string>& r : RecordLines(record, "report"))
    if (r[2] == "6" && std::stoi(r[3]) > sent_off) {
      EXPECT_EQ(r[4], "7") << "written in cycle " << r[3];
      reports++;
    }
  EXPECT_GT(reports, 10);
  // The game log carries today's numbers of the play modes.
  std::set<int> modes = LogModes(log);
  for (int mode : {24, 25, 33, 36, 38, 39}) EXPECT_EQ(modes.count(mode), 1u) << "play mode " << mode;
}

INSTANTIATE_TEST_SUITE_P(Versions, StandinWords, ::testing::Values(WordsCase{"14", true}, WordsCase{"13", false}),
                         [](const ::testing::TestParamInfo<WordsCase>& info) {
                           return std::string("V") + info.param.version;
                         });

// Once silent, the stand-in goes on sending referee messages from another
// address while it lingers.
TEST(Standin, StrangerKeepsTalkingAfterTheEnd) {
  std::string record = ScratchPath("standin_stranger.txt");
  StandinRun server({"--cycles", "20", "--pre-kickoff", "0", "--end-sights", "1", "--step", "5", "--linger", "700",
              "--stranger", "100", "--record", record});
  ASSERT_GT(server.port(), 0);
  Client c;
  int game = Connect(c, server.port(), "8");
  ASSERT_GT(game, 0);
  c.SendText(game, "(eye on)");
  std::string bytes;
  int from = 0, strangers = 0;
  in_addr address{};
  while (c.Receive(&bytes, &from, 1500, &address)) {
    if (address.s_addr != htonl(0x7f000002)) continue;
    strangers++;
    EXPECT_EQ(from, server.port());
    EXPECT_EQ(bytes.compare(0, 6, "(hear "), 0) << bytes;
    EXPECT_NE(bytes.find(" referee "), std::string::npos) << bytes;
  }
  ASSERT_EQ(server.Wait(5000), 0);
  EXPECT_EQ(strangers, 6);
  std::vector<std::vector<std::string>> lines = RecordLines(record, "stranger");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][2], "6");
  std::vector<std::string> all = Lines(record);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().compare(0, 9, "stranger "), 0);
}

// ---- the game log in every format of today's server ----

// The bytes of a gzip file, inflated.
std::string Inflated(const std::string& gz) {
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return "";
  std::string out;
  char buf[65536];
  zs.next_in = (Bytef*)gz.data();
  zs.avail_in = (uInt)gz.size();
  int r = Z_OK;
  while (r == Z_OK) {
    zs.next_out = (Bytef*)buf;
    zs.avail_out = sizeof buf;
    r = inflate(&zs, Z_NO_FLUSH);
    out.append(buf, sizeof buf - zs.avail_out);
  }
  inflateEnd(&zs);
  return r == Z_STREAM_END ? out : "(not a whole gzip stream)";
}

// The log with what differs from one run or one compression to the next
// blanked out, each by as many bytes: the minute of the result, the JSON
// timestamp, the compression level among the parameters.
std::string Comparable(std::string bytes) {
  static const std::regex varying(
      "\\(result [0-9]{12}|\"timestamp\":\"[^\"]*\"|\\(game_log_compression [0-9]\\)|\"game_log_compression\":[0-9]");
  std::string out;
  size_t at = 0;
  for (std::sregex_iterator it(bytes.begin(), bytes.end(), varying), end; it != end; ++it) {
    out += bytes.substr(at, (size_t)it->position() - at) + std::string((size_t)it->length(), '#');
    at = (size_t)(it->position() + it->length());
  }
  return out + bytes.substr(at);
}

int Big32(const std::string& b, size_t at) {
  return (int)((unsigned)(unsigned char)b[at] << 24 | (unsigned)(unsigned char)b[at + 1] << 16 |
               (unsigned)(unsigned char)b[at + 2] << 8 | (unsigned)(unsigned char)b[at + 3]);
}
int Big16s(const std::string& b, size_t at) {
  return (short)((unsigned char)b[at] << 8 | (unsigned char)b[at + 1]);
}

// What the test reads of a log: its show frames (time and the left
// goalkeeper's x of the first), its last message and its last record.
struct LogSummary {
  bool whole = false;  // the walk ended exactly at the end of the file
  int shows = 0;
  int first_time = -1;
  double first_keeper_x = 0;
  std::string last_message, last_record;
};

LogSummary Summarize(const std::string& b, const std::string& version) {
  LogSummary s;
  auto show = [&s](int time, double keeper_x) {
    if (s.shows++ == 0) {
      s.first_time = time;
      s.first_keeper_x = keeper_x;
    }
    s.last_record = "show";
  };
  auto message = [&s](const std::string& text) { s.last_message = s.last_record = text; };
  if (version == "1" || version == "2" || version == "3") {
    const int sizes[10] = {0, 0, 0, 0, 0, 1, 36, 88, 396, 132};
    size_t at = version == "1" ? 0 : 4;
    while (at + 2 <= b.size()) {
      int tag = Big16s(b, at);
      size_t size = version == "1" ? 2050 : tag == 1 ? (version == "2" ? 316 : 1428)
                  : tag == 2 ? 4 + (at + 6 <= b.size() ? (size_t)Big16s(b, at + 4) : 0)
                  : tag >= 5 && tag <= 9 ? (size_t)sizes[tag] : 0;
      if (size == 0 || at + 2 + size > b.size()) return s;
      if (tag == 1 && version == "3")
        show(Big16s(b, at + 2 + 1424), Big32(b, at + 2 + 16 + 4) / 65536.0);
      else if (tag == 1)
        show(Big16s(b, at + 2 + 314), Big16s(b, at + 2 + 38 + 12 + 8) / 16.0);
      else if (tag == 2)
        message(version == "1" ? std::string(b.c_str() + at + 4) : b.substr(at + 6, size - 4));
      else
        s.last_record = "tag " + std::to_string(tag);
      at += 2 + size;
    }
    s.whole = at == b.size();
    return s;
  }
  // The text forms and JSON: one record a line.
  std::istringstream in(b);
  std::string line;
  std::smatch m;
  static const std::regex text_show("^\\(show ([0-9]+) \\(\\(b\\)[^)]*\\) \\(\\(l 1\\) [0-9]+ [0-9a-fx]+ ([-0-9.e]+) ");
  static const std::regex text_msg("^\\(msg [0-9]+ [12] \"(.*)\"\\)$");
  static const std::regex json_show("^\\{\"show\":\\{\"time\":([0-9]+).*?\"unum\":1,[^}]*\"x\":([-0-9.e]+)");
  static const std::regex json_msg("^\\{\"msg\":\\{.*\"message\":\"(.*)\"\\}\\},?$");
  bool json = version == "json";
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, json ? json_show : text_show))
      show(std::stoi(m[1]), std::stod(m[2]));
    else if (std::regex_match(line, m, json ? json_msg : text_msg))
      message(m[1]);
    else
      s.last_record = line;
  }
  s.whole = !b.empty() && b.back() == '\n';
  return s;
}

struct LogFormatCase {
  const char* version;  // --log-version
  std::string head;     // how the log begins
  bool result;          // it ends with the (result ...) message
  const char* tail;     // its last record after the result, or "show" (a show frame)
};

void PrintTo(const LogFormatCase& k, std::ostream* os) { *os << "log version " << k.version; }

class StandinLogFormats : public ::testing::TestWithParam<std::tuple<LogFormatCase, bool>> {};

// A short match written as a game log of the version, plain or
// gzip-compressed (then beside a plain one of the same seed, which it
// inflates to): its head, one show frame per frame line of the record, the
// first frame's time and goalkeeper, and its end.
TEST_P(StandinLogFormats, WritesTheLogAsTodaysServerWithTheTrueFrames) {
  const LogFormatCase& k = std::get<0>(GetParam());
  bool gzip = std::get<1>(GetParam());
  std::string name = std::string("standin_formats_") + k.version + (gzip ? "_gz" : "");
  std::string log = ScratchPath((name + ".rcg").c_str()), record = ScratchPath((name + ".txt").c_str());
  std::string plain_log = ScratchPath((name + "_plain.rcg").c_str());
  std::vector<std::string> match = {"--cycles", "40", "--step", "2", "--pre-kickoff", "0", "--end-sights", "1",
                                    "--log-version", k.version};
  std::vector<std::string> options = match;
  options.insert(options.end(), {"--log", log, "--record", record, "--record-frames"});
  if (gzip) options.push_back("--log-gzip");
  std::vector<std::string> plain_options = match;
  plain_options.insert(plain_options.end(), {"--log", plain_log});
  StandinProcess server(STANDIN_BIN, options);
  std::unique_ptr<StandinProcess> plain;
  if (gzip) plain.reset(new StandinProcess(STANDIN_BIN, plain_options));
  ASSERT_GT(server.port(), 0);
  Client c, plain_coach;
  int game = Connect(c, server.port(), "8");
  ASSERT_GT(game, 0);
  c.SendText(game, "(eye on)");
  if (plain) {
    ASSERT_GT(plain->port(), 0);
    int plain_game = Connect(plain_coach, plain->port(), "8");
    ASSERT_GT(plain_game, 0);
    plain_coach.SendText(plain_game, "(eye on)");
  }
  ASSERT_EQ(server.Wait(20000), 0);
  if (plain) {
    ASSERT_EQ(plain->Wait(20000), 0);
  }

  std::string bytes = ReadFile(log);
  if (gzip) {
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b");
    bytes = Inflated(bytes);
    EXPECT_EQ(Comparable(bytes), Comparable(ReadFile(plain_log)));
  }
  EXPECT_EQ(bytes.substr(0, k.head.size()), k.head);

  std::vector<std::vector<std::string>> frames = RecordLines(record, "frame");
  std::vector<std::vector<std::string>> end = RecordLines(record, "frame_end");
  ASSERT_GT(frames.size(), 40u);
  ASSERT_EQ(end.size(), 1u);
  LogSummary s = Summarize(bytes, k.version);
  EXPECT_TRUE(s.whole);
  EXPECT_EQ(s.shows, (int)frames.size());
  // "frame MS CYCLE MODE BX BY BVX BVY l 1 TYPE STATE X ...": the left
  // goalkeeper is the first player; 1/16 m is the coarsest precision.
  EXPECT_EQ(s.first_time, std::stoi(frames[0][1]));
  ASSERT_GE(frames[0].size(), 12u);
  EXPECT_EQ(frames[0][7] + " " + frames[0][8], "l 1");
  EXPECT_NEAR(s.first_keeper_x, std::stod(frames[0][11]), 1.0 / 32);
  std::string scores = "Vantorella_" + end[0][2] + "-vs-Rivals_" + end[0][3] + "\\)";
  if (k.result) {
    EXPECT_TRUE(std::regex_match(s.last_message, std::regex("\\(result [0-9]{12} " + scores)))
        << s.last_message;
    EXPECT_TRUE(std::regex_match(s.last_record, std::regex(k.tail))) << s.last_record;
  } else {
    EXPECT_EQ(s.last_message.find("(result "), std::string::npos) << s.last_message;
    EXPECT_EQ(s.last_record, "show");
  }
}

std::string TextHead(int version) {
  return "ULG" + std::to_string(version) + "\n(server_param (audio_cut_dist 50)(auto_mode 1)";
}

// Versions 1 and 2 keep the records they always had (no result message):
// the coach's end-to-end replay of them counts every record.
INSTANTIATE_TEST_SUITE_P(
    Formats, StandinLogFormats,
    ::testing::Combine(
        ::testing::Values(
            LogFormatCase{"1", BigEndian16(2) + BigEndian16(2) + "Recv Vantorella_Coach: (init ", false, "show"},
            LogFormatCase{"2", std::string("ULG\x02", 4) + BigEndian16(2) + BigEndian16(2), false, "show"},
            LogFormatCase{"3", std::string("ULG\x03", 4) + BigEndian16(8) + std::string("\0\x0e\x05\x1e", 4), true,
                          "\\(result .*"},
            LogFormatCase{"4", TextHead(4), true, "\\(team 40 Vantorella Rivals [0-9]+ [0-9]+\\)"},
            LogFormatCase{"5", TextHead(5), true, "\\(team 40 Vantorella Rivals [0-9]+ [0-9]+\\)"},
            LogFormatCase{"6", TextHead(6), true, "\\(team 40 Vantorella Rivals [0-9]+ [0-9]+\\)"},
            LogFormatCase{"json", "[\n{\"version\":\"19.0.0\"},\n{\"timestamp\":\"", true, "\\]"}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<LogFormatCase, bool>>& info) {
      return std::string("V") + std::get<0>(info.param).version + (std::get<1>(info.param) ? "Gzip" : "Plain");
    });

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
