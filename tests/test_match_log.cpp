// A whole real game of today's server as the coach received it
// (tests/fixtures/match.log: 1,200 cycles of protocol 19, with back
// passes, free-kick faults and goalkeeper catches), fed message by message
// through the session's datagram step, with a UDP peer on loopback in the
// server's place that takes the coach's commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "helpers/memory_fixture.h"
#include "helpers/udp_peer.h"
#include "session/netif.h"
#include "session/session.h"

namespace {

// The messages of a log written with save_log: each is followed by two
// empty lines.
std::vector<std::string> Messages(const std::string& path) {
  std::vector<std::string> messages;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) messages.push_back(line);
  }
  return messages;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

TEST(MatchLog, RealGameOfTodaysServer) {
  std::vector<std::string> messages = Messages(FIXTURES_DIR "/match.log");
  ASSERT_GT(messages.size(), 3000u);
  UdpPeer server;
  ASSERT_NE(nullptr, BuildMemory());
  sock = init_connection("127.0.0.1", server.port());
  ASSERT_GE(sock.socket_fd, 0);

  static char buffer[RECV_BUFSIZE];
  std::string errors;
  int sights = 0, world_states = 0;
  std::vector<std::string> modes_seen;
  for (const std::string& message : messages) {
    snprintf(buffer, sizeof buffer, "%s", message.c_str());
    testing::internal::CaptureStderr();
    SenseType kind = handle_datagram(buffer);
    std::string err = testing::internal::GetCapturedStderr();
    // The coach's own lines; everything else is a report.
    for (size_t start = 0; start < err.size();) {
      size_t end = err.find('\n', start);
      std::string line = err.substr(start, end - start);
      start = end == std::string::npos ? err.size() : end + 1;
      if (StartsWith(line, "COACH ERROR:")) errors += line + "\n";
    }
    if (kind != ST_Sight) continue;
    sights++;
    PlayMode mode = Mem->GetPlayMode();
    if (modes_seen.empty() || modes_seen.back() != PlayModeName(mode)) modes_seen.push_back(PlayModeName(mode));
    for (const std::string& sent : server.ReceiveAllSentBy(&sock)) {
      SCOPED_TRACE(sent + " at " + std::to_string(Mem->GetTime()) + " in " + PlayModeName(mode));
      // Nothing is said or changed while the ball is in play.
      EXPECT_NE(mode, PM_Play_On);
      if (sent.find("(ws ") != std::string::npos) {
        world_states++;
        EXPECT_TRUE(PlayModeOf(mode).broadcast);
      }
    }
  }
  // The whole game: the server's parameters (cut at the receive limit of
  // the coach that recorded it), every referee word understood.
  EXPECT_EQ("COACH ERROR: Server parameters cut short\n", errors);
  EXPECT_GT(sights, 1400);
  EXPECT_FLOAT_EQ(0.94f, Mem->ball_decay);
  EXPECT_EQ(600, Mem->half_time);
  EXPECT_EQ(1200, Mem->GetTime());
  EXPECT_EQ(PM_Time_Over, Mem->GetPlayMode());
  EXPECT_GT(world_states, 0);
  // Today's modes reached the coach's cycles as they came.
  const std::vector<std::string> today = {"free_kick_r", "back_pass_r", "indirect_free_kick_l", "back_pass_l",
                                          "indirect_free_kick_r"};
  for (const std::string& mode : today) {
    EXPECT_NE(std::find(modes_seen.begin(), modes_seen.end(), mode), modes_seen.end()) << mode;
  }
  // The opponents' types that the server gave at the kick-off.
  for (int n = 2; n <= 11; n++) EXPECT_EQ(1, Mem->type_word.their_type_changes[n]) << n;
}

}  // namespace
