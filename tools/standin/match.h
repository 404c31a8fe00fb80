// The scripted, seeded match that the stand-in server plays: two teams of
// eleven whose players move as their types allow (each step a dash within
// the type's dash power and top speed, the server's noise in play, then
// the type's decay; a kick only within the type's kickable area; in play
// nobody is put in place) - by default within what every type allows, so
// that the story is the same whoever has which type, or each at his own
// type's pace - a ball that rolls under decay, passes, shots, goals, a
// goalkeeper's catch and hold, set pieces, half time and time over; on
// request also today's fouls with their cards, a back pass and a catch
// fault, each with its free kick. One call of Match::step is one sight:
// the clock advances unless the game stands (before a kick-off, after a
// goal, at time over). What each step says (referee words, cards, players'
// messages and status reports) is left in the step's outbox for the server
// to send. The play itself (kicks, passes, shots, set pieces, fouls) is in
// play.h.
#ifndef TOOLS_STANDIN_MATCH_H
#define TOOLS_STANDIN_MATCH_H

#include <cmath>
#include <cstdio>
#include <cstring>

#include "alphabet.h"
#include "params.h"
#include "shapes.h"

namespace standin {

// The server's play modes, numbered as in its protocol and game logs (0 to
// 51); the right side's mode of a kind follows the left side's.
enum PlayMode {
  PM_Null, PM_BeforeKickOff, PM_TimeOver, PM_PlayOn,
  PM_KickOffL, PM_KickOffR, PM_KickInL, PM_KickInR, PM_FreeKickL, PM_FreeKickR,
  PM_CornerKickL, PM_CornerKickR, PM_GoalKickL, PM_GoalKickR, PM_GoalL, PM_GoalR,
  PM_DropBall, PM_OffsideL, PM_OffsideR, PM_PenaltyKickL, PM_PenaltyKickR,
  PM_FirstHalfOver, PM_Pause, PM_HumanJudge,
  PM_FoulChargeL, PM_FoulChargeR, PM_FoulPushL, PM_FoulPushR,
  PM_FoulMultipleAttackL, PM_FoulMultipleAttackR, PM_FoulBallOutL, PM_FoulBallOutR,
  PM_BackPassL, PM_BackPassR, PM_FreeKickFaultL, PM_FreeKickFaultR,
  PM_CatchFaultL, PM_CatchFaultR, PM_IndirectFreeKickL, PM_IndirectFreeKickR,
  PM_PenaltySetupL, PM_PenaltySetupR, PM_PenaltyReadyL, PM_PenaltyReadyR,
  PM_PenaltyTakenL, PM_PenaltyTakenR, PM_PenaltyMissL, PM_PenaltyMissR,
  PM_PenaltyScoreL, PM_PenaltyScoreR, PM_IllegalDefenseL, PM_IllegalDefenseR,
  PM_Count
};

const char* const kModeNames[PM_Count] = {
    "null", "before_kick_off", "time_over", "play_on", "kick_off_l", "kick_off_r",
    "kick_in_l", "kick_in_r", "free_kick_l", "free_kick_r", "corner_kick_l",
    "corner_kick_r", "goal_kick_l", "goal_kick_r", "goal_l", "goal_r", "drop_ball",
    "offside_l", "offside_r", "penalty_kick_l", "penalty_kick_r", "first_half_over",
    "pause", "human_judge", "foul_charge_l", "foul_charge_r", "foul_push_l",
    "foul_push_r", "foul_multiple_attack_l", "foul_multiple_attack_r", "foul_ballout_l",
    "foul_ballout_r", "back_pass_l", "back_pass_r", "free_kick_fault_l",
    "free_kick_fault_r", "catch_fault_l", "catch_fault_r", "indirect_free_kick_l",
    "indirect_free_kick_r", "penalty_setup_l", "penalty_setup_r", "penalty_ready_l",
    "penalty_ready_r", "penalty_taken_l", "penalty_taken_r", "penalty_miss_l",
    "penalty_miss_r", "penalty_score_l", "penalty_score_r", "illegal_defense_l",
    "illegal_defense_r"};

const int kTeamSize = 11;
const double kHalfLength = 52.5;
const double kHalfWidth = 34.0;
const double kGoalHalfWidth = 7.01;
const double kPlayerRand = 0.1;   // player_rand: the noise of a step, relative to its length
const double kBallSize = 0.085;

// What a player's type allows him (today's server): his velocity decays
// by decay after each step, a dash adds at most accel (dash_power_rate *
// effort_max * max_dash_power), no step is longer than speed_max, and a
// kick takes the ball within kickable of him.
struct Body {
  double decay, accel, speed_max, kickable;
};
inline Body body_of_type(int t) {
  if (t < 0 || t >= kPlayerTypes) t = 0;
  const double* v = kTypeValues[t];
  // player_speed_max, _, player_decay, _, dash_power_rate, player_size, kickable_margin, _, _, effort_max
  return {v[2], v[4] * v[9] * 100.0, v[0], v[5] + kBallSize + v[6]};
}
const double kPi = 3.14159265358979323846;

inline char side_letter(int side) { return side == 0 ? 'l' : 'r'; }
// +1 for the team on the left (it plays to positive x), -1 for the other.
inline double attack_dir(int side) { return side == 0 ? 1.0 : -1.0; }

// Seeded generator (splitmix64): the same seed gives the same match.
struct Rng {
  unsigned long long state;
  unsigned long long next() {
    state += 0x9E3779B97F4A7C15ULL;
    unsigned long long z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double uniform(double a, double b) {
    return a + (b - a) * (double)(next() >> 11) * (1.0 / 9007199254740992.0);
  }
  int below(int n) { return n <= 0 ? 0 : (int)(next() % (unsigned long long)n); }
  double sign() { return below(2) ? 1.0 : -1.0; }
};

struct Mover {
  double x, y, vx, vy;
  double body, neck;  // degrees; the neck relative to the body
  bool kicked;        // touched the ball in this step
  int card;           // 0 none, 1 a yellow card, 2 a red card
};

// The story of the match: each beat happens once its start cycle has come
// and the team that acts has the ball.
enum BeatKind { BK_KickIn, BK_KeeperCatch, BK_GoalKick, BK_Offside, BK_Goal, BK_Corner, BK_DropBall,
                BK_Foul, BK_BackPass, BK_CatchFault };
struct Beat {
  int kind;
  int side;   // the team that must act (attack, play the ball out, be
              // offside), or -1 for the team that has the ball
  int start;  // cycle
  int half;   // 1 or 2: a beat of a half that has ended is dropped
};

enum Phase { PH_BeforeKickOff, PH_SetPiece, PH_Hold, PH_Flight, PH_DropBall,
             PH_GoalPause, PH_HalfTime, PH_TimeOver, PH_Finished, PH_Whistle };
enum SetPieceKind { SP_KickOff, SP_KickIn, SP_KickInNotTaken, SP_Corner, SP_GoalKick,
                    SP_FreeKick, SP_KeeperHold };
enum FlightKind { FL_Pass, FL_Offside, FL_ShotCatch, FL_ShotGoal, FL_ShotWide,
                  FL_ShotDeflect, FL_Out, FL_Foul, FL_BackPass, FL_ShotCatchFault };

// Something a player says in this step (a text of the say alphabet). A
// coached player's status report also keeps what it tells: his recovery
// level r and stamina level s (alphabet.h), written in cycle written.
struct Said {
  int side, number;
  char text[24];
  bool report;
  int r, s, written;
};

// A card shown in this step.
struct Card {
  int side, number;
  bool red;
};

// A kick of the script that an analysis of the game should find: a shot
// (kind: one of the FL_Shot... flights) or the kick of a goalkeeper who
// holds the ball after a catch (kind -1, receiver: the team-mate it is
// meant for). Where the ball was and how it left.
struct Scripted {
  int kind;
  int side, number;
  double x, y, vx, vy;
  int receiver;
};

// What the match is told before it starts.
struct Setup {
  int cycles;           // length of the match; half time at cycles / 2
  int us;               // side of the coached team
  double ball_decay;
  unsigned long long seed;
  int pre_kickoff;      // sights before the first kick-off
  int end_sights;       // sights at time over before the end
  int report_every;     // each coached player reports every so many sights
  bool todays_words;    // the story has fouls, cards, a back pass, a catch fault
  int red_card;         // a coached field player sent off for a foul, or 0
  double shot_from;     // a forward shoots this far past the halfway line
  bool own_pace;        // each player runs as his own type allows, not as every type does
  bool absent[kTeamSize + 1];  // coached players who connect late
  // Each side's shape (shapes.h; the old 4-3-3 when none is given), and a
  // new one from a cycle on (0: none). With shapes_given the field player
  // of the side without the ball who is nearest to it also chases it.
  Shape shape[2];
  int switch_at[2];
  Shape switch_to[2];
  bool shapes_given;
};

// A coached player's recovery falling in this step.
struct Tiring {
  int number, level;
};

const int kGoalPauseTicks = 20;
const int kSentOffLevel = 7;  // the recovery level that a player sent off reports
const int kHalfTimeTicks = 20;
const int kGoalKickTicks = 14;
const int kDropBallTicks = 14;

struct Match {
  // set up by start()
  int cycles;          // length of the match; half time at cycles / 2
  int us;              // side of the coached team
  double ball_decay;
  int pre_kickoff;     // sights before the first kick-off
  int end_sights;      // sights at time over before the end
  int report_every;
  int red_card;
  double shot_from;
  Rng rng;

  // the game
  int time;
  int mode;
  int score[2];
  Mover ball;
  Mover pl[2][kTeamSize + 1];  // by side, then uniform number 1..11
  Body body[2][kTeamSize + 1];  // their types' physics, kept up by the server
  bool own_pace;
  // What every type allows: the shortest top speed and kickable area.
  double env_speed, env_kickable;
  double step_x[2][kTeamSize + 1], step_y[2][kTeamSize + 1];  // each one's last step
  double moved_x[2][kTeamSize + 1], moved_y[2][kTeamSize + 1];  // where it left him
  double keeper_y[2];  // where each goalkeeper last carried the ball to (0: not yet)
  // The shape each side holds now (shapes.h), and its switch to come.
  double home[2][kTeamSize + 1][2];
  int switch_at[2];
  Shape switch_to[2];
  bool chasers;        // the side without the ball sends its nearest field player at it
  int chaser[2];       // that player in this step, or 0
  bool started;                // the first kick-off has happened
  bool finished;
  int ticks;

  // what is going on
  int phase, phase_tick, phase_len;
  int last_touch;              // side
  int holder_side, holder_num;
  int sp_kind, sp_side, taker_num;
  int recv_side, recv_num;     // receiver of the ball in flight (or of a corner)
  double recv_x, recv_y;       // where he meets it
  int flight;
  double flight_dist, flight_done;
  int actor_side, actor_num;   // keeper or defender that goes for a shot
  double actor_x, actor_y;
  bool out_for_drop;
  int kickoff_side;
  int foul_side, foul_num;     // who fouls the receiver of an FL_Foul pass
  bool foul_red;
  int pend_mode, pend_side;    // the free kick that ends a PH_Whistle
  char pend_word[32];

  // players who connect late (coached side) or were sent off
  bool absent[kTeamSize + 1];
  int connect_tick;
  bool sent_off[2][kTeamSize + 1];

  Beat beats[16];
  int nbeats, next_beat;

  // the coached players' condition
  int recovery_level[kTeamSize + 1];
  int fresh_since[kTeamSize + 1];
  int tired_num[4], tired_level[4], tired_at[4];
  bool tired_done[4];

  // outbox of the last step
  char referee[4][32];
  int nreferee;
  Said said[16];
  int nsaid;
  Tiring tiring[4];
  int ntiring;
  Card cards[2];
  int ncards;
  Scripted scripted[2];
  int nscripted;

  void start(const Setup& setup);
  void step();
  // The coached player n was replaced by a fresh one.
  void substituted(int n);
  bool clock_stands() const {
    return mode == PM_BeforeKickOff || mode == PM_GoalL || mode == PM_GoalR ||
           mode == PM_TimeOver;
  }

  // ---- helpers ----
  double fx(int side, double x) const { return x * attack_dir(side); }
  void say_referee(const char* fmt, char a = 0, int n = 0);
  void rest_ball(double x, double y) {
    ball.x = x;
    ball.y = y;
    ball.vx = ball.vy = 0;
  }
  void kickoff_spot(int s, int n, int kicking_side, double* x, double* y) const;
  void kickoff_positions(int kicking_side);
  void begin_kick_off(int side);
  void begin_set_piece(int kind, int side, int taker, int len);
  void begin_hold(int side, int num);
  double shot_speed(double d, double speed) const;
  void kick(int side, int num, double tx, double ty, double speed, int kind);
  void pass_to(int side, int num, int rside, int rnum, double ax, double ay, int kind);
  int nearest_field_player(int side, double x, double y) const;
  int on_field(int side, int n, int besides = 0) const;
  void show_card(int side, int n, bool red);
  void whistle(int mode_, const char* word, int side, int taker, int len);
  void foul(int receiver_side, int receiver_num);
  void back_pass_caught(int keeper_side);
  void catch_fault(int keeper_side);
  void filler_pass(int force_side);
  void decide();
  void build_up();
  void shoot(int kind);
  void take_set_piece();
  void flight_step(bool kicked_now = false);
  void ball_out();
  void catch_ball(int keeper_side);
  void repel_from_ball(int keep_side, int keep_num, double dist);
  void move_players();
  void target_of(int side, int n, double* tx, double* ty, double* cap) const;
  void player_reports();
  Beat* due_beat();
  // The ball is within the player's kickable area (the positions before the step).
  bool reaches(int side, int n) const;
  bool shot_due();
  void every_type_step(double lx, double ly, double* wx, double* wy) const;
  double run_reach(int side, int n, int ticks) const;

  // The condition of coached player n that his reports tell: a recovery
  // level (0..10) and a stamina level (0..15).
  int recovery_level_of(int n) const { return sent_off[us][n] ? kSentOffLevel : recovery_level[n]; }
  int stamina_level_of(int n) const {
    int s = 15 - (time - fresh_since[n]) * 8 / (cycles > 0 ? cycles : 1) - (recovery_level_of(n) < 10 ? 3 : 0);
    return s < 0 ? 0 : (s > 15 ? 15 : s);
  }
};

inline double dist(double ax, double ay, double bx, double by) {
  return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}
// The step nearest to the wanted one (wx, wy) that every type can make
// after the last step (lx, ly): within 0.98 of each type's dash of its
// decay times the last step (alternate projections onto those disks; the
// decay's share of the last step alone is the safe answer when they do
// not settle).
inline void Match::every_type_step(double lx, double ly, double* wx, double* wy) const {
  double x = *wx, y = *wy;
  for (int round = 0; round < 40; round++) {
    bool inside = true;
    for (int t = 0; t < kPlayerTypes; t++) {
      Body b = body_of_type(t);
      double cx = b.decay * lx, cy = b.decay * ly, r = 0.98 * b.accel;
      double ax = x - cx, ay = y - cy, a = std::sqrt(ax * ax + ay * ay);
      if (a > r) {
        inside = false;
        x = cx + ax * r / a;
        y = cy + ay * r / a;
      }
    }
    if (inside) {
      *wx = x;
      *wy = y;
      return;
    }
  }
  double mid = 0;
  for (int t = 0; t < kPlayerTypes; t++) mid += body_of_type(t).decay / kPlayerTypes;
  *wx = mid * lx;
  *wy = mid * ly;
}

inline bool Match::reaches(int side, int n) const {
  double area = own_pace ? body[side][n].kickable : env_kickable;
  return dist(pl[side][n].x, pl[side][n].y, ball.x, ball.y) <= area - 0.02;
}
inline double round2(double v) { return std::round(v * 100.0) / 100.0; }
inline double norm_deg(double a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}
inline double clampd(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline void Match::start(const Setup& setup) {
  std::memset((void*)this, 0, sizeof(*this));
  cycles = setup.cycles;
  us = setup.us;
  ball_decay = setup.ball_decay;
  pre_kickoff = setup.pre_kickoff;
  end_sights = setup.end_sights;
  report_every = setup.report_every > 0 ? setup.report_every : 10;
  red_card = setup.red_card >= 2 && setup.red_card <= kTeamSize ? setup.red_card : 0;
  shot_from = setup.shot_from > 0 ? setup.shot_from : 18;
  rng.state = setup.seed;
  for (int s = 0; s < 2; s++)
    for (int n = 0; n <= kTeamSize; n++) body[s][n] = body_of_type(0);
  own_pace = setup.own_pace;
  env_speed = env_kickable = 1e9;
  for (int t = 0; t < kPlayerTypes; t++) {
    Body b = body_of_type(t);
    env_speed = std::fmin(env_speed, b.speed_max);
    env_kickable = std::fmin(env_kickable, b.kickable);
  }
  for (int n = 1; n <= kTeamSize; n++) absent[n] = setup.absent[n];
  for (int s = 0; s < 2; s++) {
    bool given = setup.shape[s].lines[0] > 0;
    std::memcpy(home[s], given ? setup.shape[s].home : kHome, sizeof home[s]);
    switch_at[s] = setup.switch_at[s];
    switch_to[s] = setup.switch_to[s];
  }
  chasers = setup.shapes_given;
  connect_tick = pre_kickoff / 2;
  mode = PM_BeforeKickOff;
  phase = PH_BeforeKickOff;
  kickoff_side = 0;
  kickoff_positions(0);
  rest_ball(0, 0);
  // The story, by fractions of the match: who acts is left to the play,
  // except that the coached team's attack ends in the opponents'
  // goalkeeper's hands and each team scores once. Today's referee words
  // add an opponent's foul on a coached player, an opponents' back pass to
  // their goalkeeper, a catch fault of the coached goalkeeper and, with a
  // red card, a coached player's foul (the side of a foul is the team
  // that has the ball).
  struct StoryBeat {
    int kind, side;
    double at;
  };
  const StoryBeat story[] = {
      {BK_KickIn, -1, 0.03},  {BK_KeeperCatch, us, 0.08}, {BK_Offside, -1, 0.15},
      {BK_GoalKick, -1, 0.22}, {BK_Goal, us, 0.30},        {BK_Corner, -1, 0.52},
      {BK_DropBall, -1, 0.60}, {BK_Goal, 1 - us, 0.68},    {BK_KeeperCatch, -1, 0.78},
      {BK_KickIn, -1, 0.88}};
  const StoryBeat todays[] = {
      {BK_Foul, us, 0.11}, {BK_BackPass, 1 - us, 0.37}, {BK_CatchFault, 1 - us, 0.72},
      {BK_Foul, 1 - us, 0.63}};
  StoryBeat all[16];
  int nall = 0;
  for (const StoryBeat& b : story) all[nall++] = b;
  if (setup.todays_words || red_card)
    for (int k = 0; k < 4; k++)
      if (k < 3 || red_card) {
        // In order of time; a beat after those of the same time.
        int at = nall++;
        while (at > 0 && all[at - 1].at > todays[k].at) {
          all[at] = all[at - 1];
          at--;
        }
        all[at] = todays[k];
      }
  for (int i = 0; i < nall; i++) {
    Beat& b = beats[nbeats++];
    b.kind = all[i].kind;
    b.side = all[i].side;
    b.start = (int)(all[i].at * cycles);
    b.half = all[i].at < 0.5 ? 1 : 2;
  }
  for (int n = 1; n <= kTeamSize; n++) recovery_level[n] = 10;
  // Four coached field players tire: the coach may replace three of them.
  int chosen = 0;
  const double tire_at[4] = {0.15, 0.30, 0.50, 0.70};
  const int tire_level[4] = {9, 8, 9, 7};
  while (chosen < 4) {
    int n = 2 + rng.below(10);
    bool dup = false;
    for (int k = 0; k < chosen; k++) dup = dup || tired_num[k] == n;
    if (dup) continue;
    tired_num[chosen] = n;
    tired_level[chosen] = tire_level[chosen];
    tired_at[chosen] = (int)(tire_at[chosen] * cycles);
    chosen++;
  }
}

inline void Match::say_referee(const char* fmt, char a, int n) {
  if (nreferee >= 4) return;
  if (a)
    std::snprintf(referee[nreferee], sizeof referee[0], fmt, a, n);
  else
    std::snprintf(referee[nreferee], sizeof referee[0], "%s", fmt);
  nreferee++;
}

inline void Match::substituted(int n) {
  if (n < 1 || n > kTeamSize) return;
  recovery_level[n] = 10;
  fresh_since[n] = time;
}

// Where player n of a side stands for a kick-off: everybody in his own
// half, the kicker of the kicking side at the ball, the others outside the
// centre circle.
inline void Match::kickoff_spot(int s, int n, int kicking_side, double* x, double* y) const {
  double hx = home[s][n][0] < -1 ? home[s][n][0] : -1, hy = home[s][n][1];
  if (n != 1 && s != kicking_side && dist(hx, hy, 0, 0) < 9.5) hx = -9.5;
  if (s == kicking_side && n == 10) {
    hx = -0.5;
    hy = 0;
  }
  *x = fx(s, hx);
  *y = fx(s, hy);
}

inline void Match::kickoff_positions(int kicking_side) {
  for (int s = 0; s < 2; s++)
    for (int n = 1; n <= kTeamSize; n++) {
      if (sent_off[s][n]) continue;
      Mover& p = pl[s][n];
      kickoff_spot(s, n, kicking_side, &p.x, &p.y);
      p.x = round2(p.x);
      p.y = round2(p.y);
      p.vx = p.vy = 0;
      p.body = s == 0 ? 0 : 180;
      p.neck = 0;
    }
}

// Where player n of a side wants to be in this step, and how far he may go.
inline void Match::target_of(int s, int n, double* tx, double* ty, double* cap) const {
  const Mover& p = pl[s][n];
  *tx = p.x;
  *ty = p.y;
  *cap = 0.6;
  if (sent_off[s][n]) {  // he walks off over the nearer touch line and stays there
    *ty = p.y >= 0 ? kHalfWidth + 1.5 : -(kHalfWidth + 1.5);
    return;
  }
  if (mode == PM_TimeOver) return;
  bool actor = false;
  if (phase == PH_Hold && s == holder_side && n == holder_num) {  // to the ball at his feet
    *tx = ball.x - attack_dir(s) * 0.4;
    *ty = ball.y;
    *cap = 1.0;
    return;
  }
  if ((phase == PH_Flight || (phase == PH_SetPiece && sp_kind == SP_Corner)) && recv_num &&
      s == recv_side && n == recv_num) {
    *tx = recv_x;
    *ty = recv_y;
    *cap = 1.0;
    actor = true;
    // Near the ball, or once it has come as far as the pass was meant to
    // go, he runs to where it will be.
    if (phase == PH_Flight && (flight_done >= flight_dist - 0.5 || dist(p.x, p.y, ball.x, ball.y) < 3.0)) {
      *tx = ball.x + ball.vx;
      *ty = ball.y + ball.vy;
    }
  }
  if ((phase == PH_SetPiece || phase == PH_DropBall || phase == PH_Whistle) && s == sp_side &&
      n == taker_num) {
    if (sp_kind == SP_KeeperHold) return;
    *tx = ball.x - attack_dir(s) * 0.4;
    *ty = ball.y;
    *cap = 1.2;
    actor = true;
  }
  if (phase == PH_Flight && actor_num && s == actor_side && n == actor_num) {
    *tx = actor_x;
    *ty = actor_y;
    *cap = 1.2;
    actor = true;
  }
  if (actor) return;
  if (mode == PM_BeforeKickOff || mode == PM_GoalL || mode == PM_GoalR) {
    kickoff_spot(s, n, kickoff_side, tx, ty);  // walk back
    return;
  }
  if (mode == PM_PlayOn && n == chaser[s]) {
    // He presses the ball from three metres, on his side of it.
    double r = dist(p.x, p.y, ball.x, ball.y);
    double ux = r > 1e-6 ? (p.x - ball.x) / r : -attack_dir(s), uy = r > 1e-6 ? (p.y - ball.y) / r : 0;
    *tx = ball.x + ux * 3.0;
    *ty = ball.y + uy * 3.0;
    *cap = 0.8;
    return;
  }
  double bx = fx(s, ball.x), by = fx(s, ball.y);
  double gx, gy;
  if (n == 1) {
    gx = -50;
    gy = clampd(by * 0.12, -4, 4);
  } else {
    gx = clampd(home[s][n][0] + 0.45 * bx, -42, 42);
    gy = clampd(home[s][n][1] + 0.3 * by, -32, 32);
  }
  *tx = fx(s, gx);
  *ty = fx(s, gy);
  *cap = mode == PM_PlayOn ? 0.5 : 0.7;
  // Keep away from a dead ball, and in play the side without the ball
  // leaves it to the scripted ones (who cut passes out, foul, block).
  double keep = mode != PM_PlayOn ? 5.0 : (s != last_touch ? 6.0 : 0.0);
  double r = dist(*tx, *ty, ball.x, ball.y);
  if (r < keep) {
    double ux = r > 1e-6 ? (*tx - ball.x) / r : -attack_dir(s), uy = r > 1e-6 ? (*ty - ball.y) / r : 0;
    *tx = ball.x + ux * keep;
    *ty = ball.y + uy * keep;
  }
}

inline void Match::move_players() {
  bool in_play = mode == PM_PlayOn;
  for (int s = 0; s < 2; s++)
    chaser[s] = chasers && in_play && s != last_touch ? nearest_field_player(s, ball.x, ball.y) : 0;
  for (int s = 0; s < 2; s++)
    for (int n = 1; n <= kTeamSize; n++) {
      Mover& p = pl[s][n];
      const Body& b = body[s][n];
      double tx, ty, cap;
      target_of(s, n, &tx, &ty, &cap);
      // A dash towards the target, at most cap a step, within what his
      // type allows; in play the server's noise; then his decay.
      double dx = tx - p.x, dy = ty - p.y;
      double d = std::sqrt(dx * dx + dy * dy);
      double want = d < cap ? d : cap;
      double wx = d > 1e-9 ? dx / d * want : 0, wy = d > 1e-9 ? dy / d * want : 0;
      double ux, uy;
      if (own_pace) {
        double ax = wx - p.vx, ay = wy - p.vy;
        double a = std::sqrt(ax * ax + ay * ay);
        if (a > b.accel) {
          ax *= b.accel / a;
          ay *= b.accel / a;
        }
        ux = p.vx + ax;
        uy = p.vy + ay;
      } else {
        // A step that every type could make from the last one: within
        // each type's dash of its decay times the last step, so that no
        // type's dash is ever cut and the step is the same whoever he is.
        if (p.x != moved_x[s][n] || p.y != moved_y[s][n]) {  // put in place since: his velocity tells
          step_x[s][n] = p.vx / b.decay;
          step_y[s][n] = p.vy / b.decay;
        }
        every_type_step(step_x[s][n], step_y[s][n], &wx, &wy);
        ux = wx;
        uy = wy;
      }
      double u = std::sqrt(ux * ux + uy * uy);
      double top = own_pace ? b.speed_max : 0.98 * env_speed;
      if (u > top) {
        ux *= top / u;
        uy *= top / u;
        u = top;
      }
      if (in_play && u > 0) {
        double r = rng.uniform(0, kPlayerRand * u), th = rng.uniform(-kPi, kPi);
        ux += r * std::cos(th);
        uy += r * std::sin(th);
      }
      // The field's margins stop him: a shorter step.
      double nx = clampd(p.x + ux, -54, 54), ny = clampd(p.y + uy, -36, 36);
      ux = nx - p.x;
      uy = ny - p.y;
      step_x[s][n] = ux;
      step_y[s][n] = uy;
      moved_x[s][n] = nx;
      moved_y[s][n] = ny;
      p.vx = ux * b.decay;
      p.vy = uy * b.decay;
      if (std::fabs(ux) + std::fabs(uy) > 0.02) p.body = std::round(std::atan2(uy, ux) * 180.0 / kPi);
      p.x = nx;
      p.y = ny;
      double to_ball = std::atan2(ball.y - p.y, ball.x - p.x) * 180.0 / kPi;
      p.neck = std::round(clampd(norm_deg(to_ball - p.body), -90, 90));
    }
  // A keeper holding the ball carries it.
  if (phase == PH_SetPiece && sp_kind == SP_KeeperHold) {
    const Mover& k = pl[sp_side][1];
    rest_ball(k.x + attack_dir(sp_side) * 0.6, k.y);
  }
}

// Status reports of the coached players (each every report_every sights),
// their tiring, and some other talk on the field. A player who has not
// connected says nothing; one sent off reports the recovery of a tired
// player (level 7) for the rest of the game.
inline void Match::player_reports() {
  for (int k = 0; k < 4; k++)
    if (!tired_done[k] && started && time >= tired_at[k]) {
      tired_done[k] = true;
      int n = tired_num[k];
      if (sent_off[us][n]) continue;
      recovery_level[n] = tired_level[k];
      if (ntiring < 4) tiring[ntiring++] = {n, tired_level[k]};
    }
  const int kOutbox = (int)(sizeof said / sizeof said[0]);
  for (int n = 1; n <= kTeamSize && nsaid < kOutbox - 2; n++) {
    if ((ticks + n) % report_every != 0 || absent[n]) continue;
    int r = recovery_level_of(n);
    int s = stamina_level_of(n);
    Said& m = said[nsaid++];
    m.side = us;
    m.number = n;
    m.report = true;
    m.r = r;
    m.s = s;
    m.written = time;
    status_payload(r, s, m.text, sizeof m.text);
  }
  if (ticks % 30 == 7) {  // an opponent talks to his team-mates
    Said& m = said[nsaid++];
    m.side = 1 - us;
    m.number = 2 + rng.below(10);
    m.report = false;
    int len = 4 + rng.below(6);
    for (int i = 0; i < len; i++) m.text[i] = kSayAlphabet[rng.below(kSayBase)];
    m.text[len] = '\0';
  }
  if (ticks % 40 == 13) {  // a coached player says something that is no report
    Said& m = said[nsaid++];
    m.side = us;
    m.number = 2 + rng.below(10);
    m.report = false;
    encode74((unsigned long long)(rng.below(5000)) * 8 + 1 + rng.below(7), m.text, sizeof m.text);
    if (absent[m.number]) nsaid--;
  }
}

inline void Match::step() {
  nreferee = nsaid = ntiring = ncards = nscripted = 0;
  for (int s = 0; s < 2; s++)
    for (int n = 1; n <= kTeamSize; n++) pl[s][n].kicked = false;
  if (finished) return;
  ticks++;
  if (ticks >= connect_tick)
    for (int n = 1; n <= kTeamSize; n++) absent[n] = false;
  bool entered = false;
  if (!clock_stands()) {
    time++;
    for (int s = 0; s < 2; s++)
      if (switch_at[s] > 0 && time >= switch_at[s]) {  // the side takes its new shape
        std::memcpy(home[s], switch_to[s].home, sizeof home[s]);
        switch_at[s] = 0;
      }
    if (time >= cycles) {
      rest_ball(ball.x, ball.y);
      say_referee("time_up");  // the referee's word for the end of the game
      mode = PM_TimeOver;
      phase = PH_TimeOver;
      phase_tick = 0;
      phase_len = end_sights;
      entered = true;
    } else if (time == cycles / 2) {
      rest_ball(ball.x, ball.y);
      say_referee("half_time");
      mode = PM_BeforeKickOff;
      kickoff_side = 1;
      phase = PH_HalfTime;
      phase_tick = 0;
      phase_len = kHalfTimeTicks;
      entered = true;
    }
  }
  if (!entered) switch (phase) {
      case PH_BeforeKickOff:
        if (++phase_tick >= pre_kickoff) begin_kick_off(0);
        break;
      case PH_SetPiece:
        phase_tick++;
        if (sp_kind == SP_KeeperHold && phase_tick == 4) {
          // The keeper moves inside his area with the ball.
          Mover& k = pl[sp_side][1];
          k.x = round2(fx(sp_side, -46.0));
          // Each time to the other side of his area: his kicks come from two places.
          double y = keeper_y[sp_side] != 0 ? -keeper_y[sp_side] : rng.sign() * 7.0;
          keeper_y[sp_side] = y;
          k.y = round2(y);
          rest_ball(k.x + attack_dir(sp_side) * 0.6, k.y);
        }
        if (phase_tick < phase_len) break;
        if (sp_kind != SP_KickInNotTaken && sp_kind != SP_KeeperHold &&
            phase_tick < phase_len + 30 &&
            dist(pl[sp_side][taker_num].x, pl[sp_side][taker_num].y, ball.x, ball.y) > 1.0)
          break;  // the taker is still on his way
        if (sp_kind == SP_KickInNotTaken) {
          ball.y = ball.y > 0 ? kHalfWidth - 1 : -(kHalfWidth - 1);
          say_referee("drop_ball");
          mode = PM_DropBall;
          phase = PH_DropBall;
          phase_tick = 0;
          phase_len = kDropBallTicks;
          break;
        }
        take_set_piece();
        break;
      case PH_DropBall:
        if (++phase_tick >= phase_len) {
          sp_kind = SP_FreeKick;
          take_set_piece();
        }
        break;
      case PH_Hold:
        // He kicks once the ball is within his reach; a shot once it lies
        // at his feet (none of the others nearer to where it goes).
        if (++phase_tick >= phase_len && reaches(holder_side, holder_num) &&
            (!shot_due() || dist(pl[holder_side][holder_num].x, pl[holder_side][holder_num].y, ball.x, ball.y) <= 0.6))
          decide();
        break;
      case PH_Flight:
        flight_step();
        break;
      case PH_GoalPause:
        if (++phase_tick >= phase_len) begin_kick_off(kickoff_side);
        break;
      case PH_HalfTime:
        if (++phase_tick >= phase_len) begin_kick_off(kickoff_side);
        break;
      case PH_Whistle:
        // After a foul, a back pass or a catch fault: the free kick.
        if (++phase_tick >= phase_len) {
          say_referee(pend_word, side_letter(pend_side), 0);
          mode = pend_mode;
          int taker = taker_num ? taker_num : nearest_field_player(pend_side, ball.x, ball.y);
          begin_set_piece(SP_FreeKick, pend_side, taker, 5);
        }
        break;
      case PH_TimeOver:
        if (++phase_tick >= phase_len) {
          phase = PH_Finished;
          finished = true;
        }
        break;
      default:
        break;
    }
  move_players();
  player_reports();
}

}  // namespace standin

// The play itself: kicks, passes, shots, set pieces, the ball in flight.
#include "play.h"

#endif
