#include "live/snapshot.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/playmode.h"
#include "report/report.h"
#include "utils/bounded_text.h"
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
  // The current period only (the watch's earlier ones are the report's),
  // and only when the watch has worked it out again since this slot's copy:
  // once in 40 sights of play.
  for (int side = 0; side < 2; side++) {
    const TeamFormation& t = coach.formation.team[side];
    if (s->formation_revision[side] == t.revision) continue;
    const FormationPeriod* current = t.Current();
    s->formation_periods[side] = current != nullptr ? t.count : 0;
    if (current != nullptr) s->formation[side] = *current;
    s->formation_revision[side] = t.revision;
  }
}

namespace {

// Places and angles beyond these are shown at them (the field is 105 by
// 68 metres, the players within a few metres of it); shares of recovery
// and stamina likewise, a formation's home positions and spreads in whole
// metres.
const double kPlace = 99.9, kAngle = 180, kShare = 9.99, kHome = 99;
// Larger types are shown unknown; counts and cycles are held within
// 0 and kCountMax.
const int kTypeMax = 999, kCountMax = 999999;

// A figure from outside held to what the page can show: within low and
// high, and 0 for what is no number, so that the text stays short and
// JSON.
double Shown(double v, double low, double high) {
  if (!(v == v)) return 0;
  return v < low ? low : v > high ? high : v;
}
double Shown(double v, double limit) { return Shown(v, -limit, limit); }
int Shown(int count) { return count < 0 ? 0 : count > kCountMax ? kCountMax : count; }

const char* SideName(int side) { return side == TS_Left ? "left" : side == TS_Right ? "right" : nullptr; }

// -1 (unknown) as null.
void AddType(BoundedText* t, int value, const char* after) {
  if (value < 0 || value > kTypeMax) {
    t->Add("null%s", after);
  } else {
    t->Add("%d%s", value, after);
  }
}

void AddPlayer(BoundedText* t, const LiveSnapshot& s, int side, int number, const LiveSlot& p, bool first) {
  t->Add("%s[%d,%.1f,%.1f,%.0f,", first ? "" : ",", number, Shown(p.x, kPlace), Shown(p.y, kPlace),
         Shown(p.body, kAngle));
  AddType(t, s.type[side][number], ",");
  AddType(t, s.type_found[side][number - 1], ",");
  if (side == s.own_side && s.status_cycle[number] >= 0) {
    double stamina = s.stamina_max > 0 ? s.stamina[number] / s.stamina_max : 0;
    t->Add("%.2f,%.2f,", Shown(s.recovery[number], 0, kShare), Shown(stamina, 0, kShare));
  } else {
    t->Add("null,null,");
  }
  int card = s.card[side][number];
  t->Add("%d]", card == CARD_YELLOW || card == CARD_RED ? card : 0);
}

// A team's current formation: its period, the cycle it began, its lines
// (null while there has been too little play to tell) and, by uniform
// number from 1, each player's [line, x, y, spread x, spread y] in the
// team's own frame, whole metres (null: not in the lines).
void AddFormation(BoundedText* t, const LiveSnapshot& s, int side) {
  if (s.formation_periods[side] <= 0) {
    t->Add("null");
    return;
  }
  const FormationPeriod& p = s.formation[side];
  int period = s.formation_periods[side] > FORMATION_PERIODS ? FORMATION_PERIODS : s.formation_periods[side];
  t->Add("{\"period\":%d,\"from\":%d,", period, Shown(p.from));
  if (p.lines[0] == '\0') {
    t->Add("\"lines\":null,");
  } else {
    // "D-M-A": its digits and dashes only.
    char lines[FORMATION_LINES];
    size_t n = 0;
    for (size_t i = 0; i < FORMATION_LINES - 1 && p.lines[i] != '\0'; i++)
      if ((p.lines[i] >= '0' && p.lines[i] <= '9') || p.lines[i] == '-') lines[n++] = p.lines[i];
    lines[n] = '\0';
    t->Add("\"lines\":\"%s\",", lines);
  }
  t->Add("\"players\":[");
  for (int n = 1; n < FORMATION_NUMBERS; n++) {
    const FormationPlayer& f = p.players[n];
    const char* comma = n > 1 ? "," : "";
    if (f.line <= FL_None || f.line > FL_Attack) {
      t->Add("%snull", comma);
    } else {
      // Whole metres as integers: no "-0".
      t->Add("%s[%d,%ld,%ld]", comma, f.line, lround(Shown(f.x, kHome)), lround(Shown(f.y, kHome)));
    }
  }
  t->Add("]}");
}

}  // namespace

size_t WriteLiveSnapshotJson(const LiveSnapshot& s, char* out, size_t size) {
  if (size == 0) return 0;
  BoundedText t = {out, size, 0, false};
  const char* own = SideName(s.own_side);
  t.Add("{\"cycle\":%d,\"play_mode\":\"%s\",\"final\":%s,", Shown(s.cycle), PlayModeName(s.play_mode),
        s.final ? "true" : "false");
  t.Add(own != nullptr ? "\"own_side\":\"%s\"," : "\"own_side\":null,", own);
  t.Add("\"ball\":[%.2f,%.2f],\"subs_left\":%d,\"says_left\":%d,\"events\":%d,",
        Shown(s.ball_x, kPlace), Shown(s.ball_y, kPlace), Shown(s.subs_left), Shown(s.says_left), Shown(s.events));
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
          "\"shots\":%d,\"goals_from_shots\":%d,\"formation\":",
          side > 0 ? "," : "", SideName(side), name, s.colour[side] != nullptr ? s.colour[side] : "#808080",
          Shown(s.score[side]), share[side], Shown(s.kicks[side]), Shown(s.shots[side]),
          Shown(s.goals_from_shots[side]));
    AddFormation(&t, s, side);
    t.Add(",\"players\":[");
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
