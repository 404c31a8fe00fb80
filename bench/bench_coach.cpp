// Per-message costs of a running coach: a global sight through Parse and
// the whole coach cycle, the world-state encoder and the heard-message
// reader, each in a steady state (play_on, side known, types assigned,
// nothing written to standard error).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "codec/communic.h"
#include "options/Memory.h"
#include "parse/parse.h"
#include "session/netif.h"

namespace {

// The 18 player types in the protocol 7 form.
const char* const kPlayerTypes[18] = {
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

char sight[BUFSIZE];
size_t sight_length;
size_t time_offset;

// A global sight of 22 players as today's server sends it, with a five-digit
// time field that the benchmark rewrites in place.
void BuildSight() {
  int n = snprintf(sight, sizeof(sight), "(see_global 00000 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 10.25 -3.5 0 0)");
  time_offset = 12;
  for (int side = 0; side < 2; side++) {
    const char* team = side == 0 ? "Vantorella" : "Rivals";
    for (int number = 1; number <= 11; number++) {
      float x = (side == 0 ? -1.0f : 1.0f) * (4.5f * number);
      float y = -30.0f + 5.5f * number;
      n += snprintf(sight + n, sizeof(sight) - n, " ((p \"%s\" %d%s) %.2f %.2f 0.12 -0.08 %d %d)", team, number,
                    number == 1 ? " goalie" : "", x, y, 10 * number - 90, 5 * number - 30);
    }
  }
  n += snprintf(sight + n, sizeof(sight) - n, ")\n");
  sight_length = (size_t)n;
}

void SetTime(char* text, int time) {
  for (int i = 4; i >= 0; i--) {
    text[time_offset + i] = (char)('0' + time % 10);
    time /= 10;
  }
}

void Feed(const char* text) {
  static char buffer[BUFSIZE];
  size_t length = strnlen(text, BUFSIZE - 2);
  memcpy(buffer, text, length);
  buffer[length] = '\n';
  buffer[length + 1] = '\0';
  if (Parse(buffer, Mem) == ST_Sight) Mem->SetplaySightHandler();
}

// A coach in play_on with its side known and the types assigned. The
// set-up's own lines (type ranking, says) go to /dev/null.
void SteadyState() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  fflush(stderr);
  FILE* saved = freopen("/dev/null", "w", stderr);
  (void)saved;
  NewMemory();
  char program[] = "coach";
  char* argv[] = {program, nullptr};
  Mem->GetOptions(1, argv);
  Mem->Initialize();
  sock.socket_fd = -1;  // no server: commands go nowhere
  BuildSight();
  for (const char* type : kPlayerTypes) Feed(type);
  SetTime(sight, 1);
  Feed(sight);
  Feed("(hear 1 referee play_on)");
  SetTime(sight, 2);
  Feed(sight);
}

void BM_SightThroughCoachCycle(benchmark::State& state) {
  SteadyState();
  static char buffer[BUFSIZE];
  int time = 3;
  for (auto _ : state) {
    SetTime(sight, time);
    time = time < 99999 ? time + 1 : 3;
    memcpy(buffer, sight, sight_length + 1);
    if (Parse(buffer, Mem) == ST_Sight) Mem->SetplaySightHandler();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SightThroughCoachCycle);

void BM_EncodeWorldState(benchmark::State& state) {
  SteadyState();
  char payload[200];
  for (auto _ : state) {
    EncodeWorldState(payload, sizeof(payload));
    benchmark::DoNotOptimize(payload);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeWorldState);

void BM_HeardStatusReport(benchmark::State& state) {
  SteadyState();
  static const char heard[] = " (p \"Vantorella\" 7) \"j<\")\n";
  char buffer[64];
  for (auto _ : state) {
    memcpy(buffer, heard, sizeof(heard));
    parse_received_message2002(buffer);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeardStatusReport);

}  // namespace
