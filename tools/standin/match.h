// The scripted, seeded match that the stand-in server plays: two teams of
// eleven, a ball that rolls under decay, passes, shots, goals, a
// goalkeeper's catch and hold, set pieces, half time and time over. One
// call of Match::step is one sight: the clock advances unless the game
// stands (before a kick-off, after a goal, at time over). What each step
// says (referee words, players' messages) is left in the step's outbox for
// the server to send.
#ifndef TOOLS_STANDIN_MATCH_H
#define TOOLS_STANDIN_MATCH_H

#include <cmath>
#include <cstdio>
#include <cstring>

#include "alphabet.h"

namespace standin {

// The server's play modes, numbered as in its protocol and game logs.
enum PlayMode {
  PM_Null, PM_BeforeKickOff, PM_TimeOver, PM_PlayOn,
  PM_KickOffL, PM_KickOffR, PM_KickInL, PM_KickInR, PM_FreeKickL, PM_FreeKickR,
  PM_CornerKickL, PM_CornerKickR, PM_GoalKickL, PM_GoalKickR, PM_GoalL, PM_GoalR,
  PM_DropBall, PM_OffsideL, PM_OffsideR, PM_Count
};

const char* const kModeNames[PM_Count] = {
    "null", "before_kick_off", "time_over", "play_on", "kick_off_l", "kick_off_r",
    "kick_in_l", "kick_in_r", "free_kick_l", "free_kick_r", "corner_kick_l",
    "corner_kick_r", "goal_kick_l", "goal_kick_r", "goal_l", "goal_r", "drop_ball",
    "offside_l", "offside_r"};

const int kTeamSize = 11;
const double kHalfLength = 52.5;
const double kHalfWidth = 34.0;
const double kGoalHalfWidth = 7.01;
const double kPlayerDecay = 0.4;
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
};

// Home positions in the frame of a team playing to positive x, by number.
const double kHome[kTeamSize + 1][2] = {
    {0, 0},    {-50, 0},  {-32, 6},  {-28, -20}, {-32, -6}, {-28, 20},
    {-12, -14}, {-14, 0}, {-12, 14}, {8, -18},   {10, 0},   {8, 18}};

// The story of the match: each beat happens once its start cycle has come
// and the team that acts has the ball.
enum BeatKind { BK_KickIn, BK_KeeperCatch, BK_GoalKick, BK_Offside, BK_Goal, BK_Corner, BK_DropBall };
struct Beat {
  int kind;
  int side;   // the team that must act (attack, play the ball out, be
              // offside), or -1 for the team that has the ball
  int start;  // cycle
  int half;   // 1 or 2: a beat of a half that has ended is dropped
};

enum Phase { PH_BeforeKickOff, PH_SetPiece, PH_Hold, PH_Flight, PH_DropBall,
             PH_GoalPause, PH_HalfTime, PH_TimeOver, PH_Finished };
enum SetPieceKind { SP_KickOff, SP_KickIn, SP_KickInNotTaken, SP_Corner, SP_GoalKick,
                    SP_FreeKick, SP_KeeperHold };
enum FlightKind { FL_Pass, FL_Offside, FL_ShotCatch, FL_ShotGoal, FL_ShotWide,
                  FL_ShotDeflect, FL_Out };

// Something a player says in this step (a text of the say alphabet).
struct Said {
  int side, number;
  char text[24];
};

// A coached player's recovery falling in this step.
struct Tiring {
  int number, level;
};

const int kGoalPauseTicks = 20;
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
  Rng rng;

  // the game
  int time;
  int mode;
  int score[2];
  Mover ball;
  Mover pl[2][kTeamSize + 1];  // by side, then uniform number 1..11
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
  Said said[4];
  int nsaid;
  Tiring tiring[4];
  int ntiring;

  void start(int cycles_, int us_, double decay, unsigned long long seed,
             int pre_kickoff_, int end_sights_);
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
  void set_mode(int m) { mode = m; }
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
  void kick(int side, int num, double tx, double ty, double speed, int kind);
  void pass_to(int side, int num, int rside, int rnum, double ax, double ay, int kind);
  int nearest_field_player(int side, double x, double y, int except) const;
  void filler_pass(int force_side);
  void decide();
  void build_up();
  void shoot(int kind);
  void take_set_piece();
  void flight_step();
  void ball_out();
  void catch_ball(int keeper_side);
  void repel_from_ball(int keep_side, int keep_num, double dist);
  void move_players();
  void target_of(int side, int n, double* tx, double* ty, double* cap) const;
  void player_reports();
  Beat* due_beat();
};

inline double dist(double ax, double ay, double bx, double by) {
  return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}
inline double round2(double v) { return std::round(v * 100.0) / 100.0; }
inline double norm_deg(double a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}
inline double clampd(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline void Match::start(int cycles_, int us_, double decay, unsigned long long seed,
                         int pre_kickoff_, int end_sights_) {
  std::memset((void*)this, 0, sizeof(*this));
  cycles = cycles_;
  us = us_;
  ball_decay = decay;
  pre_kickoff = pre_kickoff_;
  end_sights = end_sights_;
  rng.state = seed;
  mode = PM_BeforeKickOff;
  phase = PH_BeforeKickOff;
  kickoff_side = 0;
  kickoff_positions(0);
  rest_ball(0, 0);
  // The story, by fractions of the match: who acts is left to the play,
  // except that the coached team's attack ends in the opponents'
  // goalkeeper's hands and each team scores once.
  const struct { int kind; int side; double at; } story[] = {
      {BK_KickIn, -1, 0.03},  {BK_KeeperCatch, us, 0.08}, {BK_Offside, -1, 0.15},
      {BK_GoalKick, -1, 0.22}, {BK_Goal, us, 0.30},        {BK_Corner, -1, 0.52},
      {BK_DropBall, -1, 0.60}, {BK_KeeperCatch, -1, 0.68}, {BK_Goal, 1 - us, 0.76},
      {BK_KickIn, -1, 0.86},  {BK_Offside, -1, 0.93}};
  for (const auto& s : story) {
    Beat& b = beats[nbeats++];
    b.kind = s.kind;
    b.side = s.side;
    b.start = (int)(s.at * cycles);
    b.half = s.at < 0.5 ? 1 : 2;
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
  double hx = kHome[n][0] < -1 ? kHome[n][0] : -1, hy = kHome[n][1];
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
      Mover& p = pl[s][n];
      kickoff_spot(s, n, kicking_side, &p.x, &p.y);
      p.x = round2(p.x);
      p.y = round2(p.y);
      p.vx = p.vy = 0;
      p.body = s == 0 ? 0 : 180;
      p.neck = 0;
    }
}

inline void Match::begin_kick_off(int side) {
  started = true;
  kickoff_side = side;
  set_mode(side == 0 ? PM_KickOffL : PM_KickOffR);
  say_referee("kick_off_%c", side_letter(side), 0);
  rest_ball(0, 0);
  kickoff_positions(side);
  begin_set_piece(SP_KickOff, side, 10, 6);
}

inline void Match::begin_set_piece(int kind, int side, int taker, int len) {
  phase = PH_SetPiece;
  phase_tick = 0;
  phase_len = len;
  sp_kind = kind;
  sp_side = side;
  taker_num = taker;
  recv_num = 0;
  if (kind == SP_Corner) {
    // A forward goes to the near post area to meet the corner.
    recv_side = side;
    recv_num = 10;
    recv_x = fx(side, 43.0);
    recv_y = rng.uniform(-4, 4);
  }
}

inline void Match::begin_hold(int side, int num) {
  phase = PH_Hold;
  phase_tick = 0;
  phase_len = 1 + rng.below(2);
  holder_side = side;
  holder_num = num;
}

// The player kicks the ball towards (tx, ty) at the given speed: the ball
// moves in this very step.
inline void Match::kick(int side, int num, double tx, double ty, double speed, int kind) {
  double d = dist(ball.x, ball.y, tx, ty);
  if (d < 1e-6) d = 1e-6;
  ball.vx = (tx - ball.x) / d * speed;
  ball.vy = (ty - ball.y) / d * speed;
  last_touch = side;
  pl[side][num].kicked = true;
  phase = PH_Flight;
  phase_tick = 0;
  flight = kind;
  flight_dist = d;
  flight_done = 0;
  if (mode != PM_PlayOn) {
    set_mode(PM_PlayOn);
    say_referee("play_on");
  }
  flight_step();
}

// A pass that arrives at (ax, ay) at about 1.8 m per cycle, where the
// receiver meets it.
inline void Match::pass_to(int side, int num, int rside, int rnum, double ax, double ay, int kind) {
  ax = clampd(ax, -48, 48);
  ay = clampd(ay, -31, 31);
  double d = dist(ball.x, ball.y, ax, ay);
  double speed = clampd(d * (1 - ball_decay) + 1.8, 1.8, 2.7);
  recv_side = rside;
  recv_num = rnum;
  recv_x = ax;
  recv_y = ay;
  actor_num = 0;
  kick(side, num, ax, ay, speed, kind);
}

inline int Match::nearest_field_player(int side, double x, double y, int except) const {
  int best = 2;
  double bd = 1e9;
  for (int n = 2; n <= kTeamSize; n++) {
    if (n == except) continue;
    double d = dist(pl[side][n].x, pl[side][n].y, x, y);
    if (d < bd) {
      bd = d;
      best = n;
    }
  }
  return best;
}

// An ordinary pass to a team-mate; intercepted now and then, always when
// force_side (0 or 1) is the other team.
inline void Match::filler_pass(int force_side) {
  int s = holder_side, h = holder_num;
  const Mover& hp = pl[s][h];
  int r = 0;
  for (int tries = 0; tries < 20 && r == 0; tries++) {
    int n = 2 + rng.below(10);
    if (n == h) continue;
    double d = dist(hp.x, hp.y, pl[s][n].x, pl[s][n].y);
    double ahead = fx(s, pl[s][n].x - hp.x);
    if (d > 8 && d < 24 && ahead > -10) r = n;
  }
  if (r == 0) r = h == 7 ? 6 : 7;
  double ax = pl[s][r].x + attack_dir(s) * 1.5, ay = pl[s][r].y;
  bool intercept = force_side >= 0 ? force_side != s : rng.below(4) == 0;
  if (!intercept) {
    pass_to(s, h, s, r, ax, ay, FL_Pass);
    return;
  }
  // The opponent nearest to the middle of the pass cuts it out where his
  // line meets the ball's path.
  int o = 1 - s;
  double mx = (hp.x + ax) / 2, my = (hp.y + ay) / 2;
  int k = nearest_field_player(o, mx, my, 0);
  double px = ax - ball.x, py = ay - ball.y;
  double len2 = px * px + py * py;
  double t = len2 > 0 ? ((pl[o][k].x - ball.x) * px + (pl[o][k].y - ball.y) * py) / len2 : 0.5;
  t = clampd(t, 0.35, 0.9);
  pass_to(s, h, o, k, ball.x + t * px, ball.y + t * py, FL_Pass);
}

inline Beat* Match::due_beat() {
  int half = phase == PH_HalfTime || time >= cycles / 2 ? 2 : 1;
  while (next_beat < nbeats && beats[next_beat].half < half) next_beat++;
  if (next_beat >= nbeats) return nullptr;
  Beat* b = &beats[next_beat];
  return time >= b->start ? b : nullptr;
}

// The player with the ball acts: the story's next beat when it is due,
// else an ordinary pass.
inline void Match::decide() {
  Beat* b = due_beat();
  if (!b) {
    filler_pass(-1);
    return;
  }
  if (b->side >= 0 && holder_side != b->side) {
    filler_pass(b->side);
    return;
  }
  int s = holder_side, h = holder_num;
  double hx = fx(s, pl[s][h].x);
  switch (b->kind) {
    case BK_KickIn:
    case BK_DropBall: {
      double sy = pl[s][h].y >= 0 ? 1.0 : -1.0;
      out_for_drop = b->kind == BK_DropBall;
      next_beat++;
      kick(s, h, pl[s][h].x + attack_dir(s) * 8, sy * 40, 2.7, FL_Out);
      return;
    }
    case BK_Offside:
      if (hx >= 5) {
        int f = 9 + rng.below(3);
        if (f == h) f = f == 10 ? 9 : 10;
        next_beat++;
        pass_to(s, h, s, f, fx(s, 37.0), fx(s, rng.uniform(-9, 9)), FL_Offside);
        return;
      }
      build_up();
      return;
    default:
      if (hx >= 18) {
        next_beat++;
        shoot(b->kind);
        return;
      }
      build_up();
  }
}

// A pass forward towards a shooting position, some twenty-five metres.
inline void Match::build_up() {
  int s = holder_side, h = holder_num;
  double hx = fx(s, pl[s][h].x);
  int f = hx >= -8 ? 9 + rng.below(3) : 6 + rng.below(3);
  if (f == h) f = f == 10 || f == 7 ? f + 1 : (f > 8 ? 10 : 7);
  double ax = hx >= -8 ? std::fmin(hx + 26, 28) : hx + rng.uniform(22, 28);
  pass_to(s, h, s, f, fx(s, ax), fx(s, rng.uniform(-12, 12)), FL_Pass);
}

// A shot by the holder at the other goal: caught by the keeper, scored,
// wide, or turned out by a defender.
inline void Match::shoot(int kind) {
  int s = holder_side, h = holder_num, d = 1 - s;
  double dir = attack_dir(s);
  double gx = dir * 53.5;
  switch (kind) {
    case BK_KeeperCatch: {
      double ty = rng.uniform(-3, 3);
      // The keeper steps onto the line of the shot.
      double bx = ball.x, by = ball.y;
      double t = (dir * 49.5 - bx) / (gx - bx);
      actor_side = d;
      actor_num = 1;
      actor_x = dir * 49.5;
      actor_y = by + t * (ty - by);
      kick(s, h, gx, ty, 2.4, FL_ShotCatch);
      return;
    }
    case BK_Goal: {
      double sy = rng.sign();
      actor_side = d;
      actor_num = 1;
      actor_x = dir * 51;
      actor_y = -sy * 2.5;
      kick(s, h, gx, sy * 4.5, 2.6, FL_ShotGoal);
      return;
    }
    case BK_GoalKick:
      actor_num = 0;
      kick(s, h, gx, rng.sign() * rng.uniform(10, 13), 2.4, FL_ShotWide);
      return;
    default: {  // BK_Corner: a defender blocks the shot
      double ty = rng.uniform(-3, 3);
      double bx = ball.x, by = ball.y;
      double t = (dir * 44 - bx) / (gx - bx);
      actor_side = d;
      actor_num = rng.below(2) ? 2 : 4;
      actor_x = dir * 44;
      actor_y = by + t * (ty - by);
      kick(s, h, gx, ty, 2.3, FL_ShotDeflect);
    }
  }
}

inline void Match::take_set_piece() {
  int s = sp_side, t = taker_num;
  Mover& tp = pl[s][t];
  // The taker stands right behind the ball.
  tp.x = round2(ball.x - attack_dir(s) * 0.4);
  tp.y = round2(ball.y);
  switch (sp_kind) {
    case SP_KickOff:
      pass_to(s, t, s, 7, pl[s][7].x, pl[s][7].y, FL_Pass);
      return;
    case SP_Corner:
      pass_to(s, t, s, recv_num, recv_x, recv_y, FL_Pass);
      return;
    case SP_GoalKick:
    case SP_KeeperHold: {
      int r = 6 + rng.below(6);
      pass_to(s, t, s, r, pl[s][r].x + attack_dir(s) * 2, pl[s][r].y, FL_Pass);
      return;
    }
    default:
      holder_side = s;
      holder_num = t;
      filler_pass(s);
  }
}

inline void Match::repel_from_ball(int keep_side, int keep_num, double d) {
  for (int s = 0; s < 2; s++)
    for (int n = 1; n <= kTeamSize; n++) {
      if (s == keep_side && n == keep_num) continue;
      Mover& p = pl[s][n];
      double r = dist(p.x, p.y, ball.x, ball.y);
      if (r >= d) continue;
      double ux = r > 1e-6 ? (p.x - ball.x) / r : -attack_dir(s), uy = r > 1e-6 ? (p.y - ball.y) / r : 0;
      p.x = round2(ball.x + ux * d);
      p.y = round2(ball.y + uy * d);
    }
}

inline void Match::catch_ball(int keeper_side) {
  int d = keeper_side;
  Mover& k = pl[d][1];
  rest_ball(k.x + attack_dir(d) * 0.6, k.y);
  k.kicked = true;
  last_touch = d;
  repel_from_ball(d, 1, 3.0);
  say_referee("goalie_catch_ball_%c", side_letter(d), 0);
  say_referee("free_kick_%c", side_letter(d), 0);
  set_mode(d == 0 ? PM_FreeKickL : PM_FreeKickR);
  begin_set_piece(SP_KeeperHold, d, 1, 10);
}

// The ball has left the field over a line.
inline void Match::ball_out() {
  if (std::fabs(ball.y) > kHalfWidth) {
    int s = 1 - last_touch;
    rest_ball(clampd(ball.x, -51, 51), ball.y > 0 ? kHalfWidth : -kHalfWidth);
    say_referee("kick_in_%c", side_letter(s), 0);
    set_mode(s == 0 ? PM_KickInL : PM_KickInR);
    int t = nearest_field_player(s, ball.x, ball.y, 0);
    if (out_for_drop)
      begin_set_piece(SP_KickInNotTaken, s, t, 8);
    else
      begin_set_piece(SP_KickIn, s, t, 4);
    out_for_drop = false;
    return;
  }
  // Over a goal line: D defends that goal, A attacks it.
  int dside = ball.x > 0 ? 1 : 0, a = 1 - dside;
  double sy = ball.y >= 0 ? 1.0 : -1.0;
  if (std::fabs(ball.y) < kGoalHalfWidth) {
    score[a]++;
    rest_ball(ball.x > 0 ? 53.0 : -53.0, ball.y);
    say_referee("goal_%c_%d", side_letter(a), score[a]);
    set_mode(a == 0 ? PM_GoalL : PM_GoalR);
    phase = PH_GoalPause;
    phase_tick = 0;
    phase_len = kGoalPauseTicks;
    kickoff_side = dside;
    return;
  }
  if (last_touch == dside) {
    rest_ball(fx(a, 51.8), sy * 33.3);
    say_referee("corner_kick_%c", side_letter(a), 0);
    set_mode(a == 0 ? PM_CornerKickL : PM_CornerKickR);
    int t = fx(a, sy) > 0 ? 11 : 9;
    begin_set_piece(SP_Corner, a, t, 7);
    return;
  }
  rest_ball(fx(dside, -47.0), sy * 9.16);
  say_referee("goal_kick_%c", side_letter(dside), 0);
  set_mode(dside == 0 ? PM_GoalKickL : PM_GoalKickR);
  begin_set_piece(SP_GoalKick, dside, 1, kGoalKickTicks);
}

// One step of the ball in flight: it moves, decays, and may leave the
// field or meet a player.
inline void Match::flight_step() {
  double speed = std::sqrt(ball.vx * ball.vx + ball.vy * ball.vy);
  ball.x += ball.vx;
  ball.y += ball.vy;
  ball.vx *= ball_decay;
  ball.vy *= ball_decay;
  flight_done += speed;
  phase_tick++;
  if (std::fabs(ball.x) > kHalfLength || std::fabs(ball.y) > kHalfWidth) {
    ball_out();
    return;
  }
  int s = last_touch;
  switch (flight) {
    case FL_Pass:
    case FL_Offside:
      if (flight_done < flight_dist - 0.3 && speed > 0.05) return;
      if (flight == FL_Offside) {
        rest_ball(ball.x, ball.y);
        say_referee("offside_%c", side_letter(recv_side), 0);
        set_mode(recv_side == 0 ? PM_OffsideL : PM_OffsideR);
        int o = 1 - recv_side;
        begin_set_piece(SP_FreeKick, o, nearest_field_player(o, ball.x, ball.y, 0), 5);
        return;
      }
      {
        // The receiver stops the ball at his feet.
        Mover& r = pl[recv_side][recv_num];
        double ux = speed > 1e-9 ? ball.vx / (speed * ball_decay) : 0;
        double uy = speed > 1e-9 ? ball.vy / (speed * ball_decay) : 0;
        r.x = round2(ball.x - ux * 0.4);
        r.y = round2(ball.y - uy * 0.4);
        r.kicked = true;
        ball.vx = ball.vy = 0;
        last_touch = recv_side;
        begin_hold(recv_side, recv_num);
      }
      return;
    case FL_ShotCatch:
      if (fx(s, ball.x) >= 48.3) {
        Mover& k = pl[actor_side][1];
        k.x = round2(actor_x);
        k.y = round2(clampd(ball.y, actor_y - 1.0, actor_y + 1.0));
        catch_ball(actor_side);
      }
      return;
    case FL_ShotDeflect:
      if (fx(s, ball.x) >= 43.5) {
        Mover& dp = pl[actor_side][actor_num];
        dp.x = round2(ball.x + attack_dir(s) * 0.3);
        dp.y = round2(ball.y);
        dp.kicked = true;
        last_touch = actor_side;
        double sy = ball.y >= 0 ? 1.0 : -1.0;
        double tx = fx(s, 53.5), ty = sy * 20;
        double d = dist(ball.x, ball.y, tx, ty);
        ball.vx = (tx - ball.x) / d * 1.4;
        ball.vy = (ty - ball.y) / d * 1.4;
        flight = FL_Out;
        actor_num = 0;
      }
      return;
    default:
      if (speed < 0.05) {  // stopped in the field: the nearest player takes it
        int o = 1 - s;
        int a = nearest_field_player(s, ball.x, ball.y, 0);
        int b = nearest_field_player(o, ball.x, ball.y, 0);
        if (dist(pl[o][b].x, pl[o][b].y, ball.x, ball.y) < dist(pl[s][a].x, pl[s][a].y, ball.x, ball.y))
          begin_hold(o, b);
        else
          begin_hold(s, a);
      }
  }
}

// Where player n of a side wants to be in this step, and how far he may go.
inline void Match::target_of(int s, int n, double* tx, double* ty, double* cap) const {
  const Mover& p = pl[s][n];
  *tx = p.x;
  *ty = p.y;
  *cap = 0.6;
  if (mode == PM_TimeOver) return;
  bool actor = false;
  if (phase == PH_Hold && s == holder_side && n == holder_num) return;
  if ((phase == PH_Flight || (phase == PH_SetPiece && sp_kind == SP_Corner)) && recv_num &&
      s == recv_side && n == recv_num) {
    *tx = recv_x;
    *ty = recv_y;
    *cap = 1.0;
    actor = true;
  }
  if ((phase == PH_SetPiece || phase == PH_DropBall) && s == sp_side && n == taker_num) {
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
  double bx = fx(s, ball.x), by = fx(s, ball.y);
  double gx, gy;
  if (n == 1) {
    gx = -50;
    gy = clampd(by * 0.12, -4, 4);
  } else {
    gx = clampd(kHome[n][0] + 0.45 * bx, -42, 42);
    gy = clampd(kHome[n][1] + 0.3 * by, -32, 32);
  }
  *tx = fx(s, gx);
  *ty = fx(s, gy);
  *cap = mode == PM_PlayOn ? 0.5 : 0.7;
  if (mode != PM_PlayOn) {
    // Keep away from a dead ball.
    double r = dist(*tx, *ty, ball.x, ball.y);
    if (r < 5.0) {
      double ux = r > 1e-6 ? (*tx - ball.x) / r : -attack_dir(s), uy = r > 1e-6 ? (*ty - ball.y) / r : 0;
      *tx = ball.x + ux * 5.0;
      *ty = ball.y + uy * 5.0;
    }
  }
}

inline void Match::move_players() {
  bool in_play = mode == PM_PlayOn;
  for (int s = 0; s < 2; s++)
    for (int n = 1; n <= kTeamSize; n++) {
      Mover& p = pl[s][n];
      double tx, ty, cap;
      target_of(s, n, &tx, &ty, &cap);
      double dx = tx - p.x, dy = ty - p.y;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d > cap) {
        dx *= cap / d;
        dy *= cap / d;
      }
      if (in_play && d > 0.3) {
        dx += rng.uniform(-0.05, 0.05);
        dy += rng.uniform(-0.05, 0.05);
      }
      double nx = round2(clampd(p.x + dx, -54, 54)), ny = round2(clampd(p.y + dy, -36, 36));
      p.vx = (nx - p.x) * kPlayerDecay;
      p.vy = (ny - p.y) * kPlayerDecay;
      if (std::fabs(nx - p.x) + std::fabs(ny - p.y) > 0.02)
        p.body = std::round(std::atan2(ny - p.y, nx - p.x) * 180.0 / kPi);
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

// Status reports of the coached players (each about every ten sights),
// their tiring, and some other talk on the field.
inline void Match::player_reports() {
  for (int k = 0; k < 4; k++)
    if (!tired_done[k] && started && time >= tired_at[k]) {
      tired_done[k] = true;
      int n = tired_num[k];
      recovery_level[n] = tired_level[k];
      if (ntiring < 4) tiring[ntiring++] = {n, tired_level[k]};
    }
  for (int n = 1; n <= kTeamSize && nsaid < 4; n++) {
    if ((ticks + n) % 10 != 0) continue;
    int s = 15 - (time - fresh_since[n]) * 8 / (cycles > 0 ? cycles : 1) - (recovery_level[n] < 10 ? 3 : 0);
    s = s < 0 ? 0 : (s > 15 ? 15 : s);
    Said& m = said[nsaid++];
    m.side = us;
    m.number = n;
    status_payload(recovery_level[n], s, m.text, sizeof m.text);
  }
  if (ticks % 30 == 7 && nsaid < 4) {  // an opponent talks to his team-mates
    Said& m = said[nsaid++];
    m.side = 1 - us;
    m.number = 2 + rng.below(10);
    int len = 4 + rng.below(6);
    for (int i = 0; i < len; i++) m.text[i] = kSayAlphabet[rng.below(kSayBase)];
    m.text[len] = '\0';
  }
  if (ticks % 40 == 13 && nsaid < 4) {  // a coached player says something that is no report
    Said& m = said[nsaid++];
    m.side = us;
    m.number = 2 + rng.below(10);
    encode74((unsigned long long)(rng.below(5000)) * 8 + 1 + rng.below(7), 0, m.text, sizeof m.text);
  }
}

inline void Match::step() {
  nreferee = nsaid = ntiring = 0;
  for (int s = 0; s < 2; s++)
    for (int n = 1; n <= kTeamSize; n++) pl[s][n].kicked = false;
  if (finished) return;
  ticks++;
  bool entered = false;
  if (!clock_stands()) {
    time++;
    if (time >= cycles) {
      rest_ball(ball.x, ball.y);
      say_referee("time_over");
      set_mode(PM_TimeOver);
      phase = PH_TimeOver;
      phase_tick = 0;
      phase_len = end_sights;
      entered = true;
    } else if (time == cycles / 2) {
      rest_ball(ball.x, ball.y);
      say_referee("half_time");
      set_mode(PM_BeforeKickOff);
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
          k.y = round2(rng.sign() * 7.0);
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
          set_mode(PM_DropBall);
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
        if (++phase_tick >= phase_len) decide();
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

#endif
