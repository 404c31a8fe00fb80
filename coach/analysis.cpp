// The match report's records: kicks and passes, play modes, shots, the
// score, cards and substitutions.
#include <cfloat>
#include <cstring>

#include "coach/MemCoach.h"
#include "utils/saturate.h"

const MatchEventName& MatchEventNameOf(int kind) {
  static const MatchEventName kNames[ME_COUNT] = {
      {"goal", "goal"},
      {"yellow", "yellow card"},
      {"red", "red card"},
      {"substitution", "substitution"},
      {"own_goal", "goal from an opponent's own goal"}};
  return kNames[kind >= 0 && kind < ME_COUNT ? kind : 0];
}

static bool valid_side(TeamSide side) { return side == TS_Left || side == TS_Right; }
static bool valid_player(int number) { return number >= 1 && number < ANALYSIS_PLAYERS; }

void CoachInfo::Initialize_Analysis() {
  analysis = GameAnalysis();
  GameAnalysis& a = analysis;
  a.first_time = a.last_time = 0;
  a.mode = -1;
  a.pending_shot = -1;
  a.open_shot_side = a.open_shot_goal = TS_None;
  a.cycle_kicker_side = a.last_kicker_side = TS_None;
  for (int s = 0; s < 2; s++) {
    a.penalties[s] = -1;
    for (int n = 0; n < ANALYSIS_PLAYERS; n++) {
      a.types[s][n] = -1;
      a.kick_counter[s][n] = -1;
    }
  }
}

void CoachInfo::NoteEvent(MatchEventKind kind, TeamSide side, int number, int from, int to) {
  GameAnalysis& a = analysis;
  if (a.num_events < MAX_MATCH_EVENTS) a.events[a.num_events] = {GetTime(), kind, side, number, from, to};
  a.num_events++;
}

void CoachInfo::NoteScore(TeamSide side, int score) {
  if (!valid_side(side) || score < 0 || score == analysis.score[side]) return;
  bool goal = score > analysis.score[side];
  analysis.score[side] = score;
  if (goal) NoteEvent(ME_Goal, side, 0, analysis.score[TS_Left], analysis.score[TS_Right]);
}

void CoachInfo::NoteType(TeamSide side, int number, int type) {
  if (!valid_side(side) || !valid_player(number) || type < 0) return;
  int& known = analysis.types[side][number];
  // Types given before the kick-off are the line-up, not substitutions.
  if (known >= 0 && known != type && GetTime() > 0) NoteEvent(ME_Substitution, side, number, known, type);
  // Whatever told the change (a frame's type, a log's message, the server),
  // what was found by watching the player before it no longer holds.
  if (known >= 0 && known != type) watch.inference.Reopen(side, number);
  known = type;
}

void CoachInfo::NoteShot(TeamSide goal, TeamSide side, int number, const BallInfo& ball) {
  GameAnalysis& a = analysis;
  a.pending_shot = -1;
  // A shot belongs to the kicker's team; a kick at its own goal is no shot
  // of it, and none of the other team's.
  a.open_shot_side = side;
  a.open_shot_goal = goal;
  if (valid_side(side) && side != goal) a.team_shots[side]++;
  if (a.num_shots < MAX_SHOTS) {
    a.shots[a.num_shots] = {GetTime(), side, number, ball.pos, ball.vel, goal, FALSE};
    a.pending_shot = a.num_shots;
  }
  a.num_shots++;
}

void CoachInfo::NoteShotScored(TeamSide goal) {
  GameAnalysis& a = analysis;
  if (a.pending_shot >= 0 && a.shots[a.pending_shot].goal == goal) a.shots[a.pending_shot].scored = TRUE;
  a.pending_shot = -1;
  TeamSide kicker = a.open_shot_side;
  bool open = a.open_shot_goal == goal && valid_side(kicker);
  a.open_shot_side = a.open_shot_goal = TS_None;
  if (!open) return;
  if (kicker != goal) {
    a.team_goals_from_shots[kicker]++;
    return;
  }
  a.own_goals[kicker]++;
  // The goal it gave the other team is named as such.
  TeamSide scorer = kicker == TS_Left ? TS_Right : TS_Left;
  for (int i = (a.num_events < MAX_MATCH_EVENTS ? a.num_events : MAX_MATCH_EVENTS) - 1; i >= 0; i--) {
    MatchEvent& e = a.events[i];
    if (e.kind != ME_Goal || e.side != scorer) continue;
    e.kind = ME_OwnGoal;
    break;
  }
}

bool CoachInfo::LogKicker(TeamSide* side, int* number) {
  // Where the ball was kicked from: its place in the cycle before.
  CycleInfo* before = GetBackInfo(1);
  Vector from = before != nullptr ? before->ball.pos : GetBall()->pos;
  float best = FLT_MAX;
  *side = TS_None;
  *number = 0;
  for (int s = 0; s < 2; s++) {
    for (int n = 1; n < ANALYSIS_PLAYERS; n++) {
      if (analysis.frame_kicks[s][n] <= 0) continue;
      PlayerInfo* p = GetPlayer((TeamSide)s, n);
      float d = p != nullptr ? p->pos.dist(from) : FLT_MAX / 2;
      if (d < best) {
        best = d;
        *side = (TeamSide)s;
        *number = n;
      }
    }
  }
  return *side != TS_None;
}

void CoachInfo::NoteDetectedKick(bool kicked, TeamSide side, int number, const unsigned* reach) {
  GameAnalysis& a = analysis;
  if (!a.kick_truth) {
    if (kicked && valid_side(side) && valid_player(number)) {
      a.cycle_kicker_side = side;
      a.cycle_kicker = number;
      for (int s = 0; s < 2; s++) a.cycle_reach[s] = reach != nullptr ? reach[s] : 0;
      a.cycle_reach[side] |= 1u << number;
    }
    return;
  }
  // The detection sees one kick a cycle at most: it is scored by cycles.
  bool counted[2] = {false, false};
  for (int s = 0; s < 2; s++)
    for (int n = 1; n < ANALYSIS_PLAYERS; n++) counted[s] = counted[s] || a.frame_kicks[s][n] > 0;
  for (int s = 0; s < 2; s++) {
    // Each team the detection gave the kick to: the kicker's, and one
    // with a player within reach too.
    bool detected = kicked && (side == (TeamSide)s || (reach != nullptr && reach[s] != 0));
    a.detection[s].counted += counted[s];
    a.detection[s].detected += detected;
    a.detection[s].matched += detected && counted[s];
  }
  bool any = counted[0] || counted[1];
  a.detection[2].counted += any;
  a.detection[2].detected += kicked;
  a.detection[2].matched += kicked && any;
}

// A kick ends the kick before it in the same play: a pass when a team-mate
// made it, a lost ball when an opponent did.
static void follow_kick(GameAnalysis& a, TeamSide side, int number) {
  if (valid_side(a.last_kicker_side) && (a.last_kicker_side != side || a.last_kicker != number)) {
    if (a.last_kicker_side == side) {
      a.passes[side][a.last_kicker]++;
    } else {
      a.lost[a.last_kicker_side][a.last_kicker]++;
    }
  }
  a.last_kicker_side = side;
  a.last_kicker = number;
}

// A goal takes the cycle of the server's goal mode: the referee's word
// (and a log's message) may come while the cycle before is the newest.
static void AlignGoal(GameAnalysis& a, int mode, int time) {
  if (mode != PM_Goal_Left && mode != PM_Goal_Right) return;
  TeamSide side = PlayModeSide(mode);
  int recorded = a.num_events < MAX_MATCH_EVENTS ? a.num_events : MAX_MATCH_EVENTS;
  for (int i = recorded - 1; i >= 0; i--) {
    MatchEvent& e = a.events[i];
    if (e.kind != ME_Goal || e.side != side) continue;
    if ((long long)e.time == (long long)time - 1) e.time = time;
    return;
  }
}

void CoachInfo::Analyze_Cycle() {
  GameAnalysis& a = analysis;
  int time = GetTime();
  PlayMode mode = GetPlayMode();
  if (a.frames == 0) a.first_time = time;
  a.frames++;
  a.last_time = time;

  if (mode != a.mode) {
    a.mode = mode;
    AlignGoal(a, mode, time);
    if (mode >= 0 && mode < PM_COUNT) a.mode_count[mode]++;
    if (a.num_modes < MAX_MODE_CHANGES) a.modes[a.num_modes] = {time, mode};
    a.num_modes++;
    // A stoppage ends the play: the kick before it is followed by nobody.
    if (mode != PM_Play_On) a.last_kicker_side = TS_None;
  }
  if (mode == PM_Play_On && cur_time != prev_time && valid_side(team_with_ball)) a.possession[team_with_ball]++;

  if (a.kick_truth) {
    for (int s = 0; s < 2; s++)
      // A log's counter may jump to the largest int: the total stops there.
      for (int n = 1; n < ANALYSIS_PLAYERS; n++)
        a.kicks[s][n] = saturate_int((double)a.kicks[s][n] + a.frame_kicks[s][n]);
    LogKicker(&a.cycle_kicker_side, &a.cycle_kicker);
  } else if (valid_side(a.cycle_kicker_side)) {
    // Each player who could have kicked is given the kick.
    for (int s = 0; s < 2; s++)
      for (int n = 1; n < ANALYSIS_PLAYERS; n++) a.kicks[s][n] += (a.cycle_reach[s] >> n) & 1u;
    if (a.cycle_reach[0] != 0 && a.cycle_reach[1] != 0) a.either_kicks++;
  }
  if (valid_side(a.cycle_kicker_side)) follow_kick(a, a.cycle_kicker_side, a.cycle_kicker);
  a.cycle_kicker_side = TS_None;
  a.cycle_reach[0] = a.cycle_reach[1] = 0;
}
