// The players' types found by watching them, in the coach's cycle: the
// inference is fed every sight (live) or frame (replay) for both teams; a
// claim is checked against the records where they know the type, and an
// opponent's claim is said to the team with (ot N T N T ...).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "coach/MemCoach.h"

static bool valid_number(int n) { return n >= 1 && n <= TI_TEAM && n < PLAYER_ARRAY; }

void CoachInfo::SetupTypeWatch() {
  if (rules.player_type_count < 1 || num_player_types < rules.player_type_count) return;
  TiType types[TI_MAX_TYPES];
  int count = rules.player_type_count < TI_MAX_TYPES ? rules.player_type_count : TI_MAX_TYPES;
  for (int t = 0; t < count && t < NUM_PLAYER_TYPES; t++) types[t] = TiTypeFromValues(player_types[t]);
  TiServer server = watch.physics;
  // The parameters the coach keeps as options are taken from there.
  server.ball_decay = ball_decay;
  server.ball_rand = ball_rand;
  server.goal_width = goal_width;
  server.pt_max = rules.pt_max;
  // Without halves the server gives no types at the kick-off: many keep type 0.
  if (rules.nr_normal_halfs == 0) server.allow_mult_default_type = true;
  watch.inference.Setup(server, types, count, analyze_log ? TiPrecision::Log() : TiPrecision::Sight());
  watch.ready = TRUE;
  memset(watch.opponent_type_due, 0, sizeof watch.opponent_type_due);
}

void CoachInfo::ObserveTypes() {
  if (watch.ready && !watch.velocities_derived) {
    TiFrame f;
    f.cycle = GetTime();
    f.in_play = GetPlayMode() == PM_Play_On;
    const BallInfo* ball = GetBall();
    f.ball_known = ball != nullptr;
    if (ball != nullptr) {
      f.ball_pos = ball->pos;
      f.ball_vel = ball->vel;
    }
    f.collisions_known = watch.sight_collisions_known != 0;
    int last = team_size < TI_TEAM ? team_size : TI_TEAM;
    if (last > CycleInfo::players_per_side) last = CycleInfo::players_per_side;
    for (int s = 0; s < 2; s++)
      for (int n = 1; n <= last; n++) {
        const PlayerInfo* p = GetPlayer((TeamSide)s, n);
        TiPlayer& t = f.player[s][n - 1];
        t.present = p != nullptr;
        if (p == nullptr) continue;
        t.pos = p->pos;
        t.vel = p->vel;
        t.flags = watch.sight_marks[s][n];
      }
    watch.inference.Observe(f);
  }
  TeamSide side;
  int number, type;
  while (watch.inference.TakeNewClaim(&side, &number, &type)) {
    GameAnalysis& a = analysis;
    a.type_claims[side]++;
    int known = valid_number(number) ? a.types[side][number] : -1;
    if (known >= 0) {
      a.type_claims_checked[side]++;
      if (known != type) a.type_claims_wrong[side]++;
    }
    if (side != their_side || !valid_number(number)) continue;
    watch.opponent_type_due[number] = TRUE;
    if (!analyze_log)
      TellDecision("opponent %d is type %d (found by watching at cycle %d)", number, type,
                   watch.inference.ClaimCycle(side, number));
  }
}

void CoachInfo::SayOpponentTypes() {
  if (their_side == TS_None || !SayAllowed(SK_OpponentTypes)) return;
  // "(ot" and at most eleven " NN TT", then ")".
  char text[80];
  int k = snprintf(text, sizeof text, "(ot");
  char said[PLAYER_ARRAY] = {};
  for (int n = 1; n < PLAYER_ARRAY && valid_number(n); n++) {
    if (!watch.opponent_type_due[n]) continue;
    int type = watch.inference.Claim(their_side, n);
    // A claim withdrawn since (a change of type) is not said.
    if (type < 0) {
      watch.opponent_type_due[n] = FALSE;
      continue;
    }
    int w = snprintf(text + k, sizeof text - (size_t)k, " %d %d", n, type);
    if (w < 0 || (size_t)(k + w) + 2 > sizeof text) break;
    k += w;
    said[n] = TRUE;
  }
  if (k <= 3) return;
  snprintf(text + k, sizeof text - (size_t)k, ")");
  if (Say(this, text) != 0) return;
  TellDecision("said at %d: opponents' types %s", GetTime(), text);
  // A claim that did not fit waits for the next say.
  for (int n = 1; n < PLAYER_ARRAY; n++)
    if (said[n]) watch.opponent_type_due[n] = FALSE;
}

void CoachInfo::OpponentTypesRefused(const char* command) {
  const char* said = strstr(command, "(ot ");
  if (said == nullptr) return;
  // Every number of the refused message waits for the next say; the
  // message ends at its first closing parenthesis.
  const char* end = strchr(said, ')');
  for (const char* p = said + 3; p != nullptr && (end == nullptr || p < end);) {
    int n = atoi(p + 1);
    if (valid_number(n)) watch.opponent_type_due[n] = TRUE;
    p = strchr(p + 1, ' ');
    p = p != nullptr ? strchr(p + 1, ' ') : nullptr;
  }
}
