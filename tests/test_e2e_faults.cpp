// The coach program against faults from outside, end to end: the stand-in
// server (tools/standin.cpp) sends garbage, cut-short and oversized
// datagrams from its session's port, floods the coach from another
// address, or falls silent in the middle of the match. The coach keeps
// coaching, or ends its session, never crashes and sends nothing that it
// should not. Everything the coach sent is judged from the stand-in's
// record.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpers/e2e_match.h"
#include "helpers/process.h"

namespace {

const std::vector<std::string> kSessionLines = {"Vantorella -> Starting Coach",
                                                "Vantorella -> Killing Coach"};

// The stand-in's whole story at 10 ms a sight: about seven seconds.
const std::vector<std::string> kMatch = {"--step", "10", "--record-sights", "--summary"};

bool BeginsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A report of AddressSanitizer or UndefinedBehaviorSanitizer (the coach
// of the sanitizer build is sanitized too).
void ExpectNoSanitizerReport(const E2eMatch& match) {
  std::string err = ReadFile(match.coach_err_path);
  for (const char* report : {"Sanitizer", "runtime error"}) {
    size_t at = err.find(report);
    EXPECT_EQ(at, std::string::npos) << err.substr(at == std::string::npos ? 0 : at, 2000);
  }
}

// A command that the coach sent, with the stand-in's answer.
struct Command {
  Received received;
  long long ms = 0;
  std::string answer;
};

// Every datagram after the init request up to the stand-in's end, in order.
std::vector<Command> Commands(const std::vector<RecordLine>& record) {
  std::vector<Command> commands;
  bool init = true;
  for (size_t i = 0; i < record.size() && record[i].kind != "end"; i++) {
    Command c;
    if (!ParseReceived(record[i], &c.received)) continue;
    if (init) {
      init = false;
      continue;
    }
    c.ms = record[i].ms;
    if (i + 1 < record.size() && record[i + 1].kind == "answer") c.answer = record[i + 1].rest;
    commands.push_back(c);
  }
  return commands;
}

bool IsTypeChange(const Command& c) { return BeginsWith(c.received.text, "(change_player_type "); }
bool IsWorldState(const Command& c) { return BeginsWith(c.received.text, "(say (freeform \" (ws "); }

// The init request at the online-coach port, then only (eye on), type
// changes and free-form says, all at the session's port from the coach's
// one port, none during play_on, each accepted; no world state said that
// the stand-in cannot decode.
void ExpectNothingItShouldNotSend(const std::vector<RecordLine>& record) {
  Received init;
  ASSERT_FALSE(record.empty());
  ASSERT_TRUE(ParseReceived(record[0], &init));
  EXPECT_EQ(init.at, "init");
  EXPECT_EQ(init.text, "(init Vantorella (version 8.00))");
  std::vector<Command> commands = Commands(record);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands[0].received.text, "(eye on)");
  for (size_t i = 0; i < commands.size(); i++) {
    const Command& c = commands[i];
    const std::string& text = c.received.text;
    EXPECT_EQ(c.received.at, "game") << text;
    EXPECT_EQ(c.received.from, init.from) << text;
    EXPECT_TRUE(c.received.zero) << text;
    EXPECT_EQ(c.answer.compare(0, 3, "(ok"), 0) << text << " -> " << c.answer;
    if (i == 0) continue;
    EXPECT_TRUE(IsTypeChange(c) || BeginsWith(text, "(say (freeform \"")) << text;
    EXPECT_NE(c.received.mode, "play_on") << text;
  }
  for (const RecordLine& line : record)
    EXPECT_FALSE(line.kind == "ws" && line.words.size() == 1) << "a world state that does not decode at "
                                                              << line.ms << " ms";
}

// The types assigned before the kick-off, and after the first fault (at
// after_ms) world states said and tired players substituted.
void ExpectKeepsCoaching(const std::vector<RecordLine>& record, long long after_ms) {
  int types = 0, world_states = 0, substitutions = 0;
  for (const Command& c : Commands(record)) {
    if (IsTypeChange(c) && c.received.mode == "before_kick_off") types++;
    if (c.ms <= after_ms) continue;
    if (IsWorldState(c)) world_states++;
    if (IsTypeChange(c) && c.received.mode != "before_kick_off") substitutions++;
  }
  EXPECT_EQ(types, 10);
  EXPECT_GE(world_states, 2);
  EXPECT_GE(substitutions, 1);
}

struct Fault {
  const char* name;
  std::vector<std::string> options;
  // The kinds of datagram of the stand-in's "fault" lines, each of which
  // must have been sent, and their least length; none for a flood.
  std::vector<std::string> kinds;
  int min_length;
  // Faults from the server's address reach the coach's parser, which
  // reports what it cannot read; a flood from another address is dropped
  // without a word.
  bool from_server;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class E2eFaults : public testing::TestWithParam<Fault> {};

TEST_P(E2eFaults, CoachKeepsCoachingAndSendsNothingItShouldNot) {
  const Fault& fault = GetParam();
  E2eMatch match(std::string("e2e_faults_") + fault.name);
  std::vector<std::string> options = kMatch;
  options.insert(options.end(), fault.options.begin(), fault.options.end());
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, options));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "8"}));
  ASSERT_TRUE(match.WaitBoth(90000));
  EXPECT_EQ(match.coach->exit_code(), 0) << "signal " << match.coach->term_signal();
  EXPECT_EQ(SessionLines(match), kSessionLines);
  ExpectNoSanitizerReport(match);
  EXPECT_EQ(match.standin->exit_code(), 0) << ReadFile(match.standin_err_path);

  std::vector<RecordLine> record = ReadRecord(match.record_path);
  long long first_fault_ms = -1;
  std::set<std::string> kinds;
  for (const RecordLine& line : record) {
    if (line.kind != "fault" && line.kind != "flood") continue;
    if (first_fault_ms < 0) first_fault_ms = line.ms;
    ASSERT_EQ(line.words.size(), 2u) << line.rest;
    if (line.kind == "flood") {
      EXPECT_EQ(line.words[0], line.words[1]) << "datagrams of the flood not sent";
      continue;
    }
    kinds.insert(line.words[0]);
    EXPECT_GE(std::stoi(line.words[1]), fault.min_length) << line.rest;
  }
  ASSERT_GE(first_fault_ms, 0) << "no fault was sent";
  EXPECT_EQ(kinds, std::set<std::string>(fault.kinds.begin(), fault.kinds.end()));
  std::string err = ReadFile(match.coach_err_path);
  if (fault.from_server)
    EXPECT_NE(err.find("COACH ERROR: Could not incorporate sense\n"), std::string::npos);
  else
    EXPECT_EQ(err.find("COACH ERROR"), std::string::npos) << err;
  {
    SCOPED_TRACE("what the coach sent");
    ExpectNothingItShouldNotSend(record);
  }
  {
    SCOPED_TRACE("coaching after the first fault");
    ExpectKeepsCoaching(record, first_fault_ms);
  }
}

// Garbage after every sight: random bytes, empty datagrams, cut-short
// copies of sights, referee messages, players' messages and player types,
// and sights with a few bytes changed. Oversized datagrams after every
// third sight: sights padded with objects after the players or before the
// ball, long players' messages, random bytes. A flood of 3000 datagrams
// from 127.0.0.2 (referee messages that would change the play mode, bent
// sights, random bytes), sent from the port number of the online-coach
// port: a coach that took them for the server's would send its next
// commands there.
INSTANTIATE_TEST_SUITE_P(
    FromOutside, E2eFaults,
    testing::Values(Fault{"Garbage",
                          {"--garbage", "1"},
                          {"random", "empty", "cut-sight", "cut-referee", "cut-hear", "cut-type", "bent-sight"},
                          0,
                          true},
                    Fault{"Oversize",
                          {"--oversize", "3"},
                          {"padded-sight", "sight-behind-padding", "long-hear", "long-random"},
                          3000,
                          true},
                    Fault{"Flood", {"--flood", "3000"}, {}, 0, false}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// A server that falls silent in the middle of play: the session ends by
// itself 3 to 3.5 s after the last sight, and the coach sends nothing more.
// The stand-in lingers and records what arrives; the test marks the
// coach's end with a datagram of its own to the stand-in, so that both
// times come from the stand-in's clock (a loaded machine can only make
// the measured silence longer).
TEST(E2eFaultsSilence, ServerSilentMidMatchEndsTheSession) {
  const int kSilentAt = 150;
  E2eMatch match("e2e_faults_silent");
  std::vector<std::string> options = kMatch;
  options.insert(options.end(), {"--silent-at", std::to_string(kSilentAt), "--linger", "7000"});
  ASSERT_TRUE(match.StartStandin(STANDIN_BIN, options));
  ASSERT_TRUE(match.StartCoach(COACH_BIN, {"-version", "8"}));
  ASSERT_NE(WaitForLine(match.record_path, "end ", 30000), "");
  ASSERT_NE(WaitForLine(match.coach_out_path, "Vantorella -> Killing Coach", 10000), "");
  const std::string kMarker = "(the coach has ended its session)";
  int marker = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(marker, 0);
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons((uint16_t)match.port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(sendto(marker, kMarker.c_str(), kMarker.size() + 1, 0, (sockaddr*)&to, sizeof to),
            (ssize_t)kMarker.size() + 1);
  close(marker);
  ASSERT_TRUE(match.WaitBoth(20000));
  EXPECT_EQ(match.coach->exit_code(), 0) << "signal " << match.coach->term_signal();
  EXPECT_EQ(SessionLines(match), kSessionLines);
  ExpectNoSanitizerReport(match);
  EXPECT_EQ(match.standin->exit_code(), 0) << ReadFile(match.standin_err_path);

  std::vector<RecordLine> record = ReadRecord(match.record_path);
  ExpectNothingItShouldNotSend(record);
  // The server's last datagram: its last sight, or an answer after it.
  long long last_ms = -1, end_ms = -1, marker_ms = -1;
  int last_cycle = -1;
  for (const RecordLine& line : record) {
    Received r;
    if (end_ms < 0 && (line.kind == "sight" || line.kind == "answer")) last_ms = line.ms;
    if (line.kind == "sight") last_cycle = line.cycle;
    if (line.kind == "end") end_ms = line.ms;
    if (ParseReceived(line, &r) && r.text == kMarker) marker_ms = line.ms;
    if (end_ms >= 0 && line.kind == "recv") {
      EXPECT_EQ(r.text, kMarker) << "sent after the server fell silent";
    }
  }
  EXPECT_EQ(last_cycle, kSilentAt);
  ASSERT_GE(end_ms, 0);
  ASSERT_GE(marker_ms, 0);
  long long silence = marker_ms - last_ms;
  EXPECT_GE(silence, 3000 - 20);  // the stand-in writes its line just after sending
  EXPECT_LE(silence, 3500 + 1500);  // a loaded machine adds to the measure
}

}  // namespace
