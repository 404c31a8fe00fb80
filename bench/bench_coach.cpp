// Per-message costs of a running coach: a global sight through Parse and
// the whole coach cycle, the world-state encoder and the heard-message
// reader, each in a steady state (play_on, side known, types assigned,
// nothing written to standard error); and the tiles of the team's logo,
// each encoded as it is sent before the kick-off.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "codec/communic.h"
#include "coach/teamgraphic.h"
#include "bench_common.h"
#include "helpers/player_types.h"
#include "session/Memory.h"
#include "parse/parse.h"
#include "session/netif.h"
#include "session/session.h"

namespace {


char sight[RECV_BUFSIZE];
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
  n += snprintf(sight + n, sizeof(sight) - n, ")");
  sight_length = (size_t)n;
}

void SetTime(char* text, int time) {
  for (int i = 4; i >= 0; i--) {
    text[time_offset + i] = (char)('0' + time % 10);
    time /= 10;
  }
}

// One datagram through the session's datagram step.
void Feed(const char* text) {
  static char buffer[RECV_BUFSIZE];
  size_t length = strnlen(text, MAX_RECEIVE);
  memcpy(buffer, text, length);
  buffer[length] = '\0';
  handle_datagram(buffer);
}

// A coach in play_on with its side known and the types assigned. The
// set-up's own lines (type ranking, says) go to /dev/null.
void SteadyState() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  QuietCoach();
  sock.socket_fd = -1;  // no server: commands go nowhere
  BuildSight();
  for (const char* type : REAL_TYPES) Feed(type);
  SetTime(sight, 1);
  Feed(sight);
  Feed("(hear 1 referee play_on)");
  SetTime(sight, 2);
  Feed(sight);
}

void BM_SightThroughCoachCycle(benchmark::State& state) {
  SteadyState();
  static char buffer[RECV_BUFSIZE];
  int time = 3;
  for (auto _ : state) {
    SetTime(sight, time);
    time = time < 99999 ? time + 1 : 3;
    memcpy(buffer, sight, sight_length + 1);
    handle_datagram(buffer);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SightThroughCoachCycle);

void BM_EncodeWorldState(benchmark::State& state) {
  SteadyState();
  char payload[200];
  for (auto _ : state) {
    EncodeWorldState(*Mem, Mem->my_side, Mem->cards.shown, payload, sizeof(payload));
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
    HeardStatus status;
    if (parse_received_message2002(buffer, Mem->team_name, Mem->stamina_max, &status)) Mem->StatusHeard(status);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeardStatusReport);

// Every tile of the project's logo, as the coach encodes it for its command.
void BM_EncodeLogoTiles(benchmark::State& state) {
  static XpmPixel logo[TEAM_GRAPHIC_HEIGHT][TEAM_GRAPHIC_WIDTH];
  XpmProblem problem;
  if (!ReadXpmFile(FIXTURES_DIR "/../../docs/vantorella-logo.xpm", kTeamGraphicLimits, &logo[0][0], &problem)) {
    state.SkipWithError(problem.what);
    return;
  }
  char text[COMMAND_TEXT];
  size_t bytes = 0;
  for (auto _ : state) {
    for (int row = 0; row < TEAM_GRAPHIC_ROWS; row++)
      for (int column = 0; column < TEAM_GRAPHIC_COLUMNS; column++)
        bytes += EncodeXpmTile(&logo[row * TEAM_GRAPHIC_TILE][column * TEAM_GRAPHIC_TILE], TEAM_GRAPHIC_WIDTH, text,
                               sizeof text);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * TEAM_GRAPHIC_TILES);
  state.SetBytesProcessed((int64_t)bytes);
}
BENCHMARK(BM_EncodeLogoTiles);

}  // namespace
