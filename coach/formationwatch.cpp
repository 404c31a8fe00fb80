// How each team lines up, in the coach's cycle: the formation watch is fed
// every sight (live) or frame (replay) for both teams, and the opponents'
// formation is said to the team with (of LINES GROUPS).
#include <cstring>

#include "coach/MemCoach.h"

void CoachInfo::ObserveFormation() {
  FormationSight s;
  if (FormationSightNow(&s)) formation.Observe(s);
}

bool CoachInfo::FormationSightNow(FormationSight* out) {
  FormationSight& s = *out;
  s.cycle = GetTime();
  PlayMode mode = GetPlayMode();
  s.moment = mode == PM_Play_On ? FM_Play
             : mode == PM_Kick_Off_Left || mode == PM_Kick_Off_Right ? FM_KickOff : FM_Stopped;
  // Other stoppages tell the watch nothing.
  if (s.moment == FM_Stopped) return false;
  const BallInfo* ball = GetBall();
  if (ball == nullptr) return false;
  s.ball = ball->pos;
  int per_side = CycleInfo::players_per_side;
  int last = team_size < FORMATION_NUMBERS - 1 ? team_size : FORMATION_NUMBERS - 1;
  if (last > per_side) last = per_side;
  memset(s.present, 0, sizeof s.present);
  memset(s.sent_off, 0, sizeof s.sent_off);
  memset(s.pos, 0, sizeof s.pos);
  if (current_cycle == nullptr) return true;
  for (int side = 0; side < 2; side++) {
    // The cycle's slots in place: side by side, then by number.
    const PlayerInfo* slot = current_cycle->players + side * per_side;
    bool* present = s.present[side];
    Vector* pos = s.pos[side];
    for (int n = 1; n <= last; n++) {
      present[n] = slot[n - 1].side != TS_None;
      pos[n] = slot[n - 1].pos;
    }
    for (int n = 1; n < FORMATION_NUMBERS; n++) s.sent_off[side][n] = cards.shown[side][n] == CARD_RED;
  }
  return true;
}

// The field players in lines "D-M-A".
static int LinesPlayers(const char* lines) {
  int sum = 0;
  for (const char* c = lines; *c != '\0'; c++)
    if (*c >= '0' && *c <= '9') sum += *c - '0';
  return sum;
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
  // Told once a period; again when its lines change, once they have held
  // (they may waver while the play is young), or at once when it has lost a
  // player.
  if (same || said.says >= FORMATION_SAYS_MAX) return;
  bool steady = p->play - p->lines_play >= FORMATION_STEADY;
  if (said.period == t.count && !steady && LinesPlayers(said.lines) == LinesPlayers(p->lines)) return;
  if (!SayAllowed(SK_Formation)) return;
  char text[64];
  if (EncodeFormationText(p->lines, line, x, y, text, sizeof text) < 0 || Say(this, text) != 0) return;
  TellDecision("said at %d: opponents' formation %s", GetTime(), p->lines);
  said.period = t.count;
  memcpy(said.lines, p->lines, sizeof said.lines);
  memcpy(said.line, line, sizeof said.line);
  said.says++;
}

void CoachInfo::OpponentFormationRefused(const char* command) {
  // Said again at the next chance.
  if (strstr(command, "(of ") != nullptr) formation_said.period = 0;
}
