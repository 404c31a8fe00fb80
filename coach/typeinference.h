// The players' heterogeneous types found by watching them: from the
// positions and velocities that each global sight gives, every player's
// set of still-possible types shrinks, and a type is claimed only when it
// is the one left. Every exclusion allows for the server's noise and for
// the rounding of what the sight prints, so that a player stays unknown
// rather than wrongly named. Fixed storage; nothing is allocated per cycle.
//
// Use: Setup once with the server's parameters and player types, then
// Observe every sight (cycle by cycle, both teams), and Reopen a player
// whose type the server says has changed. Possible, Claim and ClaimCycle
// tell what is known; TakeNewClaim hands each new claim over once.
#ifndef COACH_TYPEINFERENCE_H
#define COACH_TYPEINFERENCE_H

#include <cmath>
#include <cstdint>

#include "core/params.h"
#include "geometry/field.h"
#include "geometry/geometry.h"
#include "utils/utils.h"

const int TI_MAX_TYPES = NUM_PLAYER_TYPES;
const int TI_TEAM = 11;

// One player type, as the server's (player_type ...) gives it.
struct TiType {
  double player_speed_max = 1.05;
  double player_decay = 0.4;
  double dash_power_rate = 0.006;
  double effort_max = 1.0;
  double effort_min = 0.6;
  double kickable_margin = 0.7;
  double player_size = 0.3;
  double extra_stamina = 50;
  double inertia_moment = 5;
  double kick_rand = 0.1;
};

// A type from its eleven values, by PlayerTypeValue (core/params.h).
TiType TiTypeFromValues(const float* v);

// The server parameters that the physics reads (today's defaults).
struct TiServer {
  double ball_size = 0.085;
  double ball_decay = 0.94;
  double ball_rand = 0.05;
  double ball_speed_max = 3.0;
  double player_rand = 0.1;
  double prand_factor_l = 1.0;
  double prand_factor_r = 1.0;
  double player_accel_max = 1.0;
  double max_dash_power = 100;
  double min_dash_power = -100;
  double slowness_on_top_l = 1.0;
  double slowness_on_top_r = 1.0;
  double wind_force = 0;
  double wind_rand = 0;
  double tackle_dist = 2.0;
  double goal_width = FIELD_GOAL_WIDTH;
  int pt_max = 1;
  // Also to be set when the server gives no types at the first kick-off
  // (nr_normal_halfs and nr_extra_halfs both 0): then many may keep type 0.
  bool allow_mult_default_type = false;
};

// How finely the source of the frames prints numbers: an error of at most
// abs + rel * |value| on each position and velocity component.
struct TiPrecision {
  double pos_abs, pos_rel, vel_abs, vel_rel;
  // The coach's global sight: six significant digits, read into floats.
  static TiPrecision Sight() { return {1e-9, 5.2e-6, 1e-9, 5.2e-6}; }
  // A text or JSON game log: values rounded to 0.0001, read into floats.
  static TiPrecision Log() { return {5.01e-5, 2e-7, 5.01e-5, 2e-7}; }
};

// What a frame says of a player beyond his place and velocity.
enum TiFlag {
  TI_KICK = 1,     // he tried a kick in this step (a sight's "k"; may have failed)
  TI_TACKLE = 2,   // he is tackling (a sight's "t")
  TI_KICK_OK = 4,  // his kick in this step took the ball (a game log knows it)
  TI_COLLIDED = 8  // he collided in this step (a game log knows it)
};

struct TiPlayer {
  bool present = false;  // on the field in this frame
  Vector pos;
  Vector vel;
  unsigned flags = 0;  // TiFlag
};

// One global sight (or one frame of a game log), with the numbers as the
// sight printed them (no further rounding), both teams by field side.
struct TiFrame {
  int cycle = 0;
  // play_on is in force when the sight comes: a referee message that came
  // before the sight counts (the server sends a mode that a step set
  // before that step's sight, and one that a command set after it).
  bool in_play = false;
  bool ball_known = false;
  Vector ball_pos;
  Vector ball_vel;
  bool collisions_known = false;  // TI_COLLIDED and TI_KICK_OK are told
  TiPlayer player[2][TI_TEAM];    // by side (TS_Left, TS_Right), uniform number - 1
};

// Why types were excluded, counted per player (for tests and reports).
struct TiEvidence {
  int decay;   // cycles whose velocity-to-displacement ratio excluded types
  int accel;   // cycles whose acceleration excluded types
  int speed;   // cycles whose speed excluded types
  int kick;    // kicks at a distance that excluded types
  int unique;  // exclusions by the team's other players' types (pt_max)
  int skipped;  // cycles that contradicted every remaining type (taken for unseen events)
};

class TypeInference {
public:
  TypeInference() { Setup(TiServer(), nullptr, 0, TiPrecision::Sight()); }

  // ntypes types (at most TI_MAX_TYPES); re-opens every player.
  void Setup(const TiServer& server, const TiType* types, int ntypes, const TiPrecision& precision);
  // One frame; frames come in order of cycles. Evidence comes from two
  // frames of consecutive cycles, both in play.
  void Observe(const TiFrame& frame);
  // The server told that the player's type changed: every type is
  // possible again, and the claim is withdrawn.
  void Reopen(TeamSide side, int unum);

  // Bit t set: type t is still possible.
  uint32_t Possible(TeamSide side, int unum) const;
  // The claimed type, or -1.
  int Claim(TeamSide side, int unum) const;
  // The cycle of the frame that made the claim, or -1.
  int ClaimCycle(TeamSide side, int unum) const;
  const TiEvidence& Evidence(TeamSide side, int unum) const;
  // A claim not handed over yet: true with the player and his type, once.
  bool TakeNewClaim(TeamSide* side, int* unum, int* type);
  int Types() const { return ntypes_; }

private:
  struct Slot {
    uint32_t mask;
    int claim;
    int claim_cycle;
    bool told;
    bool fresh;       // re-opened since the last frame: no pair with it
    int contradictions;
    TiEvidence ev;
  };

  bool Valid(TeamSide side, int unum) const;
  void OpenSlot(Slot* s);
  uint32_t MotionFit(int side, const TiPlayer& a, const TiPlayer& b, uint32_t mask, bool* informative,
                     int* kinds) const;
  bool StepFits(int side, const TiPlayer& a, const TiPlayer& b, int t) const;
  bool DecayMisfit(int t, double vx, double vy, double dx, double dy, double evx, double evy, double edx,
                   double edy) const;
  void MarkPossibleCollisions(const TiFrame& f, bool near[2][TI_TEAM]) const;
  bool MayHaveCollided(const TiFrame& f, int side, int i) const;
  bool NearPostOrEdge(const Vector& p) const;
  void KickEvidence(const TiFrame& prev, const TiFrame& cur);
  void Exclude(int side, int i, uint32_t fit, int kinds, bool strong, int cycle);
  bool Unique(int side, int cycle);
  void Settle(int side, int i, int cycle);
  // fabs, not a comparison: a branch on the sign would be mispredicted.
  double PosErr(double v) const { return prec_.pos_abs + prec_.pos_rel * std::fabs(v); }
  double VelErr(double v) const { return prec_.vel_abs + prec_.vel_rel * std::fabs(v); }

  TiServer server_;
  TiType types_[TI_MAX_TYPES];
  int ntypes_;
  uint32_t all_;
  TiPrecision prec_;
  double accel_max_[TI_MAX_TYPES];
  double kickable_[TI_MAX_TYPES];
  double speed_cap_[TI_MAX_TYPES];  // the top speed with all its allowances
  // Over all types: the least and greatest decay (which types), the least
  // acceleration and speed cap, the largest body and kickable area.
  int decay_low_, decay_high_;
  double accel_least_, speed_least_, size_most_, reach_most_;
  // Squared distances below which a player may have collided with another
  // player or with the ball.
  float near_player_, near_ball_;
  // By side: the players' noise with its factor, 1 / (1 - r^2), 1 / (1 + r).
  double rand_[2], inv_q_[2], inv_1r_[2];
  Slot slot_[2][TI_TEAM];
  TiFrame prev_;
  bool have_prev_;
  bool dirty_[2];       // a mask of the side narrowed in this frame
  uint32_t present_[2];  // the side's players on the field when its types were last compared
};

#endif
