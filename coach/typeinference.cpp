// The physics that the exclusions rest on is today's server's (19.0.0):
// in each step a player's velocity gets his dash (at most dash_power_rate *
// effort_max * max_dash_power, effort never above his type's effort_max),
// is cut to his type's player_speed_max, gets a noise of at most
// player_rand times its length, moves him, and is then multiplied by his
// type's player_decay; so the velocity that a frame shows is exactly his
// decay times his last displacement, whatever he did, unless he collided
// or was moved. A kick takes the ball only within his type's kickable
// area (player_size + ball_size + kickable_margin) of the positions of
// the frame before.
#include "coach/typeinference.h"

#include <cmath>

namespace {

// The types' values as the server prints them: six significant digits.
const double kParamRel = 5e-6;
// A player farther than this from everybody did not collide in the step
// (colliding players end a little over their two sizes apart).
const double kCollideGuard = 0.4;
// A goal post bends what passes within this distance.
const double kPostGuard = 1.5;
// Half the pitch and the margin beyond which the server puts a player back.
const double kHalfLength = 52.5;
const double kHalfWidth = 34.0;
const double kPitchMargin = 5.0;
const double kEdgeGuard = 2.0;

int bits(uint32_t m) {
  int n = 0;
  for (; m; m &= m - 1) n++;
  return n;
}

int lowest(uint32_t m) {
  for (int t = 0; t < 32; t++)
    if (m & (1u << t)) return t;
  return -1;
}

double hyp(double a, double b) { return std::sqrt(a * a + b * b); }

enum Kind { K_Decay = 1, K_Accel = 2, K_Speed = 4, K_Kick = 8, K_Unique = 16 };

}  // namespace

TiType TiTypeFromValues(const float* v) {
  TiType t;
  t.player_speed_max = v[0];
  t.player_decay = v[2];
  t.inertia_moment = v[3];
  t.dash_power_rate = v[4];
  t.player_size = v[5];
  t.kickable_margin = v[6];
  t.kick_rand = v[7];
  t.extra_stamina = v[8];
  t.effort_max = v[9];
  t.effort_min = v[10];
  return t;
}

void TypeInference::Setup(const TiServer& server, const TiType* types, int ntypes,
                          const TiPrecision& precision) {
  server_ = server;
  prec_ = precision;
  ntypes_ = types ? (ntypes < 0 ? 0 : (ntypes > TI_MAX_TYPES ? TI_MAX_TYPES : ntypes)) : 0;
  all_ = ntypes_ >= 32 ? 0xffffffffu : ((1u << ntypes_) - 1);
  double slow = std::fmin(std::fmin(server.slowness_on_top_l, server.slowness_on_top_r), 1.0);
  double fast = std::fmax(std::fmax(server.slowness_on_top_l, server.slowness_on_top_r), 1.0);
  double power = std::fmax(std::fabs(server.max_dash_power), std::fabs(server.min_dash_power));
  for (int t = 0; t < ntypes_; t++) {
    types_[t] = types[t];
    const TiType& y = types_[t];
    // A dash is divided by the slowness on the top half; the cap of any push is player_accel_max.
    double dash = y.dash_power_rate * y.effort_max * power / (slow > 0 ? slow : 1.0);
    double cap = server.player_accel_max * fast;
    accel_max_[t] = std::fmin(dash, cap) * (1 + 3 * kParamRel);
    kickable_[t] = (y.player_size + server.ball_size + y.kickable_margin) * (1 + kParamRel);
  }
  for (int s = 0; s < 2; s++)
    for (int i = 0; i < TI_TEAM; i++) {
      OpenSlot(&slot_[s][i]);
      slot_[s][i].ev = TiEvidence();
    }
  have_prev_ = false;
  dirty_[0] = dirty_[1] = false;
  present_[0] = present_[1] = 0;
}

void TypeInference::OpenSlot(Slot* s) {
  s->mask = all_;
  s->claim = -1;
  s->claim_cycle = -1;
  s->told = false;
  s->fresh = true;
  s->contradictions = 0;
}

bool TypeInference::Valid(TeamSide side, int unum) const {
  return (side == TS_Left || side == TS_Right) && unum >= 1 && unum <= TI_TEAM;
}

void TypeInference::Reopen(TeamSide side, int unum) {
  if (Valid(side, unum)) OpenSlot(&slot_[side][unum - 1]);
}

uint32_t TypeInference::Possible(TeamSide side, int unum) const {
  return Valid(side, unum) ? slot_[side][unum - 1].mask : 0;
}

int TypeInference::Claim(TeamSide side, int unum) const {
  return Valid(side, unum) ? slot_[side][unum - 1].claim : -1;
}

int TypeInference::ClaimCycle(TeamSide side, int unum) const {
  return Valid(side, unum) ? slot_[side][unum - 1].claim_cycle : -1;
}

const TiEvidence& TypeInference::Evidence(TeamSide side, int unum) const {
  static const TiEvidence none = TiEvidence();
  return Valid(side, unum) ? slot_[side][unum - 1].ev : none;
}

bool TypeInference::TakeNewClaim(TeamSide* side, int* unum, int* type) {
  for (int s = 0; s < 2; s++)
    for (int i = 0; i < TI_TEAM; i++) {
      Slot& sl = slot_[s][i];
      if (sl.claim < 0 || sl.told) continue;
      sl.told = true;
      *side = s == 0 ? TS_Left : TS_Right;
      *unum = i + 1;
      *type = sl.claim;
      return true;
    }
  return false;
}

bool TypeInference::NearPostOrEdge(const Vector& p) const {
  double x = std::fabs(p.x), y = std::fabs(p.y);
  if (x > kHalfLength + kPitchMargin - kEdgeGuard || y > kHalfWidth + kPitchMargin - kEdgeGuard)
    return true;
  return hyp(x - kHalfLength, y - server_.goal_width / 2) < kPostGuard;
}

// Whether a collision in the step may have moved the player: told by a
// game log, or else seen as another player or the ball close to him.
bool TypeInference::PossiblyCollided(const TiFrame& f, int side, int i) const {
  const TiPlayer& p = f.player[side][i];
  if (f.collisions_known) return (p.flags & TI_COLLIDED) != 0;
  double size = 0;
  for (int t = 0; t < ntypes_; t++) size = std::fmax(size, types_[t].player_size);
  for (int s = 0; s < 2; s++)
    for (int k = 0; k < TI_TEAM; k++) {
      const TiPlayer& o = f.player[s][k];
      if (!o.present || (s == side && k == i)) continue;
      if (p.pos.dist(o.pos) < 2 * size + kCollideGuard) return true;
    }
  return f.ball_known && p.pos.dist(f.ball_pos) < size + server_.ball_size + kCollideGuard;
}

// The types whose physics allows the step from a to b (a player's two
// frames of consecutive cycles in play). kinds gets the evidence kinds
// that excluded some type.
uint32_t TypeInference::MotionFit(int side, const TiPlayer& a, const TiPlayer& b, bool* informative,
                                  int* kinds) const {
  *informative = false;
  *kinds = 0;
  double dx = (double)b.pos.x - a.pos.x, dy = (double)b.pos.y - a.pos.y;
  double edx = PosErr(a.pos.x) + PosErr(b.pos.x), edy = PosErr(a.pos.y) + PosErr(b.pos.y);
  double vx = b.vel.x, vy = b.vel.y;
  double evx = VelErr(vx), evy = VelErr(vy);
  uint32_t fit = all_;
  // Velocity after the step = decay * displacement, component by component.
  for (int t = 0; t < ntypes_; t++) {
    double k = types_[t].player_decay;
    double tolx = evx + k * edx + std::fabs(dx) * k * kParamRel + 1e-7;
    double toly = evy + k * edy + std::fabs(dy) * k * kParamRel + 1e-7;
    if (std::fabs(vx - k * dx) > tolx || std::fabs(vy - k * dy) > toly) {
      fit &= ~(1u << t);
      *kinds |= K_Decay;
    }
  }
  if (server_.wind_force != 0 || server_.wind_rand != 0) {
    *informative = fit != all_;
    return fit;
  }
  // The displacement w + n with |n| <= r |w|: w lies in the disk of
  // centre d / (1 - r^2) and radius r |d| / (1 - r^2); the dash moved the
  // velocity from the frame before to w, at most accel_max away.
  double pf = side == 0 ? server_.prand_factor_l : server_.prand_factor_r;
  double r = server_.player_rand * std::fmax(pf, 1.0);
  if (r >= 0.9) {
    *informative = fit != all_;
    return fit;
  }
  double q = 1 - r * r;
  double dm = hyp(dx, dy);
  double ed = hyp(edx, edy);
  double ev = hyp(VelErr(a.vel.x), VelErr(a.vel.y));
  double cx = dx / q - a.vel.x, cy = dy / q - a.vel.y;
  double gap = hyp(cx, cy) - r * dm / q;
  double tol = ev + ed * (1 + r) / q + 1e-6;
  double fast = std::fmax(std::fmax(server_.slowness_on_top_l, server_.slowness_on_top_r), 1.0);
  for (int t = 0; t < ntypes_; t++) {
    if (gap - tol > accel_max_[t]) {
      if (fit & (1u << t)) *kinds |= K_Accel;
      fit &= ~(1u << t);
    }
    // The shortest w that gives the displacement is |d| / (1 + r).
    if (dm / (1 + r) - ed > types_[t].player_speed_max * fast * (1 + kParamRel) + 1e-6) {
      if (fit & (1u << t)) *kinds |= K_Speed;
      fit &= ~(1u << t);
    }
  }
  *informative = fit != all_;
  return fit;
}

// Narrows a player's types to fit; a step that fits none of them is taken
// for an event unseen (a collision, a move) and proves nothing; a claimed
// player who keeps contradicting his claim is re-opened (a change missed).
void TypeInference::Exclude(int side, int i, uint32_t fit, int kinds, bool informative, int cycle) {
  Slot& s = slot_[side][i];
  uint32_t left = s.mask & fit;
  if (left == 0) {
    s.ev.skipped++;
    if (++s.contradictions >= 3) {
      TiEvidence keep = s.ev;
      OpenSlot(&s);
      s.ev = keep;
    }
    return;
  }
  if (informative) s.contradictions = 0;
  if (left == s.mask) return;
  s.mask = left;
  dirty_[side] = true;
  if (kinds & K_Decay) s.ev.decay++;
  if (kinds & K_Accel) s.ev.accel++;
  if (kinds & K_Speed) s.ev.speed++;
  if (kinds & K_Kick) s.ev.kick++;
  if (kinds & K_Unique) s.ev.unique++;
  Settle(side, i, cycle);
}

void TypeInference::Settle(int side, int i, int cycle) {
  Slot& s = slot_[side][i];
  if (s.claim < 0 && bits(s.mask) == 1) {
    s.claim = lowest(s.mask);
    s.claim_cycle = cycle;
    s.told = false;
  }
}

// A kick that took the ball excludes the types whose kickable area does
// not reach the ball from where the kicker stood in the frame before.
void TypeInference::KickEvidence(const TiFrame& prev, const TiFrame& cur) {
  if (!prev.ball_known || !cur.ball_known) return;
  double reach = 0, size = 0;
  for (int t = 0; t < ntypes_; t++) {
    reach = std::fmax(reach, kickable_[t]);
    size = std::fmax(size, types_[t].player_size);
  }
  const Vector& b0 = prev.ball_pos;
  auto dist_and_err = [&](const TiPlayer& p, double* err) {
    *err = hyp(PosErr(b0.x) + PosErr(p.pos.x), PosErr(b0.y) + PosErr(p.pos.y)) + 1e-6;
    return (double)p.pos.dist(b0);
  };
  if (cur.collisions_known) {
    for (int s = 0; s < 2; s++)
      for (int i = 0; i < TI_TEAM; i++) {
        const TiPlayer& p = cur.player[s][i];
        const TiPlayer& p0 = prev.player[s][i];
        if (!p.present || !p0.present || !(p.flags & TI_KICK_OK) || slot_[s][i].fresh) continue;
        double err, d = dist_and_err(p0, &err);
        uint32_t fit = all_;
        for (int t = 0; t < ntypes_; t++)
          if (kickable_[t] < d - err) fit &= ~(1u << t);
        Exclude(s, i, fit, K_Kick, fit != all_, cur.cycle);
      }
    return;
  }
  // From a sight, a "k" may be a kick that missed: the kick is taken for
  // the kicker's only when the ball was pushed, by nobody else, and it did
  // not meet a player or a post.
  if (NearPostOrEdge(b0) || NearPostOrEdge(cur.ball_pos)) return;
  int ks = -1, ki = -1, causes = 0;
  for (int s = 0; s < 2; s++)
    for (int i = 0; i < TI_TEAM; i++) {
      const TiPlayer& p = cur.player[s][i];
      const TiPlayer& p0 = prev.player[s][i];
      if (!p.present) continue;
      if (p.pos.dist(cur.ball_pos) < size + server_.ball_size + kCollideGuard) return;
      if (!p0.present) {
        if (p.flags & (TI_KICK | TI_TACKLE)) return;
        continue;
      }
      double err, d = dist_and_err(p0, &err);
      if ((p.flags & TI_TACKLE) && d - err <= server_.tackle_dist + 0.5) return;
      if ((p.flags & TI_KICK) && d - err <= reach) {
        causes++;
        ks = s;
        ki = i;
      }
    }
  if (causes != 1 || slot_[ks][ki].fresh) return;
  // Pushed: no velocity w with |d - w| <= ball_rand |w| equals the ball's
  // velocity of the frame before.
  double r = server_.ball_rand;
  double q = 1 - r * r;
  double dx = (double)cur.ball_pos.x - b0.x, dy = (double)cur.ball_pos.y - b0.y;
  double ed = hyp(PosErr(b0.x) + PosErr(cur.ball_pos.x), PosErr(b0.y) + PosErr(cur.ball_pos.y));
  double ev = hyp(VelErr(prev.ball_vel.x), VelErr(prev.ball_vel.y));
  double gap = hyp(dx / q - prev.ball_vel.x, dy / q - prev.ball_vel.y) - r * hyp(dx, dy) / q;
  if (gap <= ev + ed * (1 + r) / q + 0.01) return;
  double err, d = dist_and_err(prev.player[ks][ki], &err);
  uint32_t fit = all_;
  for (int t = 0; t < ntypes_; t++)
    if (kickable_[t] < d - err) fit &= ~(1u << t);
  Exclude(ks, ki, fit, K_Kick, fit != all_, cur.cycle);
}

// With pt_max 1 a team's players on the field have different types: when
// k players can only have k types between them, nobody else has those.
bool TypeInference::Unique(int side, int cycle) {
  if (server_.pt_max != 1) return false;
  uint32_t shared = server_.allow_mult_default_type ? 1u : 0u;
  int idx[TI_TEAM], n = 0;
  for (int i = 0; i < TI_TEAM; i++)
    if (prev_.player[side][i].present) idx[n++] = i;
  uint32_t m[TI_TEAM];
  for (int k = 0; k < n; k++) m[k] = slot_[side][idx[k]].mask;
  for (uint32_t set = 1; set < (1u << n); set++) {
    uint32_t u = 0;
    for (int k = 0; k < n; k++)
      if (set & (1u << k)) u |= m[k];
    // Fewer types than players: the masks contradict the rule; use none of it.
    if (bits(u) < bits(set) && !(u & shared)) return false;
  }
  bool changed = false;
  for (uint32_t set = 1; set < (1u << n); set++) {
    uint32_t u = 0;
    for (int k = 0; k < n; k++)
      if (set & (1u << k)) u |= m[k];
    if ((u & shared) || bits(u) != bits(set)) continue;
    for (int k = 0; k < n; k++) {
      if ((set & (1u << k)) || !(m[k] & u)) continue;
      Slot& s = slot_[side][idx[k]];
      uint32_t before = s.mask;
      Exclude(side, idx[k], ~u, K_Unique, true, cycle);
      if (s.mask != before) changed = true;
      m[k] = s.mask;
    }
  }
  return changed;
}

void TypeInference::Observe(const TiFrame& cur) {
  bool pair = have_prev_ && prev_.in_play && cur.in_play && cur.cycle == prev_.cycle + 1;
  if (pair) {
    for (int s = 0; s < 2; s++)
      for (int i = 0; i < TI_TEAM; i++) {
        const TiPlayer& a = prev_.player[s][i];
        const TiPlayer& b = cur.player[s][i];
        if (!a.present || !b.present || slot_[s][i].fresh) continue;
        if (PossiblyCollided(cur, s, i) || NearPostOrEdge(a.pos) || NearPostOrEdge(b.pos)) continue;
        bool informative;
        int kinds;
        uint32_t fit = MotionFit(s, a, b, &informative, &kinds);
        Exclude(s, i, fit, kinds, informative, cur.cycle);
      }
    KickEvidence(prev_, cur);
  }
  prev_ = cur;
  have_prev_ = true;
  for (int s = 0; s < 2; s++)
    for (int i = 0; i < TI_TEAM; i++)
      if (cur.player[s][i].present) slot_[s][i].fresh = false;
  for (int s = 0; s < 2; s++) {
    uint32_t on = 0;
    for (int i = 0; i < TI_TEAM; i++)
      if (cur.player[s][i].present) on |= 1u << i;
    if (on != present_[s]) dirty_[s] = true;
    present_[s] = on;
    if (cur.in_play && dirty_[s])
      for (int round = 0; round < 4 && Unique(s, cur.cycle); round++) {
      }
    dirty_[s] = false;
  }
}
