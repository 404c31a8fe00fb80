// Once the coach runs, no message and no cycle allocates: this program
// replaces the global allocation functions and counts every call while
// sights, referee messages, heard messages and the coach's commands (the
// team graphic's tiles among them) go through.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "helpers/memory_fixture.h"
#include "helpers/player_types.h"
#include "helpers/udp_peer.h"
#include "session/netif.h"
#include "session/session.h"

static std::atomic<long> allocations{0};

// These replacements are the allocation functions of this program; GCC
// cannot see that the memory of free() came from malloc() in them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  allocations++;
  void* p = malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) {
  allocations++;
  void* p = malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }

namespace {


// Hands one datagram to the coach as the SIGIO handler does.
void Deliver(const char* text) {
  size_t length = strnlen(text, MAX_RECEIVE);
  memcpy(recvbuf, text, length);
  recvbuf[length] = '\0';
  handle_datagram(recvbuf);
}

// A sight of both teams at the given time, the ball rolling under decay.
void DeliverSight(int time, float ball_x, float ball_vx) {
  static char text[BUFSIZE];
  int n = snprintf(text, sizeof(text), "(see_global %d ((g r) 52.5 0) ((g l) -52.5 0) ((b) %.3f 0.5 %.4f 0)", time,
                   ball_x, ball_vx);
  for (int side = 0; side < 2; side++) {
    for (int number = 1; number <= 11; number++) {
      n += snprintf(text + n, sizeof(text) - n, " ((p \"%s\" %d%s) %d %d 0 0 0 0)", side == 0 ? "Vantorella" : "Rivals",
                    number, number == 1 ? " goalie" : "", (side == 0 ? -4 : 4) * number, 5 * number - 30);
    }
  }
  snprintf(text + n, sizeof(text) - n, ")");
  Deliver(text);
}

TEST(Allocation, NoneOnceTheCoachRuns) {
  UdpPeer server;
  ASSERT_NE(BuildMemory({"-team_name", "Vantorella", "-team_graphic", SOURCE_DIR "/docs/vantorella-logo.xpm"}),
            nullptr);
  sock = init_connection("127.0.0.1", server.port());
  ASSERT_NE(sock.socket_fd, -1);
  // The logo is read once, at the start.
  LoadTeamGraphic(Mem);
  // Everything the test itself needs is built before counting starts.
  testing::internal::CaptureStderr();
  long before = allocations.load();

  Deliver("(server_param (audio_cut_dist 50)(ball_decay 0.94)(ball_rand 0.05)(goal_width 14.02)(half_time 300)"
          "(landmark_file \"~/.rcssserver-landmark.xml\")(send_vi_step 100)(simulator_step 100)(stamina_max 8000))");
  Deliver("(player_param (player_types 18)(pt_max 1)(subs_max 3))");
  for (const char* type : REAL_TYPES) Deliver(type);
  int time = 0;
  float x = 0, v = 0;
  DeliverSight(time++, x, v);  // before the kick-off: the types are asked for
  static char answer[64];
  for (int n = 2; n <= 11; n++) {
    snprintf(answer, sizeof answer, "(change_player_type %d %d)", n, Mem->assigned_type[n]);
    Deliver(answer);
    snprintf(answer, sizeof answer, "(ok change_player_type %d %d)", n, Mem->assigned_type[n]);
    Deliver(answer);
  }
  Deliver("(ok team_graphic 0 0)");
  Deliver("(error invalid_xpm_data)");
  Deliver("(warning invalid_tile_location)");
  Deliver("(warning no_such_player)");
  Deliver("(change_player_type 5)");
  Deliver("(hear 0 referee kick_off_l)");
  DeliverSight(time++, x, v);
  for (int round = 0; round < 6; round++) {
    Deliver("(hear 1 referee play_on)");
    v = 2.0f;
    for (int i = 0; i < 40; i++) {
      DeliverSight(time++, x, v);
      x += v;
      v *= 0.96f;
      Deliver("(hear 5 (p \"Vantorella\" 7) \"j<\")");
    }
    Deliver(round % 2 ? "(hear 300 referee goal_kick_r)" : "(hear 300 referee kick_in_l)");
    for (int i = 0; i < 25; i++) DeliverSight(time++, x, 0);
    Deliver("(hear 300 referee goal_l_1)");
    for (int i = 0; i < 25; i++) DeliverSight(time + 100, x, 0);
  }
  Deliver("(ok say)");
  Deliver("(error unknown_command)");
  Deliver("(warning no_subs_left)");
  Deliver("(think)");
  Mem->SendCoachMessage();

  long counted = allocations.load() - before;
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(counted, 0);
  EXPECT_EQ(Mem->graphic.sent, TEAM_GRAPHIC_TILES_PER_SIGHT);
  EXPECT_NE(errors.find("Coach Talks"), std::string::npos) << "the coach said nothing: the run did not reach its commands";
}

}  // namespace
