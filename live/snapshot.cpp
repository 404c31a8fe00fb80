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
  s->cycle = cycle != nullptr ? cycle->time : 0;
  s->play_mode = coach.play_mode;
  s->own_side = coach.my_side;
  s->ball_x = cycle != nullptr ? cycle->ball.pos.x : 0;
  s->ball_y = cycle != nullptr ? cycle->ball.pos.y : 0;
  const char* names[2] = {coach.left_team_name, coach.right_team_name};
  static_assert(sizeof coach.left_team_name == LIVE_TEAM_NAME, "a team's name is copied whole");
  for (int side = 0; side < 2; side++) {
    LiveTeam& t = s->team[side];
    memcpy(t.name, names[side], LIVE_TEAM_NAME);
    t.name[LIVE_TEAM_NAME - 1] = '\0';
    t.colour = TeamColourText(TeamColour(coach, (TeamSide)side));
    t.score = a.score[side];
    t.possession = a.possession[side];
    long long kicks = 0;
    for (int n = 1; n < ANALYSIS_PLAYERS; n++) kicks += a.kicks[side][n];
    t.kicks = saturate_int((double)kicks);
  }
  // The left team attacks the goal at positive x.
  s->team[TS_Left].shots = coach.shots_at_right_goal;
  s->team[TS_Left].goals_from_shots = coach.scored_at_right_goal;
  s->team[TS_Right].shots = coach.shots_at_left_goal;
  s->team[TS_Right].goals_from_shots = coach.scored_at_left_goal;

  int count = 0;
  int per_side = CycleInfo::players_per_side;
  for (int i = 0; cycle != nullptr && i < 2 * per_side && count < LIVE_PLAYERS; i++) {
    const PlayerInfo& p = cycle->players[i];
    if (p.side != TS_Left && p.side != TS_Right) continue;
    int number = i % per_side + 1;
    LivePlayer& out = s->player[count++];
    out.x = p.pos.x;
    out.y = p.pos.y;
    out.body = p.body_angle;
    out.side = (signed char)p.side;
    out.number = (signed char)number;
    out.type = a.types[p.side][number];
    out.type_found = coach.type_watch.Claim(p.side, number);
    out.card = coach.cards[p.side][number];
    out.reported = p.side == coach.my_side && coach.status_cycle[number] >= 0;
    out.recovery = coach.recovery[number];
    out.stamina = coach.stamina_max > 0 ? coach.stamina[number] / coach.stamina_max : 0;
  }
  s->players = count;
  s->events = a.num_events;
  s->subs_left = coach.subs_left;
  int says = coach.say_coach_cnt_max - coach.says_taken;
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

const char* SideName(int side) { return side == TS_Left ? "left" : side == TS_Right ? "right" : nullptr; }

// A figure from outside held to what the page can show: within +-limit,
// and 0 for what is no number, so that the text stays short and JSON.
double Shown(float value, double limit) {
  double v = value;
  if (!(v == v)) return 0;
  return v < -limit ? -limit : v > limit ? limit : v;
}

// -1 (unknown) as null.
void AddCount(Text* t, int value, const char* after) {
  if (value < 0) {
    t->Add("null%s", after);
  } else {
    t->Add("%d%s", value, after);
  }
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
  long long kicks[2] = {s.team[0].kicks, s.team[1].kicks};
  int possession[2] = {s.team[0].possession, s.team[1].possession}, held[2];
  double share[2];
  HeldPossession(possession, kicks, held, share);
  for (int side = 0; side < 2; side++) {
    const LiveTeam& team = s.team[side];
    char name[2 * LIVE_TEAM_NAME];
    CopyJsonText(name, sizeof name, team.name, LIVE_TEAM_NAME);
    t.Add("%s{\"side\":\"%s\",\"name\":\"%s\",\"colour\":\"%s\",\"score\":%d,\"possession\":%.3f,\"kicks\":%d,"
          "\"shots\":%d,\"goals_from_shots\":%d,\"players\":[",
          side > 0 ? "," : "", SideName(side), name, team.colour, team.score, share[side], team.kicks, team.shots,
          team.goals_from_shots);
    bool first = true;
    for (int i = 0; i < s.players; i++) {
      const LivePlayer& p = s.player[i];
      if (p.side != side) continue;
      t.Add("%s[%d,%.2f,%.2f,%.0f,", first ? "" : ",", p.number, Shown(p.x, kPlace), Shown(p.y, kPlace),
            Shown(p.body, kPlace));
      first = false;
      AddCount(&t, p.type, ",");
      AddCount(&t, p.type_found, ",");
      if (p.reported) {
        t.Add("%.2f,%.2f,", Shown(p.recovery, kShare), Shown(p.stamina, kShare));
      } else {
        t.Add("null,null,");
      }
      t.Add("%d]", p.card);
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
