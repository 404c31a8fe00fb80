// The example player (tools/example_player.cpp) as a real client of the
// stand-in, coached by the coach in protocol 19: it prints the world
// states, type notices and opponents' types that the coach says, decoded with
// codec/teamside.h, and its status reports, estimated by the server's
// rule, reach the coach in place of the simulated player's and make the
// coach substitute it when it tires. A player that declares no coach
// language hears only (unsupported_clang). Judged from the stand-in's
// record and the example player's output. A server of the test's own
// sends it cut-short, garbled and hostile messages, which it survives.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "codec/teamside.h"
#include "helpers/e2e_match.h"
#include "helpers/process.h"

namespace {

// The coached player whom the example player plays: he tires at cycle 90
// of the stand-in's match of seed 1 (a drop to recovery level 9).
const int kNumber = 7;
const char* const kNumberText = "7";

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// The example player's lines of one kind, split into words.
std::vector<std::vector<std::string>> LinesOf(const std::vector<std::string>& lines, const std::string& kind) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : lines) {
    std::vector<std::string> w = Words(line);
    if (!w.empty() && w[0] == kind) out.push_back(w);
  }
  return out;
}

// The stand-in, the example player and the coach of one test.
struct Game {
  explicit Game(const std::string& name)
      : match(name), player_out(TestFilePath(name + ".player.out")), player_err(TestFilePath(name + ".player.err")) {}
  ~Game() {
    player.reset();
    if (testing::Test::HasFailure()) return;
    std::remove(player_out.c_str());
    std::remove(player_err.c_str());
  }

  // The stand-in first, then the player (players connect before their
  // coach, as with today's server), then the coach; all must end well.
  void Play(const std::vector<std::string>& standin_options, const std::vector<std::string>& player_options) {
    std::vector<std::string> options = {"--player-port", "0", "--player", kNumberText, "--summary"};
    options.insert(options.end(), standin_options.begin(), standin_options.end());
    ASSERT_TRUE(match.StartStandin(STANDIN_BIN, options));
    std::string port_line = WaitForLine(match.standin_out_path, "player_port ", 10000);
    ASSERT_FALSE(port_line.empty());
    std::vector<std::string> args = {EXAMPLE_PLAYER_BIN, "--port", port_line.substr(12), "--silence-ms", "3000"};
    args.insert(args.end(), player_options.begin(), player_options.end());
    player.reset(new ChildProcess(args, player_out, player_err));
    init_line = WaitForLine(player_out, "init ", 10000);
    ASSERT_FALSE(init_line.empty()) << ReadFile(player_err);
    ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "19"}));
    ASSERT_TRUE(match.WaitBoth(100000));
    ASSERT_TRUE(player->Wait(20000));
    EXPECT_EQ(match.coach->exit_code(), 0) << ReadFile(match.coach_err_path);
    EXPECT_EQ(match.standin->exit_code(), 0) << ReadFile(match.standin_err_path);
    EXPECT_EQ(player->exit_code(), 0) << ReadFile(player_err);
    record = ReadRecord(match.record_path);
    lines = ReadLines(player_out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Words(lines.back())[0], "end") << lines.back();
  }

  // The rest of the stand-in's lines of the kind, for client kNumber.
  std::vector<std::string> ClientLines(const std::string& kind) const {
    std::vector<std::string> out;
    for (const RecordLine& line : record)
      if (line.kind == kind && !line.words.empty() && line.words[0] == kNumberText)
        out.push_back(line.rest.substr(line.rest.find(' ') + 1));
    return out;
  }

  E2eMatch match;
  std::string player_out, player_err;
  std::unique_ptr<ChildProcess> player;
  std::string init_line;
  std::vector<RecordLine> record;
  std::vector<std::string> lines;
};

// One error of a decoded coordinate in the team's frame: between -0.5 and
// +1.5 units of the truth brought into the encodable range.
void ExpectWithinUnits(double said, double truth, double unit, double low, double high, const std::string& what) {
  const double kPrinted = 0.012;  // two decimals on either side
  double error = said - std::min(std::max(truth, low), high);
  EXPECT_GE(error, -0.5 * unit - kPrinted) << what;
  EXPECT_LE(error, 1.5 * unit + kPrinted) << what;
}

// Every world state that the example player printed is one that the coach
// said, in order, with every player within the encoding's resolution of
// his true position, in the team's frame.
void ExpectWorldStatesAtTruePositions(const Game& game, bool right) {
  // The players of one world state follow one another in the record.
  std::vector<std::vector<WsPlayer>> said;
  std::vector<int> cycles;
  bool in_one = false;
  for (const RecordLine& line : game.record) {
    WsPlayer p;
    bool ws = ParseWsPlayer(line, &p);
    if (ws && !in_one) {
      said.emplace_back();
      cycles.push_back(line.cycle);
    }
    if (ws) said.back().push_back(p);
    in_one = ws;
  }
  std::vector<std::vector<std::string>> printed = LinesOf(game.lines, "ws");
  ASSERT_GE(said.size(), 3u) << "the match should have world states";
  ASSERT_EQ(printed.size(), said.size());
  const double kUnitX = 54.0 / 225, kUnitY = 35.0 / 150;
  double turn = right ? -1 : 1;  // the field's frame into the team's
  for (size_t k = 0; k < said.size(); k++) {
    const std::vector<std::string>& w = printed[k];
    EXPECT_EQ(std::stoi(w[1]), cycles[k]);
    ASSERT_EQ(w.size(), 2 + 4 * said[k].size()) << "world state " << k;
    ASSERT_EQ(said[k].size(), 22u);
    for (size_t i = 0; i < said[k].size(); i++) {
      const WsPlayer& p = said[k][i];
      std::string team = w[2 + 4 * i];
      int number = std::stoi(w[3 + 4 * i]);
      double x = std::stod(w[4 + 4 * i]), y = std::stod(w[5 + 4 * i]);
      std::ostringstream what;
      what << "world state of cycle " << cycles[k] << ": " << team << " " << number << " printed (" << x << ", " << y
           << ") true (" << p.true_x << ", " << p.true_y << ") in the field's frame";
      EXPECT_EQ(team, p.own ? "own" : "opp") << what.str();
      EXPECT_EQ(number, p.number) << what.str();
      // The stand-in's own decoding of the same payload.
      EXPECT_NEAR(x, turn * p.said_x, 0.011) << what.str();
      EXPECT_NEAR(y, turn * p.said_y, 0.011) << what.str();
      ExpectWithinUnits(x, turn * p.true_x, kUnitX, -54, 324 * kUnitX, what.str());
      ExpectWithinUnits(y, turn * p.true_y, kUnitY, -35, 149 * kUnitY, what.str());
    }
  }
}

// The type notices that the player printed are those the stand-in passed
// on to it, each the type that the server had confirmed for that player
// by then; its own are those of the coach's changes of its type.
void ExpectNoticesOfConfirmedTypes(const Game& game) {
  int confirmed[12] = {0};
  std::vector<std::string> passed;  // "CYCLE N T"
  std::vector<int> own_confirmed;
  for (const RecordLine& line : game.record) {
    int number = 0, type = 0, at = 0;
    const char* text = line.rest.c_str();
    if (line.kind == "answer" && std::sscanf(text, "(ok change_player_type %d %d)", &number, &type) == 2) {
      confirmed[number] = type;
      if (number == kNumber) own_confirmed.push_back(type);
    } else if (line.kind == "notice" && std::sscanf(text, "(change_player_type %d %d)", &number, &type) == 2) {
      confirmed[number] = type;
    } else if (line.kind == "player_send" &&
               std::sscanf(text, "%*d (hear %d online_coach_%*[a-z] (freeform \"(cp %d %d)\"))", &at, &number, &type) ==
                   3) {
      ASSERT_TRUE(number >= 1 && number <= 11) << text;
      EXPECT_EQ(type, confirmed[number]) << text;
      passed.push_back(std::to_string(at) + " " + std::to_string(number) + " " + std::to_string(type));
    }
  }
  std::vector<std::string> printed;
  std::vector<int> own_printed;
  for (const std::vector<std::string>& w : LinesOf(game.lines, "cp")) {
    ASSERT_EQ(w.size(), 4u);
    printed.push_back(w[1] + " " + w[2] + " " + w[3]);
    if (std::stoi(w[2]) == kNumber) own_printed.push_back(std::stoi(w[3]));
  }
  EXPECT_GE(printed.size(), 10u) << "every player's type before the kick-off";
  EXPECT_EQ(printed, passed);
  EXPECT_FALSE(own_confirmed.empty());
  EXPECT_EQ(own_printed, own_confirmed);
  ExpectNoticesOnlyOfConfirmedTypes(game.record);
}

// Every (ot ...) that the player printed is one that the coach said and
// the stand-in passed on, in order; each opponent's type in it is his true
// type in the stand-in's frames at that cycle.
void ExpectOpponentTypesTrue(const Game& game, bool right) {
  // The true types of the last frame of each cycle, by side and number.
  std::map<int, std::vector<int>> truth;
  for (const RecordLine& line : game.record) {
    const std::vector<std::string>& w = line.words;
    if (line.kind != "frame" || w.size() < 5) continue;
    std::vector<int>& types = truth[line.cycle];
    types.assign(24, -1);
    for (size_t i = 5; i + 12 <= w.size(); i += 12) {
      int side = w[i] == "l" ? 0 : 1, number = std::stoi(w[i + 1]);
      if (number >= 1 && number <= 11) types[side * 12 + number] = std::stoi(w[i + 2]);
    }
  }
  std::vector<std::string> passed;
  for (const std::string& text : game.ClientLines("player_send")) {
    size_t at = text.find("(freeform \"(ot ");
    if (at != std::string::npos) passed.push_back(text.substr(at + 15, text.find(')', at + 15) - at - 15));
  }
  std::vector<std::vector<std::string>> printed = LinesOf(game.lines, "ot");
  ASSERT_EQ(printed.size(), passed.size());
  ASSERT_GE(printed.size(), 1u) << "the coach should find some opponents' types";
  int opponent = right ? 0 : 1, told = 0;
  for (size_t k = 0; k < printed.size(); k++) {
    const std::vector<std::string>& w = printed[k];
    ASSERT_GE(w.size(), 4u);
    ASSERT_EQ(w.size() % 2, 0u);
    std::string pairs;
    for (size_t i = 2; i < w.size(); i++) pairs += (i > 2 ? " " : "") + w[i];
    EXPECT_EQ(pairs, passed[k]);
    int cycle = std::stoi(w[1]);
    auto at = truth.upper_bound(cycle);
    ASSERT_NE(at, truth.begin());
    const std::vector<int>& types = std::prev(at)->second;
    for (size_t i = 2; i + 1 < w.size(); i += 2) {
      int number = std::stoi(w[i]), type = std::stoi(w[i + 1]);
      ASSERT_TRUE(number >= 1 && number <= 11);
      EXPECT_EQ(type, types[opponent * 12 + number]) << "opponent " << number << " told at cycle " << cycle;
      told++;
    }
  }
  EXPECT_GE(told, 8) << "most opponents move and are found";
}

// The player's status reports are the only ones of his number that reach
// the coach, each as the player printed it; its recovery follows the
// stand-in's by the server's rule (within one step); when it tires, the
// coach substitutes it, and it is fresh again.
void ExpectReportsOfThePlayerMoveTheCoach(const Game& game) {
  std::vector<std::vector<std::string>> status = LinesOf(game.lines, "status");
  std::vector<std::string> says = game.ClientLines("player_say");
  std::vector<std::string> reports = game.ClientLines("report");
  ASSERT_GE(says.size(), 30u);
  // The last say may come after the stand-in fell silent.
  ASSERT_TRUE(status.size() == says.size() || status.size() == says.size() + 1) << status.size() << " " << says.size();
  ASSERT_EQ(reports.size(), says.size()) << "every say is a status report, and no simulated one is sent";
  int tired_report = -1;
  for (size_t i = 0; i < says.size(); i++) {
    std::vector<std::string> s = Words(says[i]), r = Words(reports[i]);
    const std::vector<std::string>& p = status[i];
    ASSERT_EQ(s.size(), 3u) << says[i];
    ASSERT_EQ(r.size(), 3u) << reports[i];
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[2], s[2]) << "status " << i;
    EXPECT_NEAR(std::stod(p[4]), std::stod(s[1]), 0.0021) << "status " << i << ": estimated and true recovery";
    // The payload tells the levels of what the player printed.
    StatusLevels levels = StatusLevelsOf(std::stod(p[3]), std::stod(p[4]), 8000);
    EXPECT_EQ(std::stoi(r[1]), levels.recovery) << says[i];
    EXPECT_EQ(std::stoi(r[2]), levels.stamina) << says[i];
    if (tired_report < 0 && levels.recovery < 10) tired_report = (int)i;
  }
  ASSERT_GE(tired_report, 0) << "player " << kNumber << " should tire";

  // The coach substitutes him only after a report told him tired.
  size_t told = 0;
  int substituted_at = -1;
  for (size_t i = 0; i < game.record.size(); i++) {
    const RecordLine& line = game.record[i];
    if (line.kind == "report" && line.words.size() == 4 && line.words[0] == kNumberText && std::stoi(line.words[2]) < 10 &&
        told == 0)
      told = i;
    int number = 0, type = 0;
    if (line.kind == "answer" && line.cycle > 0 &&
        std::sscanf(line.rest.c_str(), "(ok change_player_type %d %d)", &number, &type) == 2 && number == kNumber) {
      EXPECT_GT(told, 0u) << "substituted before a report told him tired, at cycle " << line.cycle;
      substituted_at = line.cycle;
      break;
    }
  }
  ASSERT_GE(substituted_at, 0) << "the coach should substitute the tired player";
  // Fresh again after the change of his type.
  bool fresh = false;
  for (const std::vector<std::string>& p : status)
    if (std::stoi(p[1]) > substituted_at && p[4] == "1.0000") fresh = true;
  EXPECT_TRUE(fresh);
}

class ExamplePlayer : public testing::TestWithParam<const char*> {};

TEST_P(ExamplePlayer, DecodesWhatTheCoachSaysAndReportsItsStatus) {
  std::string side = GetParam();
  Game game("example_player_" + side);
  // The true frames, for the opponents' true types, come with a game log.
  std::string log = TestFilePath("example_player_" + side + ".rcg");
  game.Play({"--side", side, "--step", "25", "--record-frames", "--log", log}, {});
  std::remove(log.c_str());
  if (HasFatalFailure()) return;
  EXPECT_EQ(game.init_line, "init " + side + " 7 before_kick_off");
  // The player declared its languages; the coach was told.
  std::vector<std::string> clang = game.ClientLines("player_send");
  EXPECT_NE(std::find(clang.begin(), clang.end(), "(ok clang (ver 7 16))"), clang.end());
  bool coach_told = false;
  for (const RecordLine& line : game.record)
    coach_told = coach_told || (line.kind == "clang" && line.rest == "(clang (ver (p \"Vantorella\" 7) 7 16))");
  EXPECT_TRUE(coach_told);
  EXPECT_TRUE(LinesOf(game.lines, "unsupported").empty());
  EXPECT_TRUE(LinesOf(game.lines, "refused").empty());
  {
    SCOPED_TRACE("world states");
    ExpectWorldStatesAtTruePositions(game, side == "r");
  }
  {
    SCOPED_TRACE("type notices");
    ExpectNoticesOfConfirmedTypes(game);
  }
  {
    SCOPED_TRACE("opponents' types");
    ExpectOpponentTypesTrue(game, side == "r");
  }
  {
    SCOPED_TRACE("status reports");
    ExpectReportsOfThePlayerMoveTheCoach(game);
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, ExamplePlayer, testing::Values("l", "r"));

// Without (clang (ver ...)) the server passes each of the coach's says as
// (unsupported_clang): the player hears that and decodes nothing.
TEST(ExamplePlayerWithoutClang, HearsOnlyUnsupported) {
  Game game("example_player_no_clang");
  game.Play({"--cycles", "200", "--step", "10"}, {"--no-clang"});
  if (HasFatalFailure()) return;
  int accepted = 0;
  for (const Command& c : ReadMatch(game.record).commands)
    if (c.received.text.compare(0, 5, "(say ") == 0 && c.answer == "(ok say)") accepted++;
  for (const RecordLine& line : game.record) EXPECT_NE(line.kind, "clang");
  std::vector<std::string> passed = game.ClientLines("player_send");
  int unsupported = 0;
  for (const std::string& text : passed)
    if (text.find("(unsupported_clang)") != std::string::npos) unsupported++;
  EXPECT_GE(accepted, 10) << "the type notices at least";
  EXPECT_EQ(unsupported, accepted);
  EXPECT_EQ((int)LinesOf(game.lines, "unsupported").size(), unsupported);
  for (const char* kind : {"ws", "cp", "ot", "ct", "refused"}) EXPECT_TRUE(LinesOf(game.lines, kind).empty()) << kind;
  EXPECT_FALSE(LinesOf(game.lines, "status").empty());
}

// A UDP socket on 127.0.0.1 that plays the server's part.
struct Socket {
  Socket() {
    fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, (sockaddr*)&a, sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, (sockaddr*)&a, &n);
    port = ntohs(a.sin_port);
  }
  ~Socket() { close(fd); }
  // The next datagram within two seconds (empty when none), and its sender.
  std::string Receive(sockaddr_in* from = nullptr) {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) return "";
    char buf[9000];
    sockaddr_in a;
    socklen_t n = sizeof a;
    ssize_t got = recvfrom(fd, buf, sizeof buf, 0, (sockaddr*)&a, &n);
    if (from) *from = a;
    return got > 0 ? std::string(buf, (size_t)got) : "";
  }
  void Send(const sockaddr_in& to, const std::string& bytes) {
    sendto(fd, bytes.data(), bytes.size(), 0, (const sockaddr*)&to, sizeof to);
  }
  int fd, port;
};

TEST(ExamplePlayerAgainstAnything, SurvivesCutAndGarbledMessages) {
  std::string out = TestFilePath("example_player_anything.out"), err = TestFilePath("example_player_anything.err");
  Socket init_port, server;
  ChildProcess player({EXAMPLE_PLAYER_BIN, "--port", std::to_string(init_port.port), "--every", "1", "--silence-ms",
                       "1000"},
                      out, err);
  sockaddr_in player_address;
  EXPECT_EQ(init_port.Receive(&player_address), std::string("(init Vantorella (version 19))") + '\0');
  server.Send(player_address, std::string("(init r 3 before_kick_off)") + '\0');
  EXPECT_EQ(server.Receive(), std::string("(clang (ver 7 16))") + '\0');

  const std::vector<std::string> messages = {
      "(server_param (half_time 300)(nr_normal_halfs 2)(recover_dec 0.002)(recover_dec_thr 0.3)(recover_min "
      "0.5)(simulator_step 100)(stamina_max 8000))",
      "(sense_body 12 (view_mode high normal) (stamina 2000 1 130600) (speed 0 0))",
      "(hear 2973 online_coach_right (freeform \" (ws eAyuajUz)\"))",
      "(hear 12 online_coach_right (freeform \"(cp 3 12)\"))",
      "(hear 12 online_coach_right (freeform \"(ot 2 14 7 3 11 0)\"))",
      "(hear 12 online_coach_right (unsupported_clang))",
      "(hear 3000 referee kick_off_l)",
      "(change_player_type 3 12)",
      "(init r 3 play_on)",
      "(server_param (stamina_max 1e999)(simulator_step 1e-300)(half_time 1e300)(recover_dec -1e308))",
      "(sense_body 99999999999999999999 (stamina -1e999 1 1))",
      "(hear -5 referee kick_off_l)",
      "(change_player_type 99999999999 -99999999999)",
  };
  unsigned long long seed = 7;
  auto next = [&seed]() { return (unsigned)((seed = seed * 6364136223846793005ULL + 1442695040888963407ULL) >> 33); };
  for (const std::string& m : messages) {
    // Every prefix, with and without the zero byte, and a garbled copy.
    for (size_t cut = 0; cut <= m.size(); cut++) {
      server.Send(player_address, m.substr(0, cut));
      server.Send(player_address, m.substr(0, cut) + '\0');
      std::string bent = m;
      for (int k = 0; k < 3; k++) bent[next() % bent.size()] = (char)next();
      server.Send(player_address, bent);
    }
    usleep(20000);  // let it read before its socket's buffer fills
  }
  server.Send(player_address, std::string(8192, '('));
  // Today's parameters again, and one sense_body: the full status.
  server.Send(player_address, messages[0] + '\0');
  server.Send(player_address, std::string("(change_player_type 3 5)") + '\0');
  server.Send(player_address, std::string("(sense_body 40 (view_mode high normal) (stamina 8000 1 130600))") + '\0');
  bool full = false;
  for (std::string said = server.Receive(); !said.empty() && !full; said = server.Receive())
    full = said == std::string("(say \"s/\")") + '\0';
  EXPECT_TRUE(full);
  ASSERT_TRUE(player.Wait(20000));
  EXPECT_EQ(player.exit_code(), 0) << ReadFile(err);
  std::vector<std::string> lines = ReadLines(out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "init r 3 before_kick_off");
  EXPECT_EQ(lines.back().compare(0, 4, "end "), 0) << lines.back();
  const std::vector<std::string> kinds = {"status", "type", "ws", "cp", "ot", "ct", "unsupported", "refused", "end"};
  for (size_t i = 1; i < lines.size(); i++)
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), Words(lines[i] + " x")[0]), kinds.end()) << lines[i];
  if (!HasFailure()) {
    std::remove(out.c_str());
    std::remove(err.c_str());
  }
}

// The stand-in refuses real clients without a player port, and numbers
// that are no coached field player's.
TEST(ExamplePlayerStandinOptions, RefusesBadPlayerOptions) {
  const std::vector<std::vector<std::string>> bad = {
      {"--player", "7"}, {"--player-port", "0", "--player", "1"}, {"--player-port", "0", "--player", "7,7"},
      {"--player-port", "70000", "--player", "7"}};
  for (const std::vector<std::string>& options : bad) {
    std::vector<std::string> args = {STANDIN_BIN, "--port", "0"};
    args.insert(args.end(), options.begin(), options.end());
    std::string out = TestFilePath("example_player_options.out"), err = TestFilePath("example_player_options.err");
    ChildProcess standin(args, out, err);
    ASSERT_TRUE(standin.Wait(10000));
    EXPECT_EQ(standin.exit_code(), 2) << options[1];
    std::remove(out.c_str());
    std::remove(err.c_str());
  }
}

// A player that never heard the server (a port where nobody answers) says
// so on standard error, prints no end line, and exits with status 3.
TEST(ExamplePlayerAgainstAnything, NeverHeardTheServerSaysSoAndFails) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, (sockaddr*)&a, sizeof a), 0);
  socklen_t length = sizeof a;
  ASSERT_EQ(getsockname(fd, (sockaddr*)&a, &length), 0);
  std::string port = std::to_string(ntohs(a.sin_port));
  std::string out = TestFilePath("example_player_silent.out"), err = TestFilePath("example_player_silent.err");
  ChildProcess player({EXAMPLE_PLAYER_BIN, "--port", port, "--silence-ms", "500"}, out, err);
  ASSERT_TRUE(player.Wait(10000));
  close(fd);
  EXPECT_EQ(player.exit_code(), 3);
  EXPECT_EQ(ReadFile(out), "");
  EXPECT_EQ(ReadFile(err),
            "example_player: no answer from 127.0.0.1 port " + port + " within 500 ms: is the server running there?\n");
  std::remove(out.c_str());
  std::remove(err.c_str());
}

}  // namespace
