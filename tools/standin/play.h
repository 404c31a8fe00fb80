// The play of the stand-in's match: who kicks the ball where, passes and
// their receivers, shots, set pieces, and the ball in flight until it
// meets a player or leaves the field. The rest of Match is in match.h,
// which includes this file at its end.
#ifndef TOOLS_STANDIN_PLAY_H
#define TOOLS_STANDIN_PLAY_H

#include <cmath>

namespace standin {

inline void Match::begin_kick_off(int side) {
  started = true;
  kickoff_side = side;
  mode = PM_KickOffL + side;
  say_referee("kick_off_%c", side_letter(side), 0);
  rest_ball(0, 0);
  kickoff_positions(side);
  int taker = on_field(side, 10);
  if (taker != 10) {  // the one who stands in takes the kick-off at the ball
    Mover& t = pl[side][taker];
    t.x = round2(fx(side, -0.5));
    t.y = 0;
  }
  begin_set_piece(SP_KickOff, side, taker, 6);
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
    recv_num = on_field(side, 10, taker);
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

// The speed of a shot of d metres that was made for a ball decay of 0.96:
// with more decay the ball is kicked harder (at most ball_accel_max), so
// that it travels about as it did; with 0.96 the speed is as given.
inline double Match::shot_speed(double d, double speed) const {
  const double kAccelMax = 2.7;
  return clampd(speed + d * (0.96 - ball_decay), 1.0, speed > kAccelMax ? speed : kAccelMax);
}

// The player kicks the ball towards (tx, ty) at the given speed (a shot's
// as shot_speed makes it): the ball moves in this very step.
inline void Match::kick(int side, int num, double tx, double ty, double speed, int kind) {
  double d = dist(ball.x, ball.y, tx, ty);
  if (d < 1e-6) d = 1e-6;
  bool shot = kind != FL_Pass && kind != FL_Offside && kind != FL_Out && kind != FL_Foul && kind != FL_BackPass;
  if (shot) speed = shot_speed(d, speed);
  ball.vx = (tx - ball.x) / d * speed;
  ball.vy = (ty - ball.y) / d * speed;
  bool keeper_kick = sp_kind == SP_KeeperHold && phase == PH_SetPiece && num == taker_num && side == sp_side;
  if ((shot || keeper_kick) && nscripted < 2)
    scripted[nscripted++] = {shot ? kind : -1, side, num, ball.x, ball.y, ball.vx, ball.vy, shot ? 0 : recv_num};
  last_touch = side;
  pl[side][num].kicked = true;
  phase = PH_Flight;
  phase_tick = 0;
  flight = kind;
  flight_dist = d;
  flight_done = 0;
  if (mode != PM_PlayOn) {
    mode = PM_PlayOn;
    say_referee("play_on");
  }
  flight_step(true);
}

// How far the player runs in the given cycles from a standstill, at most
// 1 m a cycle (a receiver's pace), dashing as his type allows; a tenth
// less for the noise and his turn.
inline double Match::run_reach(int side, int n, int ticks) const {
  const Body& b = body[side][n];
  double top = b.speed_max < 1.0 ? b.speed_max : 1.0, v = 0, run = 0;
  for (int k = 0; k < ticks; k++) {
    double w;
    if (own_pace) {
      w = v + b.accel < top ? v + b.accel : top;
      v = w * b.decay;
    } else {  // as move_players lets every type run
      double wy = 0;
      w = top;
      every_type_step(v, 0, &w, &wy);
      v = w;
    }
    run += w;
  }
  return 0.9 * run;
}

// A pass that arrives at (ax, ay) at about 1.8 m per cycle, where the
// receiver meets it; a point that he cannot reach in time is drawn
// towards him.
inline void Match::pass_to(int side, int num, int rside, int rnum, double ax, double ay, int kind) {
  const Mover& r = pl[rside][rnum];
  double speed = 0;
  for (int pass = 0; pass < 2; pass++) {
    ax = clampd(ax, -48, 48);
    ay = clampd(ay, -31, 31);
    double d = dist(ball.x, ball.y, ax, ay);
    speed = clampd(d * (1 - ball_decay) + 1.8, 1.8, 2.7);
    int ticks = 0;
    for (double run = 0, v = speed; run < d && ticks < 200; ticks++, v *= ball_decay) run += v;
    double reach = run_reach(rside, rnum, ticks), away = dist(r.x, r.y, ax, ay);
    if (away <= reach) break;
    ax = r.x + (ax - r.x) * reach / away;
    ay = r.y + (ay - r.y) * reach / away;
  }
  recv_side = rside;
  recv_num = rnum;
  recv_x = ax;
  recv_y = ay;
  actor_num = 0;
  kick(side, num, ax, ay, speed, kind);
}

// Player n of the side, or when he has been sent off (or is the one to
// leave out) the next field player by number who is on the field.
inline int Match::on_field(int side, int n, int besides) const {
  for (int k = 0; k < kTeamSize; k++) {
    if (!sent_off[side][n] && n != besides) return n;
    n = n >= kTeamSize ? 2 : n + 1;
  }
  return n;
}

inline int Match::nearest_field_player(int side, double x, double y) const {
  int best = on_field(side, 2);
  double bd = 1e9;
  for (int n = 2; n <= kTeamSize; n++) {
    if (sent_off[side][n]) continue;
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
    if (n == h || sent_off[s][n]) continue;
    double d = dist(hp.x, hp.y, pl[s][n].x, pl[s][n].y);
    double ahead = fx(s, pl[s][n].x - hp.x);
    if (d > 8 && d < 24 && ahead > -10) r = n;
  }
  if (r == 0) r = on_field(s, h == 7 ? 6 : 7, h);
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
  int k = nearest_field_player(o, mx, my);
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

// The holder's next kick is a shot: a shot's beat is due, his team's,
// and he stands where he shoots from.
inline bool Match::shot_due() {
  Beat* b = due_beat();
  if (!b || (b->side >= 0 && holder_side != b->side)) return false;
  if (b->kind != BK_KeeperCatch && b->kind != BK_CatchFault && b->kind != BK_Goal && b->kind != BK_GoalKick &&
      b->kind != BK_Corner)
    return false;
  const Mover& h = pl[holder_side][holder_num];
  return fx(holder_side, h.x) >= shot_from && std::fabs(h.y) <= 12;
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
        f = on_field(s, f, h);
        next_beat++;
        pass_to(s, h, s, f, fx(s, 37.0), fx(s, rng.uniform(-9, 9)), FL_Offside);
        return;
      }
      build_up();
      return;
    case BK_Foul: {
      // A pass to the team-mate nearest to a point ahead, whom a player of
      // the other side fouls as he meets the ball: the other side's player
      // nearest to him, or the coached player to be sent off.
      int o = 1 - s;
      double px = pl[s][h].x + attack_dir(s) * 12, py = pl[s][h].y * 0.7;
      int r = 0;
      double best = 1e9;
      for (int n = 2; n <= kTeamSize; n++) {
        double d = dist(pl[s][n].x, pl[s][n].y, px, py);
        if (n != h && !sent_off[s][n] && d < best) {
          best = d;
          r = n;
        }
      }
      foul_red = o == us && red_card != 0;
      if (foul_red) {  // the receiver is the one nearest to the fouler
        best = 1e9;
        for (int n = 2; n <= kTeamSize; n++) {
          double d = dist(pl[s][n].x, pl[s][n].y, pl[o][red_card].x, pl[o][red_card].y);
          if (n != h && d < best) {
            best = d;
            r = n;
          }
        }
      }
      foul_side = o;
      foul_num = foul_red ? red_card : nearest_field_player(o, pl[s][r].x, pl[s][r].y);
      next_beat++;
      pass_to(s, h, s, r, pl[s][r].x + attack_dir(s) * 1.5, pl[s][r].y, FL_Foul);
      if (phase == PH_Flight) {  // the fouler runs to where the pass arrives
        actor_side = o;
        actor_num = foul_num;
        actor_x = recv_x + attack_dir(s) * 0.8;
        actor_y = recv_y;
      }
      return;
    }
    case BK_BackPass:
      // From his own half, a pass back to his goalkeeper, who takes it in
      // his hands; from further up, a pass back to a defender first.
      if (hx <= -10) {
        const Mover& k = pl[s][1];
        next_beat++;
        pass_to(s, h, s, 1, k.x + attack_dir(s) * 2, k.y, FL_BackPass);
        return;
      }
      {
        int r = nearest_field_player(s, fx(s, -30.0), pl[s][h].y * 0.5);
        if (r == h) r = on_field(s, r == 2 ? 4 : 2, h);
        pass_to(s, h, s, r, pl[s][r].x, pl[s][r].y, FL_Pass);
      }
      return;
    default:
      // A shot from the middle: one who has the ball out wide passes in first.
      if (hx >= shot_from && std::fabs(pl[s][h].y) <= 12) {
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
  double ax = fx(s, std::fmin(hx + rng.uniform(22, 28), shot_from + 10)), ay = fx(s, rng.uniform(-12, 12));
  // The team-mate nearest to that point takes it.
  int f = 0;
  double best = 1e9;
  for (int n = 2; n <= kTeamSize; n++) {
    double d = dist(pl[s][n].x, pl[s][n].y, ax, ay);
    if (n != h && !sent_off[s][n] && d < best) {
      best = d;
      f = n;
    }
  }
  pass_to(s, h, s, f, ax, ay, FL_Pass);
}

// A shot by the holder at the other goal: caught by the keeper, scored,
// wide, or turned out by a defender.
inline void Match::shoot(int kind) {
  int s = holder_side, h = holder_num, d = 1 - s;
  double dir = attack_dir(s);
  double gx = dir * 53.5;
  switch (kind) {
    case BK_KeeperCatch:
    case BK_CatchFault: {
      double ty = rng.uniform(-3, 3);
      // The keeper steps onto the line of the shot.
      double bx = ball.x, by = ball.y;
      double t = (dir * 49.5 - bx) / (gx - bx);
      actor_side = d;
      actor_num = 1;
      actor_x = dir * 49.5;
      actor_y = by + t * (ty - by);
      kick(s, h, gx, ty, 2.4, kind == BK_CatchFault ? FL_ShotCatchFault : FL_ShotCatch);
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
      actor_x = dir * 44;
      actor_y = by + t * (ty - by);
      actor_num = nearest_field_player(d, actor_x, actor_y);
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
    case SP_KickOff: {
      int r = on_field(s, 7, t);
      pass_to(s, t, s, r, pl[s][r].x, pl[s][r].y, FL_Pass);
      return;
    }
    case SP_Corner:
      pass_to(s, t, s, recv_num, recv_x, recv_y, FL_Pass);
      return;
    case SP_GoalKick:
    case SP_KeeperHold: {
      int r = on_field(s, 6 + rng.below(6));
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
      if ((s == keep_side && n == keep_num) || sent_off[s][n]) continue;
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
  mode = PM_FreeKickL + d;
  begin_set_piece(SP_KeeperHold, d, 1, 10);
}

inline void Match::show_card(int side, int n, bool red) {
  pl[side][n].card = red ? 2 : 1;
  say_referee(red ? "red_card_%c_%d" : "yellow_card_%c_%d", side_letter(side), n);
  if (ncards < 2) cards[ncards++] = {side, n, red};
  if (!red) return;
  sent_off[side][n] = true;
  if (side == us && ntiring < 4) {  // from now on he reports as a tired player
    recovery_level[n] = kSentOffLevel;
    tiring[ntiring++] = {n, kSentOffLevel};
  }
}

// The game stands in the mode for len steps; then the referee gives the
// free kick of its word (e.g. "free_kick_%c") to side, taken by taker or,
// when 0, by the side's field player nearest to the ball then.
inline void Match::whistle(int mode_, const char* word, int side, int taker, int len) {
  mode = mode_;
  phase = PH_Whistle;
  phase_tick = 0;
  phase_len = len;
  pend_side = side;
  pend_mode = (std::strncmp(word, "indirect", 8) == 0 ? PM_IndirectFreeKickL : PM_FreeKickL) + side;
  std::snprintf(pend_word, sizeof pend_word, "%s", word);
  sp_kind = SP_FreeKick;
  sp_side = side;
  taker_num = taker;
  recv_num = 0;
  actor_num = 0;
}

// The receiver of an FL_Foul pass is charged as he meets the ball: a
// yellow card for an opponent of the coached team, a red one for the
// coached player to be sent off; a free kick for the receiver's side.
inline void Match::foul(int rs, int rn) {
  Mover& f = pl[foul_side][foul_num];
  const Mover& r = pl[rs][rn];
  f.x = round2(r.x + attack_dir(rs) * 0.8);
  f.y = round2(r.y);
  rest_ball(ball.x, ball.y);
  say_referee("foul_charge_%c", side_letter(foul_side), 0);
  show_card(foul_side, foul_num, foul_red);
  whistle(PM_FoulChargeL + foul_side, "free_kick_%c", rs, rn, 5);
}

// A goalkeeper takes a back pass of his team-mate in his hands: an
// indirect free kick for the other side, a few metres out of the goal area.
inline void Match::back_pass_caught(int d) {
  Mover& k = pl[d][1];
  rest_ball(k.x + attack_dir(d) * 0.6, k.y);
  k.kicked = true;
  repel_from_ball(d, 1, 3.0);
  say_referee("goalie_catch_ball_%c", side_letter(d), 0);
  say_referee("back_pass_%c", side_letter(d), 0);
  whistle(PM_BackPassL + d, "indirect_free_kick_%c", 1 - d, 0, 6);
  rest_ball(fx(d, -44.0), clampd(ball.y, -8, 8));
}

// The coached goalkeeper's catch is a fault: an indirect free kick for the
// other side at the edge of his penalty area.
inline void Match::catch_fault(int d) {
  Mover& k = pl[d][1];
  rest_ball(k.x + attack_dir(d) * 0.6, k.y);
  k.kicked = true;
  last_touch = d;
  repel_from_ball(d, 1, 3.0);
  say_referee("catch_fault_%c", side_letter(d), 0);
  whistle(PM_CatchFaultL + d, "indirect_free_kick_%c", 1 - d, 0, 6);
  rest_ball(fx(d, -36.0), clampd(ball.y, -12, 12));
}

// The ball has left the field over a line.
inline void Match::ball_out() {
  if (std::fabs(ball.y) > kHalfWidth) {
    int s = 1 - last_touch;
    rest_ball(clampd(ball.x, -51, 51), ball.y > 0 ? kHalfWidth : -kHalfWidth);
    say_referee("kick_in_%c", side_letter(s), 0);
    mode = PM_KickInL + s;
    int t = nearest_field_player(s, ball.x, ball.y);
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
    mode = PM_GoalL + a;
    phase = PH_GoalPause;
    phase_tick = 0;
    phase_len = kGoalPauseTicks;
    kickoff_side = dside;
    return;
  }
  if (last_touch == dside) {
    rest_ball(fx(a, 51.8), sy * 33.3);
    say_referee("corner_kick_%c", side_letter(a), 0);
    mode = PM_CornerKickL + a;
    int t = fx(a, sy) > 0 ? 11 : 9;
    begin_set_piece(SP_Corner, a, t, 7);
    return;
  }
  rest_ball(fx(dside, -47.0), sy * 9.16);
  say_referee("goal_kick_%c", side_letter(dside), 0);
  mode = PM_GoalKickL + dside;
  begin_set_piece(SP_GoalKick, dside, 1, kGoalKickTicks);
}

// One step of the ball in flight: the player it is meant for takes it
// when it is within his reach (not in the step of the kick), else it
// moves, decays, and may leave the field or stop.
inline void Match::flight_step(bool kicked_now) {
  int s = last_touch;
  bool pass = flight == FL_Pass || flight == FL_Foul || flight == FL_BackPass;
  if (!kicked_now && pass && recv_num && reaches(recv_side, recv_num)) {
    // The receiver stops the ball at his feet: a kick.
    Mover& r = pl[recv_side][recv_num];
    r.kicked = true;
    ball.vx = ball.vy = 0;
    last_touch = recv_side;
    phase_tick++;
    if (flight == FL_Foul)
      foul(recv_side, recv_num);
    else if (flight == FL_BackPass)
      back_pass_caught(recv_side);
    else
      begin_hold(recv_side, recv_num);
    return;
  }
  if (!kicked_now && flight == FL_ShotDeflect && actor_num && reaches(actor_side, actor_num)) {
    // The defender turns the shot out over his goal line.
    Mover& dp = pl[actor_side][actor_num];
    dp.kicked = true;
    last_touch = actor_side;
    double sy = ball.y >= 0 ? 1.0 : -1.0;
    double tx = fx(s, 53.5), ty = sy * 20;
    double d = dist(ball.x, ball.y, tx, ty);
    double v = shot_speed(d, 2.2);
    ball.vx = (tx - ball.x) / d * v;
    ball.vy = (ty - ball.y) / d * v;
    flight = FL_Out;
    actor_num = 0;
    s = last_touch;
  }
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
  if (flight == FL_ShotDeflect && fx(s, ball.x) >= 48.3) {
    // The defender did not get there: the goalkeeper turns it round the
    // post for the corner (the play stops in this very step).
    int d = 1 - s;
    Mover& k = pl[d][1];
    k.x = round2(fx(s, 49.5));
    k.y = round2(clampd(ball.y, -kGoalHalfWidth, kGoalHalfWidth));
    k.kicked = true;
    last_touch = d;
    ball.x = fx(s, kHalfLength + 0.2);
    ball.y = (ball.y >= 0 ? 1.0 : -1.0) * (kGoalHalfWidth + 0.5);
    ball_out();
    return;
  }
  switch (flight) {
    case FL_Offside:
      if (flight_done < flight_dist - 0.3 && speed > 0.05) return;
      rest_ball(ball.x, ball.y);
      say_referee("offside_%c", side_letter(recv_side), 0);
      mode = PM_OffsideL + recv_side;
      {
        int o = 1 - recv_side;
        begin_set_piece(SP_FreeKick, o, nearest_field_player(o, ball.x, ball.y), 5);
      }
      return;
    case FL_ShotCatch:
    case FL_ShotCatchFault:
      if (fx(s, ball.x) >= 48.3) {
        Mover& k = pl[actor_side][1];
        k.x = round2(actor_x);
        k.y = round2(clampd(ball.y, actor_y - 1.0, actor_y + 1.0));
        if (flight == FL_ShotCatch)
          catch_ball(actor_side);
        else
          catch_fault(actor_side);
      }
      return;
    default:
      if (ball.vx * ball.vx + ball.vy * ball.vy < 0.05 * 0.05) {
        // Stopped in the field: the nearest player takes it.
        int o = 1 - s;
        int a = nearest_field_player(s, ball.x, ball.y);
        int b = nearest_field_player(o, ball.x, ball.y);
        actor_num = 0;
        if (dist(pl[o][b].x, pl[o][b].y, ball.x, ball.y) < dist(pl[s][a].x, pl[s][a].y, ball.x, ball.y))
          begin_hold(o, b);
        else
          begin_hold(s, a);
      }
  }
}

}  // namespace standin

#endif
