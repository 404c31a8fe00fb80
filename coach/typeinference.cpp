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

#include <cfloat>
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
const double kHalfLength = FIELD_HALF_LENGTH;
const double kHalfWidth = FIELD_HALF_WIDTH;
const double kPitchMargin = FIELD_OUTSIDE_MARGIN;
const double kEdgeGuard = 2.0;

// The types in a mask (at most 32) without the popcnt instruction,
// which the portable build may not use.
int bits(uint32_t m) {
  m = m - ((m >> 1) & 0x55555555u);
  m = (m & 0x33333333u) + ((m >> 2) & 0x33333333u);
  return (int)((((m + (m >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

int lowest(uint32_t m) { return m ? __builtin_ctz(m) : -1; }

// The float t such that, for every float d2 >= 0, sqrt(d2) < limit exactly
// when d2 < t: a distance compared without its square root.
float SquareBound(double limit) {
  if (!(limit > 0)) return 0.0f;
  auto below = [limit](float x) { return (double)std::sqrt(x) < limit; };
  float t = (float)std::fmin(limit * limit, (double)FLT_MAX);
  if (below(t)) {
    while (t < INFINITY && below(t)) t = std::nextafterf(t, INFINITY);
  } else {
    while (t > 0 && !below(std::nextafterf(t, 0))) t = std::nextafterf(t, 0);
  }
  return t;
}

double hyp(double a, double b) { return std::sqrt(a * a + b * b); }

enum Kind { K_Decay = 1, K_Accel = 2, K_Speed = 4, K_Kick = 8, K_Unique = 16 };

}  // namespace

TiType TiTypeFromValues(const float* v) {
  TiType t;
  t.player_speed_max = v[PTV_PlayerSpeedMax];
  t.player_decay = v[PTV_PlayerDecay];
  t.inertia_moment = v[PTV_InertiaMoment];
  t.dash_power_rate = v[PTV_DashPowerRate];
  t.player_size = v[PTV_PlayerSize];
  t.kickable_margin = v[PTV_KickableMargin];
  t.kick_rand = v[PTV_KickRand];
  t.extra_stamina = v[PTV_ExtraStamina];
  t.effort_max = v[PTV_EffortMax];
  t.effort_min = v[PTV_EffortMin];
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
  decay_low_ = decay_high_ = 0;
  accel_least_ = speed_least_ = INFINITY;
  size_most_ = reach_most_ = 0;
  for (int t = 0; t < ntypes_; t++) {
    types_[t] = types[t];
    const TiType& y = types_[t];
    // A dash is divided by the slowness on the top half; the cap of any push is player_accel_max.
    double dash = y.dash_power_rate * y.effort_max * power / (slow > 0 ? slow : 1.0);
    double cap = server.player_accel_max * fast;
    accel_max_[t] = std::fmin(dash, cap) * (1 + 3 * kParamRel);
    kickable_[t] = (y.player_size + server.ball_size + y.kickable_margin) * (1 + kParamRel);
    speed_cap_[t] = y.player_speed_max * fast * (1 + kParamRel) + 1e-6;
    if (y.player_decay < types_[decay_low_].player_decay) decay_low_ = t;
    if (y.player_decay > types_[decay_high_].player_decay) decay_high_ = t;
    accel_least_ = std::fmin(accel_least_, accel_max_[t]);
    speed_least_ = std::fmin(speed_least_, speed_cap_[t]);
    size_most_ = std::fmax(size_most_, y.player_size);
    reach_most_ = std::fmax(reach_most_, kickable_[t]);
  }
  for (int s = 0; s < 2; s++) {
    double pf = s == 0 ? server.prand_factor_l : server.prand_factor_r;
    rand_[s] = server.player_rand * std::fmax(pf, 1.0);
    inv_q_[s] = 1 / (1 - rand_[s] * rand_[s]);
    inv_1r_[s] = 1 / (1 + rand_[s]);
  }
  near_player_ = SquareBound(2 * size_most_ + kCollideGuard);
  near_ball_ = SquareBound(size_most_ + server.ball_size + kCollideGuard);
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
  // The distance to a post is at least that along the length.
  if (std::fabs(x - kHalfLength) > kPostGuard * (1 + 1e-9)) return false;
  return hyp(x - kHalfLength, y - server_.goal_width / 2) < kPostGuard;
}

// For each player of the frame, whether a collision in the step may have
// moved him: told by a game log, or else seen as another player or the
// ball close to him.
void TypeInference::MarkPossibleCollisions(const TiFrame& f, bool near[2][TI_TEAM]) const {
  if (f.collisions_known) {
    for (int s = 0; s < 2; s++)
      for (int i = 0; i < TI_TEAM; i++) near[s][i] = (f.player[s][i].flags & TI_COLLIDED) != 0;
    return;
  }
  float xs[2 * TI_TEAM], ys[2 * TI_TEAM];
  bool* mark[2 * TI_TEAM];
  int n = 0;
  for (int s = 0; s < 2; s++)
    for (int i = 0; i < TI_TEAM; i++) {
      const TiPlayer& p = f.player[s][i];
      near[s][i] = false;
      if (!p.present) continue;
      xs[n] = p.pos.x;
      ys[n] = p.pos.y;
      mark[n++] = &near[s][i];
    }
  // Each pair once, on the squared distance (as Vector::dist squares).
  for (int a = 0; a < n; a++) {
    if (f.ball_known) {
      float dx = xs[a] - f.ball_pos.x, dy = ys[a] - f.ball_pos.y;
      if (dx * dx + dy * dy < near_ball_) *mark[a] = true;
    }
    for (int b = a + 1; b < n; b++) {
      float dx = xs[a] - xs[b], dy = ys[a] - ys[b];
      if (dx * dx + dy * dy < near_player_) *mark[a] = *mark[b] = true;
    }
  }
}

// Whether type t's decay does not turn the displacement (dx, dy) into the
// velocity (vx, vy) shown, with the errors of both.
bool TypeInference::DecayMisfit(int t, double vx, double vy, double dx, double dy, double evx, double evy,
                                double edx, double edy) const {
  double k = types_[t].player_decay;
  double tolx = evx + k * edx + std::fabs(dx) * k * kParamRel + 1e-7;
  double toly = evy + k * edy + std::fabs(dy) * k * kParamRel + 1e-7;
  return std::fabs(vx - k * dx) > tolx || std::fabs(vy - k * dy) > toly;
}

// Of the types in mask, those whose physics allows the step from a to b (a
// player's two frames of consecutive cycles in play). kinds gets the
// evidence kinds that excluded a type of the mask. When informative is
// given, it tells whether the step excludes some type of all.
uint32_t TypeInference::MotionFit(int side, const TiPlayer& a, const TiPlayer& b, uint32_t mask,
                                  bool* informative, int* kinds) const {
  bool unused = false;
  bool* told = informative != nullptr ? informative : &unused;
  *told = false;
  *kinds = 0;
  if (ntypes_ == 0) return mask;
  double dx = (double)b.pos.x - a.pos.x, dy = (double)b.pos.y - a.pos.y;
  double edx = PosErr(a.pos.x) + PosErr(b.pos.x), edy = PosErr(a.pos.y) + PosErr(b.pos.y);
  double vx = b.vel.x, vy = b.vel.y;
  double evx = VelErr(vx), evy = VelErr(vy);
  uint32_t fit = mask;
  // Velocity after the step = decay * displacement, component by component.
  for (uint32_t m = mask; m; m &= m - 1) {
    int t = __builtin_ctz(m);
    if (DecayMisfit(t, vx, vy, dx, dy, evx, evy, edx, edy)) {
      fit &= ~(1u << t);
      *kinds |= K_Decay;
    }
  }
  // The decays that fit form an interval: some type is out when the least
  // or the greatest is.
  if (informative != nullptr)
    *told = DecayMisfit(decay_low_, vx, vy, dx, dy, evx, evy, edx, edy) ||
            DecayMisfit(decay_high_, vx, vy, dx, dy, evx, evy, edx, edy);
  if (server_.wind_force != 0 || server_.wind_rand != 0) return fit;
  // The displacement w + n with |n| <= r |w|: w lies in the disk of
  // centre d / (1 - r^2) and radius r |d| / (1 - r^2); the dash moved the
  // velocity from the frame before to w, at most accel_max away.
  double r = rand_[side];
  if (r >= 0.9 || (fit == 0 && informative == nullptr)) return fit;
  // Products by the reciprocals: a division takes several times as long,
  // and the bounds below allow far more than the rounding of either.
  double inv_q = inv_q_[side], inv_1r = inv_1r_[side];
  double cx = dx * inv_q - a.vel.x, cy = dy * inv_q - a.vel.y;
  // A slow step that changed the velocity little excludes no type by its
  // push or its speed, each at most the sum of its components' sizes:
  // no square roots for it.
  if (r >= 0 && (std::fabs(cx) + std::fabs(cy)) * (1 + 1e-9) <= accel_least_ &&
      (std::fabs(dx) + std::fabs(dy)) * inv_1r * (1 + 1e-9) <= speed_least_)
    return fit;
  double dm = hyp(dx, dy);
  double ed = hyp(edx, edy);
  double ev = hyp(VelErr(a.vel.x), VelErr(a.vel.y));
  double push = hyp(cx, cy) - r * dm * inv_q - (ev + ed * (1 + r) * inv_q + 1e-6);
  // The shortest w that gives the displacement is |d| / (1 + r).
  double speed = dm * inv_1r - ed;
  *told = *told || push > accel_least_ || speed > speed_least_;
  for (uint32_t m = fit; m; m &= m - 1) {
    int t = __builtin_ctz(m);
    if (push > accel_max_[t]) {
      *kinds |= K_Accel;
      fit &= ~(1u << t);
    } else if (speed > speed_cap_[t]) {
      *kinds |= K_Speed;
      fit &= ~(1u << t);
    }
  }
  return fit;
}

// Whether the step from a to b fits type t: MotionFit for the one type,
// with its slow-step shortcut on t's own bounds (each at least the least
// of all types), which clears nearly every step of a claimed player.
bool TypeInference::StepFits(int side, const TiPlayer& a, const TiPlayer& b, int t) const {
  double dx = (double)b.pos.x - a.pos.x, dy = (double)b.pos.y - a.pos.y;
  double edx = PosErr(a.pos.x) + PosErr(b.pos.x), edy = PosErr(a.pos.y) + PosErr(b.pos.y);
  double vx = b.vel.x, vy = b.vel.y;
  if (DecayMisfit(t, vx, vy, dx, dy, VelErr(vx), VelErr(vy), edx, edy)) return false;
  if (server_.wind_force != 0 || server_.wind_rand != 0) return true;
  double r = rand_[side];
  if (r >= 0.9) return true;
  double inv_q = inv_q_[side], inv_1r = inv_1r_[side];
  double cx = dx * inv_q - a.vel.x, cy = dy * inv_q - a.vel.y;
  if (r >= 0 && (std::fabs(cx) + std::fabs(cy)) * (1 + 1e-9) <= accel_max_[t] &&
      (std::fabs(dx) + std::fabs(dy)) * inv_1r * (1 + 1e-9) <= speed_cap_[t])
    return true;
  int kinds;
  return (MotionFit(side, a, b, 1u << t, nullptr, &kinds) >> t) & 1u;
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
  double reach = reach_most_;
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
      // As close as a collision: the same bound, on the squared distance.
      float bx = p.pos.x - cur.ball_pos.x, by = p.pos.y - cur.ball_pos.y;
      if (bx * bx + by * by < near_ball_) return;
      if (!(p.flags & (TI_KICK | TI_TACKLE))) continue;
      if (!p0.present) return;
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
// Only a player with at most as many types as there are players on the
// field can be one of such k, and only one who shares a type with another
// can tell anybody something.
bool TypeInference::Unique(int side, int cycle) {
  if (server_.pt_max != 1) return false;
  uint32_t shared = server_.allow_mult_default_type ? 1u : 0u;
  int present = 0;
  uint32_t before[TI_TEAM + 1] = {0}, after[TI_TEAM + 1] = {0};  // the types of the players before i, after i
  for (int i = 0; i < TI_TEAM; i++) {
    bool on = prev_.player[side][i].present;
    present += on;
    before[i + 1] = before[i] | (on ? slot_[side][i].mask : 0);
  }
  for (int i = TI_TEAM - 1; i >= 0; i--)
    after[i] = after[i + 1] | (prev_.player[side][i].present ? slot_[side][i].mask : 0);
  int who[TI_TEAM], n = 0;
  uint32_t m[TI_TEAM];
  for (int i = 0; i < TI_TEAM; i++) {
    uint32_t mask = slot_[side][i].mask;
    uint32_t others = before[i] | after[i + 1];
    if (!prev_.player[side][i].present || bits(mask) > present || !(mask & others)) continue;
    who[n] = i;
    m[n++] = mask;
  }
  // The types of every set of them, each from a set one player smaller.
  uint32_t u[1 << TI_TEAM];
  u[0] = 0;
  for (uint32_t set = 1; set < (1u << n); set++) {
    u[set] = u[set & (set - 1)] | m[__builtin_ctz(set)];
    // Fewer types than players: the masks contradict the rule; use none of it.
    if (bits(u[set]) < bits(set) && !(u[set] & shared)) return false;
  }
  bool changed = false;
  for (uint32_t set = 1; set < (1u << n); set++) {
    if ((u[set] & shared) || bits(u[set]) != bits(set)) continue;
    // Exclusions made in this pass may have narrowed the set's types.
    uint32_t types = 0, players = 0;
    for (int k = 0; k < n; k++)
      if (set & (1u << k)) {
        types |= slot_[side][who[k]].mask;
        players |= 1u << who[k];
      }
    if (bits(types) != bits(set)) continue;
    for (int i = 0; i < TI_TEAM; i++) {
      Slot& s = slot_[side][i];
      if (!prev_.player[side][i].present || (players & (1u << i)) || !(s.mask & types)) continue;
      uint32_t before = s.mask;
      Exclude(side, i, ~types, K_Unique, true, cycle);
      if (s.mask != before) changed = true;
    }
  }
  return changed;
}

// Whether a collision in the step may have moved player i of side: what
// MarkPossibleCollisions marks for him, found for him alone.
bool TypeInference::MayHaveCollided(const TiFrame& f, int side, int i) const {
  const TiPlayer& p = f.player[side][i];
  if (f.collisions_known) return (p.flags & TI_COLLIDED) != 0;
  float x = p.pos.x, y = p.pos.y;
  if (f.ball_known) {
    float dx = x - f.ball_pos.x, dy = y - f.ball_pos.y;
    if (dx * dx + dy * dy < near_ball_) return true;
  }
  for (int s = 0; s < 2; s++)
    for (int k = 0; k < TI_TEAM; k++) {
      const TiPlayer& o = f.player[s][k];
      if (!o.present || (s == side && k == i)) continue;
      float dx = x - o.pos.x, dy = y - o.pos.y;
      if (dx * dx + dy * dy < near_player_) return true;
    }
  return false;
}

// Whether a kick or a tackle is marked in the frame: KickEvidence finds
// nothing in a frame without one.
static bool KickMarked(const TiFrame& f) {
  unsigned marks = f.collisions_known ? TI_KICK_OK : TI_KICK | TI_TACKLE;
  for (int s = 0; s < 2; s++)
    for (int i = 0; i < TI_TEAM; i++)
      if (f.player[s][i].present && (f.player[s][i].flags & marks)) return true;
  return false;
}

void TypeInference::Observe(const TiFrame& cur) {
  // In 64 bits: a sight may say any cycle up to the largest int.
  bool pair = have_prev_ && prev_.in_play && cur.in_play && (long long)cur.cycle == (long long)prev_.cycle + 1;
  if (pair) {
    // A claimed player whose steps have all fitted his claim since it was
    // made is changed only by a step that contradicts it: his step is
    // checked against his one type first, and whether it was near a
    // collision or an edge is asked only then. Once every player is
    // claimed, that is all the watch does.
    uint32_t checked[2] = {0, 0};
    int open = 0;
    for (int s = 0; s < 2; s++)
      for (int i = 0; i < TI_TEAM; i++) {
        const Slot& sl = slot_[s][i];
        if (!prev_.player[s][i].present || !cur.player[s][i].present || sl.fresh) continue;
        checked[s] |= 1u << i;
        open += sl.claim < 0 || sl.contradictions > 0;
      }
    // With many players to check, the pairs are measured once each.
    bool near[2][TI_TEAM];
    bool marked = open > 4;
    if (marked) MarkPossibleCollisions(cur, near);
    for (int s = 0; s < 2; s++)
      for (uint32_t m = checked[s]; m; m &= m - 1) {
        int i = __builtin_ctz(m);
        const TiPlayer& a = prev_.player[s][i];
        const TiPlayer& b = cur.player[s][i];
        Slot& sl = slot_[s][i];
        if (sl.claim >= 0 && sl.contradictions == 0) {
          if (StepFits(s, a, b, sl.claim)) continue;
          bool skip = marked ? near[s][i] : MayHaveCollided(cur, s, i);
          if (skip || NearPostOrEdge(a.pos) || NearPostOrEdge(b.pos)) continue;
          // The kinds of evidence count only types excluded, and none is.
          Exclude(s, i, 0, 0, false, cur.cycle);
          continue;
        }
        int kinds;
        bool skip = marked ? near[s][i] : MayHaveCollided(cur, s, i);
        if (skip || NearPostOrEdge(a.pos) || NearPostOrEdge(b.pos)) continue;
        // Whether the step tells something matters only to a player whose
        // steps contradicted him lately.
        bool informative = false;
        uint32_t fit = MotionFit(s, a, b, sl.mask, sl.contradictions > 0 ? &informative : nullptr, &kinds);
        Exclude(s, i, fit, kinds, informative, cur.cycle);
      }
    if (KickMarked(cur)) KickEvidence(prev_, cur);
  }
  prev_ = cur;
  have_prev_ = true;
  for (int s = 0; s < 2; s++) {
    uint32_t on = 0;
    for (int i = 0; i < TI_TEAM; i++)
      if (cur.player[s][i].present) {
        slot_[s][i].fresh = false;
        on |= 1u << i;
      }
    if (on != present_[s]) dirty_[s] = true;
    present_[s] = on;
    if (cur.in_play && dirty_[s])
      for (int round = 0; round < 4 && Unique(s, cur.cycle); round++) {
      }
    dirty_[s] = false;
  }
}
