// The coach's cycle on every global sight.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "codec/communic.h"
#include "coach/MemCoach.h"

static void detect_side(CoachInfo* coach) {
  if (strcmp(coach->left_team_name, coach->team_name) == 0) {
    coach->my_side = TS_Left;
    coach->their_side = TS_Right;
  } else if (strcmp(coach->right_team_name, coach->team_name) == 0) {
    coach->my_side = TS_Right;
    coach->their_side = TS_Left;
  } else if (!coach->analyze_log) {
    my_error("Which side am I on???");
  } else if (coach->left_team_name[0] != '\0' && coach->right_team_name[0] != '\0') {
    // A game log of two other teams is analysed from the left team's side.
    coach->my_side = TS_Left;
    coach->their_side = TS_Right;
  }
}

void CoachInfo::SetplaySightHandler() {
  ObserveSight();
  if (!analyze_log) TickRepeats(&repeats, cycles_begun);
  // A replay of a game log only watches: it gives out no types and sends
  // nothing.
  if (analyze_log) return;
  // In synch mode the referee's words of this cycle may still follow the
  // sight: the decision waits for (think).
  if (synch_mode) {
    act_due = TRUE;
    return;
  }
  if (coach_setplays) ActOnSight();
  // The logo's tiles may wait; the coaching's commands go first.
  SendTeamGraphic(this);
}

void CoachInfo::ThinkHandler() {
  synch_mode = TRUE;
  if (!act_due) return;
  act_due = FALSE;
  if (coach_setplays) {
    // The play mode that the referee set after the sight holds for the cycle.
    if (current_cycle != nullptr) current_cycle->play_mode = play_mode;
    ActOnSight();
  }
  SendTeamGraphic(this);
}

void CoachInfo::ObserveSight() {
  if (my_side == TS_None) detect_side(this);
  if (!analyze_log && version >= 13) NoteMarkedKicks();
  ReviseTeamWithBall();
  World_State_Update();
  ObserveTypes();
  ObserveFormation();
  Calculate_Statistics();
  Analyze_Cycle();
}

void CoachInfo::ActOnSight() {
  PlayMode mode = GetPlayMode();
  if (num_player_types == rules.player_type_count && !types_assigned) AssignPlayerTypes();
  // A coach that joined a game under way says nothing and changes nothing
  // until it knows the play mode.
  if (!mode_known) return;
  RequestPlannedTypes();

  if (mode == PM_Play_On) return;
  SayTypeNotices();
  SayOpponentTypes();
  SayOpponentFormation();
  const PlayModeInfo& info = PlayModeOf(mode);
  if (info.substitution) {
    DecideSubstitutions();
    MakeSubstitutions();
    TacticalAnalysis();
    SendCoachMessage();
    count_play_off = 10;
  } else if (info.broadcast) {
    // The window was written for halves of 3000 cycles.
    int time = GetTime();
    if (count_play_off == 20 && SayAllowed(SK_WorldState) && time > ScaledTime(100) &&
        (time <= ScaledTime(2899) || time > ScaledTime(3100))) {
      char text[200];
      // The payload is cut at a group boundary so that the wrapped text fits.
      char payload[sizeof text - (sizeof " (ws )" - 1)];
      EncodeWorldState(*this, my_side, cards.shown, payload, sizeof payload);
      snprintf(text, sizeof text, " (ws %s)", payload);
      if (Say(this, text) == 0) TellDecision("said at %d: world state", time);
      count_play_off = 1;
      return;
    }
  }
  count_play_off++;
}

bool CoachInfo::SayAllowed(SayKind kind) {
  if (says_spent) return false;
  int kept = 0;
  // Every substitution to come needs its notice, and so does each one due.
  if (kind > SK_TypeNotice) {
    kept += subs_left;
    for (int n = 1; n < PLAYER_ARRAY; n++) kept += type_word.notice_due[n] ? 1 : 0;
  }
  // The opponents' substitutes are told again once found.
  if (kind > SK_OpponentTypes) kept += rules.subs_max;
  // A new shape of theirs.
  if (kind > SK_Formation) kept += FORMATION_SAYS_KEPT;
  return say_coach_cnt_max - says_made > kept;
}

void CoachInfo::World_State_Update() {
  prev_play_mode = cur_play_mode;
  prev_ball_pos = ball_pos;
  prev_ball_vel = ball_vel;
  prev_time = cur_time;

  cur_play_mode = GetPlayMode();
  BallInfo* ball = GetBall();
  ball_pos = ball->pos;
  ball_vel = ball->vel;
  cur_time = GetTime();

  // Until the side is known there is no own team nor opponent to copy.
  int last = my_side == TS_None ? 0 : std::min(team_size, PLAYER_ARRAY - 1);
  for (int n = 1; n <= last; n++) {
    if (PlayerInfo* p = GetPlayer(my_side, n)) {
      my_pos[n] = p->pos;
      my_vel[n] = p->vel;
      my_body_angle[n] = p->body_angle;
      my_neck_angle[n] = p->neck_angle;
    }
    if (PlayerInfo* p = GetPlayer(their_side, n)) {
      their_pos[n] = p->pos;
      their_vel[n] = p->vel;
      their_body_angle[n] = p->body_angle;
      their_neck_angle[n] = p->neck_angle;
    }
  }
}

void CoachInfo::SetplayPlayerSoundHandler() {}

void CoachInfo::StatusHeard(const HeardStatus& status) {
  int number = status.number;
  if (number < 1 || number >= PLAYER_ARRAY) return;
  if (ReportIsStale(status)) return;
  recovery[number] = status.recovery;
  stamina[number] = status.stamina;
}

bool CoachInfo::ReportIsStale(const HeardStatus& status) {
  int number = status.number;
  if (type_word.changed_at[number] < 0) return false;
  // Cycles since the change, by the clock or by the sights (the clock
  // stands in some stoppages while the server steps on).
  long long cycles = std::max((long long)GetTime() - type_word.changed_at[number], (long long)cycles_begun - type_word.changed_sight[number]);
  if (cycles < 0) cycles = 0;
  // The new player's recovery starts at 1 and falls at most recover_dec a
  // cycle: a report below that was written about the player who left.
  double dec = recover_dec > 0 ? (double)recover_dec : 0.0;
  double lowest = 1.0 - dec * (double)cycles;
  double high = std::max(status.recovery, status.recovery_high);
  return high < lowest - 1e-6;
}
