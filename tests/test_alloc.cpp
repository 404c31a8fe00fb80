// Once the coach runs, no message and no cycle allocates: this program
// replaces the global allocation functions and counts every call while
// sights, referee messages, heard messages and the coach's commands go
// through.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "helpers/memory_fixture.h"
#include "helpers/udp_peer.h"
#include "parse/parse.h"
#include "session/netif.h"

static std::atomic<long> allocations{0};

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

const char* const kTypes[18] = {
    "(player_type 0 1.05 45 0.4 5 0.006 0.3 0.7 0.1 50 1 0.6)",
    "(player_type 1 1.05 50.9655 0.444787 6.11968 0.00500575 0.3 0.674637 0.0746366 62.9709 0.948117 0.548117)",
    "(player_type 2 1.05 49.7497 0.342643 3.56608 0.00520838 0.3 0.604843 0.00484307 57.4243 0.970303 0.570303)",
    "(player_type 3 1.05 45.1141 0.412413 5.31032 0.00598099 0.3 0.700493 0.100493 63.0374 0.94785 0.54785)",
    "(player_type 4 1.05 46.4131 0.354279 3.85699 0.00576448 0.3 0.631295 0.0312953 53.613 0.985548 0.585548)",
    "(player_type 5 1.05 41.0042 0.410515 5.26289 0.00666596 0.3 0.742958 0.142958 68.9819 0.924072 0.524072)",
    "(player_type 6 1.05 41.3109 0.361229 4.03072 0.00661486 0.3 0.657128 0.0571283 89.2404 0.843038 0.443038)",
    "(player_type 7 1.05 42.2836 0.331233 3.28082 0.00645274 0.3 0.610057 0.0100573 78.6436 0.885426 0.485426)",
    "(player_type 8 1.05 46.2737 0.349975 3.74937 0.00578772 0.3 0.753601 0.153601 85.0004 0.859998 0.459998)",
    "(player_type 9 1.05 47.5439 0.359909 3.99774 0.00557602 0.3 0.677395 0.0773946 54.0089 0.983964 0.583964)",
    "(player_type 10 1.05 50.3233 0.459787 6.49467 0.00511278 0.3 0.667239 0.0672388 75.0005 0.899998 0.499998)",
    "(player_type 11 1.05 47.3478 0.326613 3.16533 0.0056087 0.3 0.655458 0.0554584 53.7645 0.984942 0.584942)",
    "(player_type 12 1.05 44.973 0.424451 5.61128 0.0060045 0.3 0.647857 0.0478574 79.3436 0.882626 0.482626)",
    "(player_type 13 1.05 42.1219 0.410898 5.27244 0.00647968 0.3 0.654253 0.0542532 86.1596 0.855362 0.455362)",
    "(player_type 14 1.05 47.5591 0.368432 4.21079 0.00557348 0.3 0.607523 0.00752322 59.1845 0.963262 0.563262)",
    "(player_type 15 1.05 49.7341 0.345238 3.63095 0.00521098 0.3 0.796838 0.196838 63.5881 0.945648 0.545648)",
    "(player_type 16 1.05 51.2333 0.472235 6.80588 0.00496112 0.3 0.639775 0.0397748 69.3837 0.922465 0.522465)",
    "(player_type 17 1.05 49.2088 0.410814 5.27036 0.00529853 0.3 0.701831 0.101831 56.754 0.972984 0.572984)",
};

// Hands one datagram to the coach as the SIGIO handler does.
void Deliver(const char* text) {
  size_t length = strnlen(text, BUFSIZE - 2);
  memcpy(recvbuf, text, length);
  recvbuf[length] = '\n';
  recvbuf[length + 1] = '\0';
  if (Parse(recvbuf, Mem) == ST_Sight) Mem->SetplaySightHandler();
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
  ASSERT_NE(BuildMemory({"-team_name", "Vantorella"}), nullptr);
  sock = init_connection("127.0.0.1", server.port());
  ASSERT_NE(sock.socket_fd, -1);
  // Everything the test itself needs is built before counting starts.
  testing::internal::CaptureStderr();
  long before = allocations.load();

  for (const char* type : kTypes) Deliver(type);
  int time = 0;
  float x = 0, v = 0;
  DeliverSight(time++, x, v);  // before the kick-off: the types are assigned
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
  Mem->SendCoachMessage();

  long counted = allocations.load() - before;
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(counted, 0);
  EXPECT_NE(errors.find("Coach Talks"), std::string::npos) << "the coach said nothing: the run did not reach its commands";
}

}  // namespace
