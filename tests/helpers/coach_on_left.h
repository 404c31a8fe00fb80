// A coach of the left team, its link connected to a UDP peer in the
// server's place, that knows the play mode: the fixture of the tests that
// run the coach's per-sight step on sights they set up.
#ifndef TESTS_HELPERS_COACH_ON_LEFT_H
#define TESTS_HELPERS_COACH_ON_LEFT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers/memory_fixture.h"
#include "helpers/udp_peer.h"
#include "session/netif.h"

class CoachOnLeft : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(nullptr, BuildMemory());
    sock = init_connection("127.0.0.1", server.port());
    ASSERT_GE(sock.socket_fd, 0);
    Mem->my_side = TS_Left;
    Mem->their_side = TS_Right;
    // As after a referee message.
    Mem->mode_known = TRUE;
  }

  // The per-sight step on the sight stored in the world, its lines kept
  // off the test's output; the datagrams it sent.
  std::vector<std::string> Step() {
    testing::internal::CaptureStderr();
    Mem->SetplaySightHandler();
    testing::internal::GetCapturedStderr();
    return server.ReceiveAllSentBy(&sock);
  }

  // Of the datagrams sent, those that hold the word.
  static std::vector<std::string> Holding(const std::vector<std::string>& sent, const char* word) {
    std::vector<std::string> kept;
    for (const std::string& d : sent)
      if (d.find(word) != std::string::npos) kept.push_back(d);
    return kept;
  }

  UdpPeer server;
};

#endif
