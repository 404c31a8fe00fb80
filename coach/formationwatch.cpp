// How each team lines up, in the coach's cycle: the formation watch is fed
// every sight (live) or frame (replay) for both teams.
#include "coach/MemCoach.h"

void CoachInfo::ObserveFormation() {
  FormationSight s;
  s.cycle = GetTime();
  PlayMode mode = GetPlayMode();
  s.moment = mode == PM_Play_On ? FM_Play
             : mode == PM_Kick_Off_Left || mode == PM_Kick_Off_Right ? FM_KickOff : FM_Stopped;
  if (s.moment == FM_Stopped) return;
  const BallInfo* ball = GetBall();
  if (ball == nullptr) return;
  s.ball = ball->pos;
  int last = team_size < FORMATION_NUMBERS - 1 ? team_size : FORMATION_NUMBERS - 1;
  if (last > CycleInfo::players_per_side) last = CycleInfo::players_per_side;
  for (int side = 0; side < 2; side++)
    for (int n = 0; n < FORMATION_NUMBERS; n++) {
      const PlayerInfo* p = n >= 1 && n <= last ? GetPlayer((TeamSide)side, n) : nullptr;
      s.present[side][n] = p != nullptr;
      s.sent_off[side][n] = cards[side][n] == CARD_RED;
      s.pos[side][n] = p != nullptr ? p->pos : Vector();
    }
  formation.Observe(s);
}
