#include "live/snapshot.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/playmode.h"
#include "report/report.h"
#include "utils/saturate.h"

void FillLiveSnapshot(const CoachInfo& coach, LiveSnapshot* s) {
  const GameAnalysis& a = coach.analysis;
  const CycleInfo* cycle = coach.current_cycle;
  int per_side = CycleInfo::players_per_side;
  int slots = cycle != nullptr ? 2 * per_side : 0;
  if (slots > LIVE_SLOTS) slots = LIVE_SLOTS;
  for (int i = 0; i < slots; i++) {
    const PlayerInfo& p = cycle->players[i];
    LiveSlot& out = s->slot[i];
    out.x = p.pos.x;
    out.y = p.pos.y;
    out.body = p.body_angle;
    out.side = p.side;
  }
  for (int i = slots; i < LIVE_SLOTS; i++) s->slot[i].side = TS_None;
  s->per_side = per_side;
  s->cycle = cycle != nullptr ? cycle->time : 0;
  s->ball_x = cycle != nullptr ? cycle->ball.pos.x : 0;
  s->ball_y = cycle != nullptr ? cycle->ball.pos.y : 0;
  s->play_mode = coach.play_mode;
  s->own_side = coach.my_side;

  static_assert(sizeof coach.left_team_name == LIVE_TEAM_NAME, "a team's name is copied whole");
  memcpy(s->name[TS_Left], coach.left_team_name, LIVE_TEAM_NAME);
  memcpy(s->name[TS_Right], coach.right_team_name, LIVE_TEAM_NAME);
  for (int side = 0; side < 2; side++) {
    s->colour[side] = PaintOf(TeamColourOf(coach, (TeamSide)side)).strong;
    long long kicks = 0;
    for (int n = 1; n < ANALYSIS_PLAYERS; n++) kicks += a.kicks[side][n];
    s->kicks[side] = saturate_int((double)kicks);
    coach.watch.inference.Claims((TeamSide)side, s->type_found[side]);
  }
  memcpy(s->score, a.score, sizeof s->score);
  memcpy(s->possession, a.possession, sizeof s->possession);
  // A shot belongs to the kicker's team, as in the report.
  memcpy(s->shots, a.team_shots, sizeof s->shots);
  memcpy(s->goals_from_shots, a.team_goals_from_shots, sizeof s->goals_from_shots);
  memcpy(s->type, a.types, sizeof s->type);
  memcpy(s->card, coach.cards.shown, sizeof s->card);
  memcpy(s->status_cycle, coach.status_cycle, sizeof s->status_cycle);
  memcpy(s->recovery, coach.recovery, sizeof s->recovery);
  memcpy(s->stamina, coach.stamina, sizeof s->stamina);
  s->stamina_max = coach.stamina_max;
  s->events = a.num_events;
  s->subs_left = coach.subs_left;
  int says = coach.say_coach_cnt_max - coach.says_made;
  s->says_left = coach.says_spent || says < 0 ? 0 : says;
}

namespace {

// Appends to a buffer of fixed size; a text that does not fit marks it full.
struct Text {
  char* out;
  size_t size;
  size_t used;
  bool full;

  __attribute__((format(printf, 2, 3))) void Add(const char* format, ...) {
    if (full) return;
    va_list args;
    va_start(args, format);
    int n = vsnprintf(out + used, size - used, format, args);
    va_end(args);
    if (n < 0 || (size_t)n >= size - used) {
      full = true;
      return;
    }
    used += (size_t)n;
  }
};

// Places and angles beyond these are shown at them (the field is 105 by
// 68 metres); shares of recovery and stamina likewise.
const double kPlace = 999, kShare = 9.99;

// A figure from outside held to what the page can show: within +-limit,
// and 0 for what is no number, so that the text stays short and JSON.
double Shown(double v, double limit) {
  if (!(v == v)) return 0;
  return v < -limit ? -limit : v > limit ? limit : v;
}

const char* SideName(int side) { return side == TS_Left ? "left" : side == TS_Right ? "right" : nullptr; }

// -1 (unknown) as null.
void AddCount(Text* t, int value, const char* after) {
  if (value < 0) {
    t->Add("null%s", after);
  } else {
    t->Add("%d%s", value, after);
  }
}

void AddPlayer(Text* t, const LiveSnapshot& s, int side, int number, const LiveSlot& p, bool first) {
  t->Add("%s[%d,%.2f,%.2f,%.0f,", first ? "" : ",", number, Shown(p.x, kPlace), Shown(p.y, kPlace),
         Shown(p.body, kPlace));
  AddCount(t, s.type[side][number], ",");
  AddCount(t, s.type_found[side][number - 1], ",");
  if (side == s.own_side && s.status_cycle[number] >= 0) {
    double stamina = s.stamina_max > 0 ? s.stamina[number] / s.stamina_max : 0;
    t->Add("%.2f,%.2f,", Shown(s.recovery[number], kShare), Shown(stamina, kShare));
  } else {
    t->Add("null,null,");
  }
  t->Add("%d]", s.card[side][number]);
}

}  // namespace

size_t WriteLiveSnapshotJson(const LiveSnapshot& s, char* out, size_t size) {
  if (size == 0) return 0;
  Text t = {out, size, 0, false};
  const char* own = SideName(s.own_side);
  t.Add("{\"cycle\":%d,\"play_mode\":\"%s\",\"final\":%s,", s.cycle, PlayModeName(s.play_mode),
        s.final ? "true" : "false");
  t.Add(own != nullptr ? "\"own_side\":\"%s\"," : "\"own_side\":null,", own);
  t.Add("\"ball\":[%.2f,%.2f],\"subs_left\":%d,\"says_left\":%d,\"events\":%d,\"formations\":null,",
        Shown(s.ball_x, kPlace), Shown(s.ball_y, kPlace), s.subs_left, s.says_left, s.events);
  t.Add("\"player_fields\":[\"number\",\"x\",\"y\",\"body\",\"type\",\"type_found\",\"recovery\",\"stamina\","
        "\"card\"],\"teams\":[");
  long long kicks[2] = {s.kicks[0], s.kicks[1]};
  int held[2];
  double share[2];
  HeldPossession(s.possession, kicks, held, share);
  int per_side = s.per_side < 0 ? 0 : s.per_side > TI_TEAM ? TI_TEAM : s.per_side;
  for (int side = 0; side < 2; side++) {
    char name[2 * LIVE_TEAM_NAME];
    CopyJsonText(name, sizeof name, s.name[side], LIVE_TEAM_NAME);
    t.Add("%s{\"side\":\"%s\",\"name\":\"%s\",\"colour\":\"%s\",\"score\":%d,\"possession\":%.3f,\"kicks\":%d,"
          "\"shots\":%d,\"goals_from_shots\":%d,\"players\":[",
          side > 0 ? "," : "", SideName(side), name, s.colour[side] != nullptr ? s.colour[side] : "#808080",
          s.score[side], share[side], s.kicks[side], s.shots[side], s.goals_from_shots[side]);
    bool first = true;
    for (int number = 1; number <= per_side; number++) {
      const LiveSlot& p = s.slot[side * per_side + number - 1];
      if (p.side != side) continue;
      AddPlayer(&t, s, side, number, p, first);
      first = false;
    }
    t.Add("]}");
  }
  t.Add("]}");
  if (t.full) {
    out[0] = '\0';
    return 0;
  }
  return t.used;
}
