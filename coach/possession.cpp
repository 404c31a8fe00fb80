// Ball possession, kicks, shots, and the opponents' goalkeeper's kicks.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "coach/MemCoach.h"
#include "coach/kickdetect.h"

// A player closer than this to the ball is on the ball.
static const float ON_BALL_DISTANCE = 1.5f;
static const float CLUSTER_RADIUS = 5.0f;
// A shot must reach the distance of the goal centre in fewer cycles.
static const float SHOT_CYCLES = 14.0f;

static bool on_ball(const PlayerInfo* player, const BallInfo* ball) {
  return player != nullptr && player->pos.dist(ball->pos) < ON_BALL_DISTANCE;
}

// The record of the latest goalie kick, or null when that kick was not
// recorded (only the first MAX_GOALIE_KICKS are).
static GoalieKickInfo* latest_recorded_kick(CoachInfo* coach) {
  int n = coach->num_goalie_kicks;
  if (n < 1 || n > MAX_GOALIE_KICKS) return nullptr;
  return &coach->goalie_kicks[n - 1];
}

// With no cycle that far back, *number is 0 and *distance FLT_MAX.
void CoachInfo::GetClosestPlayerToPoint(Vector point, TeamSide side, int past, int* number, float* distance) {
  *number = 0;
  *distance = FLT_MAX;
  CycleInfo* cycle = GetBackInfo(past);
  if (cycle == nullptr) return;
  for (int n = 1; n <= team_size; n++) {
    PlayerInfo* slot = cycle->GetPlayer(side, n);
    if (slot == nullptr) continue;
    float d = point.dist(slot->pos);
    if (*number == 0 || d < *distance) {
      *number = n;
      *distance = d;
    }
  }
}

void CoachInfo::GetClosestPlayerToPoint(Vector point, int past, int* number, TeamSide* side, float* distance) {
  int left_number, right_number;
  float left_distance, right_distance;
  GetClosestPlayerToPoint(point, TS_Left, past, &left_number, &left_distance);
  GetClosestPlayerToPoint(point, TS_Right, past, &right_number, &right_distance);
  if (left_distance < right_distance) {
    *number = left_number;
    *side = TS_Left;
    *distance = left_distance;
  } else {
    *number = right_number;
    *side = TS_Right;
    *distance = right_distance;
  }
}

void CoachInfo::GetClosestPlayerToVector(Vector direction, Vector origin, TeamSide side, int past, int* number, float* angle) {
  *number = -1;
  *angle = 0;
  CycleInfo* cycle = GetBackInfo(past);
  if (cycle == nullptr) return;
  for (int n = 1; n <= team_size; n++) {
    PlayerInfo* slot = cycle->GetPlayer(side, n);
    if (slot == nullptr) continue;
    Vector r = slot->pos - origin;
    if (r.mod() <= ON_BALL_DISTANCE) continue;
    float d = std::fabs(r.dir() - direction.dir());
    if (d > 180) d = 360 - d;
    if (*number == -1 || d < *angle) {
      *number = n;
      *angle = d;
    }
  }
}

// A kick-off follows a goal: it closes a pending shot at the goal of the
// team that kicks off.
static void count_goal_from_shot(CoachInfo* coach, PlayMode mode) {
  if (coach->my_side != TS_Left && coach->my_side != TS_Right) return;
  if (mode == PM_Kick_Off_Left && coach->shot_left_pending) {
    coach->shot_left_pending = FALSE;
    coach->scored_at_left_goal++;
    coach->NoteShotScored(TS_Left);
  } else if (mode == PM_Kick_Off_Right && coach->shot_right_pending) {
    coach->shot_right_pending = FALSE;
    coach->scored_at_right_goal++;
    coach->NoteShotScored(TS_Right);
  }
}

// The goalkeeper is the one opponent on the ball in the free kick that
// follows his catch.
static void identify_goalie(CoachInfo* coach) {
  BallInfo* ball = coach->GetBall();
  int found = 0;
  for (int n = 1; n <= coach->team_size; n++) {
    if (on_ball(coach->GetPlayer(coach->their_side, n), ball)) {
      found++;
      coach->their_goalie = n;
    }
  }
  if (found == 1) coach->goalie_known = TRUE;
}

static void follow_goalie_hold(CoachInfo* coach) {
  PlayerInfo* goalie = coach->GetPlayer(coach->their_side, coach->their_goalie);
  if (!coach->goalie_holding && on_ball(goalie, coach->GetBall())) {
    coach->goalie_holding = TRUE;
    int k = coach->num_goalie_kicks++;
    if (k < MAX_GOALIE_KICKS) coach->goalie_kicks[k].hold_pos = goalie->pos;
  }
  if (coach->goalie_holding) {
    coach->goalie_hold_cycles++;
    GoalieKickInfo* kick = latest_recorded_kick(coach);
    // While he holds the ball the kick position follows him.
    if (kick != nullptr && goalie != nullptr) kick->kick_pos = goalie->pos;
  }
}

static void add_to_cluster(CoachInfo* coach, GoalieKickInfo* kick) {
  kick->cluster = -1;
  for (int i = 0; i < coach->num_kick_clusters; i++) {
    KickClusterInfo& cluster = coach->kick_clusters[i];
    if (cluster.centre.dist(kick->kick_pos) < CLUSTER_RADIUS) {
      float c = (float)cluster.count;
      cluster.centre = (cluster.centre * c + kick->kick_pos) / (c + 1);
      cluster.count++;
      kick->cluster = i;
      return;
    }
  }
  // Each recorded kick opens at most one cluster, so there is room.
  int m = coach->num_kick_clusters++;
  coach->kick_clusters[m].centre = kick->kick_pos;
  coach->kick_clusters[m].count = 1;
  kick->cluster = m;
}

static void end_goalie_hold(CoachInfo* coach) {
  coach->goalie_holding = FALSE;
  GoalieKickInfo* kick = latest_recorded_kick(coach);
  if (kick == nullptr) return;
  coach->goalie_kick_pending = TRUE;
  kick->time = coach->GetTime();

  float x = kick->kick_pos.x;
  if (coach->num_goalie_kicks == 1) {
    coach->goalie_kick_max_x = coach->goalie_kick_min_x = x;
  } else if (x > coach->goalie_kick_max_x) {
    coach->goalie_kick_max_x = x;
  } else if (x < coach->goalie_kick_min_x) {
    coach->goalie_kick_min_x = x;
  }

  float kick_y = kick->kick_pos.y;
  float hold_y = kick->hold_pos.y;
  if ((kick_y < 0 && hold_y > 0) || (kick_y > 0 && hold_y < 0)) coach->goalie_kicks_crossing++;

  add_to_cluster(coach, kick);
}

// The receiver of the latest goalie kick is the opponent best aligned with
// the ball's travel from the kick position.
static void find_goalie_kick_receiver(CoachInfo* coach, Vector ball_vel) {
  coach->goalie_kick_pending = FALSE;
  GoalieKickInfo* kick = latest_recorded_kick(coach);
  if (kick == nullptr) return;
  kick->kick_vel = ball_vel;
  float angle;
  coach->GetClosestPlayerToVector(ball_vel, kick->kick_pos, coach->their_side, 0, &kick->receiver, &angle);
  KickClusterInfo& cluster = coach->kick_clusters[kick->cluster];
  if (cluster.count == 1) {
    cluster.same_receiver = TRUE;
    cluster.receiver = kick->receiver;
  } else if (cluster.same_receiver && cluster.receiver != kick->receiver) {
    cluster.same_receiver = FALSE;
  }
}

// side and number: the kicker, as far as the coach knows him.
static void detect_shot(CoachInfo* coach, const BallInfo* ball, TeamSide side, int number) {
  float v = ball->vel.dir();
  float s = ball->vel.mod();
  float t_right = SolveForLengthGeomSeries(s, coach->ball_decay, ball->pos.dist(coach->right_goal_centre));
  float t_left = SolveForLengthGeomSeries(s, coach->ball_decay, ball->pos.dist(coach->left_goal_centre));

  if (ball->pos.x > coach->pitch_length * 0.25 && -1 < t_right && t_right < SHOT_CYCLES && -90 < v && v < 90) {
    float a1 = (coach->right_goal_post_lo - ball->pos).dir();
    float a2 = (coach->right_goal_post_hi - ball->pos).dir();
    if (a1 < v && v < a2) {
      coach->shot_right_pending = TRUE;
      coach->shots_at_right_goal++;
      coach->NoteShot(TS_Right, side, number, *ball);
    }
  } else if (ball->pos.x < -coach->pitch_length * 0.25 && -1 < t_left && t_left < SHOT_CYCLES &&
             (v < -90 || v > 90)) {
    // Reversed velocity and directions from the posts keep the angles away
    // from +-180.
    float r = (-ball->vel).dir();
    float b1 = (ball->pos - coach->left_goal_post_hi).dir();
    float b2 = (ball->pos - coach->left_goal_post_lo).dir();
    if (b1 < r && r < b2) {
      coach->shot_left_pending = TRUE;
      coach->shots_at_left_goal++;
      coach->NoteShot(TS_Left, side, number, *ball);
    }
  }
}

// A kick is a change of the ball's velocity beyond its free decay; with no
// cycle before this one no kick can be seen.
static bool ball_kicked(const CoachInfo* coach, const BallInfo* ball, const CycleInfo* before) {
  if (before == nullptr) return false;
  Vector expected = before->ball.vel * coach->ball_decay;
  float deviation = (ball->vel - expected).mod();
  float reference = before->ball.vel.mod();
  return deviation > coach->kick_threshold * reference;
}

// The farthest from the ball that any player type kicks it: the largest
// body, kickable margin and the ball.
static const float KICKABLE_AREA = 0.3f + 0.8f + 0.085f;
// Team-mates of the nearest are taken to have kicked too only when nearer
// than this: the kickable area of the default type.
static const float SURE_KICKABLE_AREA = 0.3f + 0.6f + 0.085f;

// A player's kickable area by his type, where the log gave the type and
// its numbers; 0 when unknown.
static float kickable_area(const CoachInfo* coach, TeamSide side, int number) {
  int type = number > 0 && number < ANALYSIS_PLAYERS ? coach->analysis.types[side][number] : -1;
  if (type < 0 || type >= NUM_PLAYER_TYPES) return 0;
  // The type's numbers in their positional order: player_size, then kickable_margin.
  float size = coach->player_types[type][PTV_PlayerSize], margin = coach->player_types[type][PTV_KickableMargin];
  return size > 0 && margin > 0 ? size + margin + coach->ball_size : 0;
}

// A "k" marks a player who kicked in the step before the sight, the kick
// that took the ball or one that failed. The server takes a kick for a
// fault in the stoppages it lists (KickCountsIn, by the mode of the cycle
// before), and stops the clock in each of them: the coach keeps play_on
// through a free-kick fault, so a step after a sight at a standing clock
// is taken for one of them too. (Measured on every real log: each kick
// the counters count, and no other.)
void CoachInfo::NoteMarkedKicks() {
  GameAnalysis& a = analysis;
  a.kick_truth = a.kick_marks = TRUE;
  memset(a.frame_kicks, 0, sizeof a.frame_kicks);
  CycleInfo* before = GetBackInfo(1);
  if (before == nullptr || !KickCountsIn(before->play_mode)) return;
  CycleInfo* earlier = GetBackInfo(2);
  if (earlier != nullptr && earlier->time == before->time) return;
  int last = std::min({team_size, CycleInfo::players_per_side, ANALYSIS_PLAYERS - 1, PLAYER_ARRAY - 1});
  for (int s = 0; s < 2; s++)
    for (int n = 1; n <= last; n++)
      if (watch.sight_marks[s][n] & TI_KICK) a.frame_kicks[s][n] = 1;
}

// The players who could have kicked the ball the cycle before: within
// reach of where it was (his type's kickable area, else the largest of any
// type). The kicker is the nearest of them; reach[] has a bit (1 <<
// number) for each player of each team who could (within the default
// type's area when his type is unknown), since team-mates at the ball often
// kick in the same cycle. FALSE when nobody could.
static bool kickers_in_reach(CoachInfo* coach, TeamSide* side, int* number, unsigned reach[2]) {
  reach[0] = reach[1] = 0;
  CycleInfo* c1 = coach->GetBackInfo(1);
  if (c1 == nullptr) return false;
  float best[2] = {FLT_MAX, FLT_MAX};
  int nearest[2] = {0, 0};
  for (int s = 0; s < 2; s++) {
    for (int n = 1; n <= coach->team_size; n++) {
      PlayerInfo* p = c1->GetPlayer((TeamSide)s, n);
      if (p == nullptr || p->side == TS_None) continue;
      float d = p->pos.dist(c1->ball.pos);
      float area = kickable_area(coach, (TeamSide)s, n);
      float limit = KickReach(area > 0 ? area : KICKABLE_AREA, coach->position_step);
      float sure = area > 0 ? limit : KickReach(SURE_KICKABLE_AREA, coach->position_step);
      if (d > limit) continue;
      if (d <= sure) reach[s] |= 1u << n;
      if (d >= best[s]) continue;
      best[s] = d;
      nearest[s] = n;
    }
  }
  if (nearest[0] == 0 && nearest[1] == 0) return false;
  for (int t = 0; t < 2; t++) reach[t] |= nearest[t] != 0 ? 1u << nearest[t] : 0u;
  int s = best[TS_Left] <= best[TS_Right] ? TS_Left : TS_Right;
  *side = (TeamSide)s;
  *number = nearest[s];
  return true;
}

// From the ball's positions alone: a change of its travel that only a kick
// explains, with a player who could have made it.
static bool kicked_from_positions(CoachInfo* coach, TeamSide* side, int* number, unsigned reach[2]) {
  reach[0] = reach[1] = 0;
  CycleInfo* c1 = coach->GetBackInfo(1);
  CycleInfo* c2 = coach->GetBackInfo(2);
  if (c1 == nullptr) return false;
  // Before play_on the referee held the ball still.
  bool rolling = c2 != nullptr && c1->play_mode == PM_Play_On;
  BallTrack track = {{rolling ? c2->ball.pos : c1->ball.pos, c1->ball.pos, coach->GetBall()->pos}};
  BallModel model = {coach->ball_decay, coach->ball_rand, coach->position_step};
  if (!BallTravelChanged(track, model)) return false;
  return kickers_in_reach(coach, side, number, reach);
}

// Where the log tells who kicked, the kick and its side are the log's; the
// coach's own detection is scored against it.
static void analyze_play_on(CoachInfo* coach) {
  BallInfo* ball = coach->GetBall();
  int number = 0;
  TeamSide side = TS_None;
  unsigned reach[2] = {0, 0};
  bool kicked = coach->position_step > 0 ? kicked_from_positions(coach, &side, &number, reach)
                                         : ball_kicked(coach, ball, coach->GetBackInfo(1));
  if (kicked && coach->position_step <= 0 && !kickers_in_reach(coach, &side, &number, reach)) {
    // Nobody within reach (a bounce, or a player the world lacks): the
    // nearest player is taken.
    float distance;
    coach->GetClosestPlayerToPoint(ball->pos, 1, &number, &side, &distance);
    if (number == 0) side = TS_None;
  }
  coach->NoteDetectedKick(kicked, side, number, reach);
  if (coach->analysis.kick_truth) kicked = coach->LogKicker(&side, &number);
  if (kicked) {
    if (side != TS_None) coach->team_with_ball = side;
    coach->shot_left_pending = FALSE;
    coach->shot_right_pending = FALSE;
    coach->analysis.pending_shot = -1;
    detect_shot(coach, ball, side, number);
  } else if (coach->goalie_kick_pending) {
    find_goalie_kick_receiver(coach, ball->vel);
  }
}

static void revise_possession(CoachInfo* coach, PlayMode mode) {
  switch (PlayModeOf(mode).restart) {
    case RS_ByHalf:
      coach->team_with_ball = coach->GetTime() < coach->half_time ? TS_Left : TS_Right;
      break;
    case RS_Left:
      coach->team_with_ball = TS_Left;
      break;
    case RS_Right:
      coach->team_with_ball = TS_Right;
      break;
    case RS_Both:
      coach->team_with_ball = TS_Both;
      break;
    case RS_Play:
      analyze_play_on(coach);
      break;
    case RS_Unchanged:
      break;
  }
}

void CoachInfo::ReviseTeamWithBall() {
  PlayMode mode = GetPlayMode();

  if (mode == PM_Play_On) {
    goalie_caught = FALSE;
  } else if (mode == PM_Kick_Off_Left || mode == PM_Kick_Off_Right) {
    count_goal_from_shot(this, mode);
  }

  bool their_free_kick = (my_side == TS_Left && mode == PM_Free_Kick_Right) ||
                         (my_side == TS_Right && mode == PM_Free_Kick_Left);
  if (their_free_kick && !goalie_known && goalie_caught) identify_goalie(this);
  if (their_free_kick && goalie_known) {
    follow_goalie_hold(this);
  } else if (goalie_holding) {
    end_goalie_hold(this);
  }

  revise_possession(this, mode);
}
