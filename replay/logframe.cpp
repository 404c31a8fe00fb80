// The frame that every reader gives, and how it enters the world model.
#include <cstring>

#include "coach/MemCoach.h"
#include "replay/logfile.h"
#include "replay/logread.h"

void ClearReplayPlayers(ReplayFrame* frame) {
  for (ReplayPlayer& p : frame->players) p.present = false;
}

ReplayPlayer* ReplaySlot(ReplayFrame* frame, TeamSide side, int number) {
  if ((side != TS_Left && side != TS_Right) || number < 1 || number > LOG_PLAYERS / 2) return nullptr;
  return &frame->players[side * (LOG_PLAYERS / 2) + number - 1];
}

void BeginReplayFrame(ReplayFrame* frame) {
  *frame = ReplayFrame();
  frame->play_mode = PM_Before_Kick_Off;
}

void BeginReplayPlayer(ReplayPlayer* p, TeamSide side, int number) {
  p->present = true;
  p->side = side;
  p->number = number;
  p->type = -1;
  p->state = 0;
  p->pos = p->vel = Vector();
  p->body = p->neck = 0;
  p->stamina = p->effort = p->recovery = p->capacity = -1;
  for (int& c : p->counters) c = -1;
}

// Names already known, by options or by earlier frames, are kept.
static void LearnTeamName(char* name, size_t size, const char* frame_name) {
  // The server names a team that never connected "null": no team.
  if (name[0] != '\0' || frame_name[0] == '\0' || strcmp(frame_name, "null") == 0) return;
  CopyText(name, size, frame_name);
}

// What the inference of types gets beyond the world model: the kicks and
// collisions of the state bits (versions 3 and later). The types the log
// records are never read; a change of one re-opens the player, as the
// server's notice does for a coach.
static void WatchFrame(const ReplayFrame& frame, CoachInfo* coach) {
  memset(coach->watch.sight_marks, 0, sizeof coach->watch.sight_marks);
  coach->watch.velocities_derived = !frame.velocities;
  bool states = true;
  for (const ReplayPlayer& p : frame.players) {
    if (!p.present) continue;
    states = states && p.state != 0;
    if (p.number < 1 || p.number >= PLAYER_ARRAY) continue;
    unsigned s = p.state, flags = 0;
    if (s & (LOG_STATE_KICK | LOG_STATE_KICK_FAULT)) flags |= TI_KICK;
    if (s & (LOG_STATE_TACKLE | LOG_STATE_TACKLE_FAULT)) flags |= TI_TACKLE;
    if ((s & LOG_STATE_KICK) && !(s & LOG_STATE_KICK_FAULT)) flags |= TI_KICK_OK;
    if (s & (LOG_STATE_BALL_COLLIDE | LOG_STATE_PLAYER_COLLIDE | LOG_STATE_POST_COLLIDE)) flags |= TI_COLLIDED;
    coach->watch.sight_marks[p.side][p.number] = (unsigned char)flags;
  }
  coach->watch.sight_collisions_known = states;
}

void IncorporateFrame(const ReplayFrame& frame, CoachInfo* coach) {
  coach->play_mode = (PlayMode)frame.play_mode;
  coach->BeginNewCycle(frame.time);
  LearnTeamName(coach->left_team_name, sizeof coach->left_team_name, frame.names[0]);
  LearnTeamName(coach->right_team_name, sizeof coach->right_team_name, frame.names[1]);

  // Without velocities in the log: the last displacement carried one cycle
  // on by the object's decay, zero for what the frame before lacks.
  CycleInfo* before = frame.velocities ? nullptr : coach->GetBackInfo(1);
  // Versions 1 and 2 store sixteenths of a metre.
  coach->position_step = frame.velocities ? 0.0f : 0.0625f;
  Vector ball_vel = frame.ball_vel;
  if (!frame.velocities) {
    ball_vel = before != nullptr ? (frame.ball_pos - before->ball.pos) * coach->ball_decay : Vector();
  }
  coach->SetBallInfo(frame.ball_pos, ball_vel);

  GameAnalysis& a = coach->analysis;
  memset(a.frame_kicks, 0, sizeof a.frame_kicks);
  WatchFrame(frame, coach);
  for (int s = 0; s < 2; s++) coach->NoteScore((TeamSide)s, frame.scores[s]);
  for (const ReplayPlayer& p : frame.players) {
    if (!p.present) continue;
    // Versions 1 and 2 tell no types: every player begins as the default
    // type, and the log's messages tell each change.
    int known = a.types[p.side][p.number];
    coach->NoteType(p.side, p.number, p.type >= 0 || frame.velocities || known >= 0 ? p.type : 0);
    // The server counts each kick that moved the ball.
    int kicks = p.counters[LC_Kick];
    if (kicks >= 0) {
      a.kick_truth = TRUE;
      int& seen = a.kick_counter[p.side][p.number];
      if (seen >= 0 && kicks > seen) a.frame_kicks[p.side][p.number] = kicks - seen;
      seen = kicks;
    } else if (a.kicks_in_state && (p.state & LOG_STATE_STANDING)) {
      // Without counters (versions 1 and 2) the state tells a kick of this
      // cycle: the kick bit without the fault bit is a kick that counted.
      a.kick_truth = TRUE;
      if ((p.state & (LOG_STATE_KICK | LOG_STATE_KICK_FAULT)) == LOG_STATE_KICK) a.frame_kicks[p.side][p.number] = 1;
    }
    Vector vel = p.vel;
    if (!frame.velocities) {
      PlayerInfo* prev = before != nullptr ? before->GetPlayer(p.side, p.number) : nullptr;
      vel = prev != nullptr && prev->side != TS_None ? (p.pos - prev->pos) * coach->player_decay : Vector();
    }
    coach->SetPlayerInfo(p.side, p.number, p.pos, vel, p.body, p.neck);
    if (p.state & LOG_STATE_RED) {
      coach->RecordCard(p.side, p.number, true);
    } else if (p.state & LOG_STATE_YELLOW) {
      coach->RecordCard(p.side, p.number, false);
    }
  }
  coach->SetplaySightHandler();
}
