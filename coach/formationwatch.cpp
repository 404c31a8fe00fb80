// How each team lines up, in the coach's cycle: the formation watch is fed
// every sight (live) or frame (replay) for both teams, and the opponents'
// formation is said to the team with (of LINES GROUPS).
#include <cstring>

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

void CoachInfo::SayOpponentFormation() {
  if (their_side != TS_Left && their_side != TS_Right) return;
  const TeamFormation& t = formation.team[their_side];
  const FormationPeriod* p = t.Current();
  if (p == nullptr || p->lines[0] == '\0') return;
  FormationSaid& said = formation_said;
  int line[FORMATION_NUMBERS];
  float x[FORMATION_NUMBERS], y[FORMATION_NUMBERS];
  bool same = said.period == t.count && strcmp(said.lines, p->lines) == 0;
  for (int n = 0; n < FORMATION_NUMBERS; n++) {
    line[n] = p->players[n].line;
    // Their own frame turned round into the hearers'.
    x[n] = -p->players[n].x;
    y[n] = -p->players[n].y;
    same = same && said.line[n] == line[n];
  }
  // Told once a period, again when its lines change.
  if (same || said.says >= FORMATION_SAYS_MAX || !SayAllowed(SK_Formation)) return;
  char text[64];
  if (EncodeFormationText(p->lines, line, x, y, text, sizeof text) < 0 || Say(this, text) != 0) return;
  said.period = t.count;
  memcpy(said.lines, p->lines, sizeof said.lines);
  memcpy(said.line, line, sizeof said.line);
  said.says++;
}

void CoachInfo::OpponentFormationRefused(const char* command) {
  // Said again at the next chance.
  if (strstr(command, "(of ") != nullptr) formation_said.period = 0;
}
