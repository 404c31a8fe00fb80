#include "parse/paramtable.h"

#include <climits>

#include "parse/parse.h"

namespace {

// Server parameters, in the order in which they are applied (the half's
// length after the step that converts it).
const ServerParam kServer[] = {
    {"goal_width", PK_Server, PU_Option, 0, 0, true, 0, 68, true, true},
    {"player_decay", PK_Server, PU_Option, 3, 12, true, 0, 1, true, true},
    {"stamina_max", PK_Server, PU_Option, 8, 32, true, 0, 1e9, true, true},
    {"recover_dec", PK_Server, PU_Option, 13, 52, true, 0, 1, false, false},
    {"ball_decay", PK_Server, PU_Option, 27, 108, true, 0, 1, true, true},
    {"ball_rand", PK_Server, PU_Option, 28, 112, true, -1e-9, 1e3, true, true},
    {"simulator_step", PK_Server, PU_Option, 70, 256, false, 0, 1e6, true, true},
    {"send_vi_step", PK_Server, PU_Option, 97, 334, false, 0, 1e6, true, false},
    {"half_time", PK_Server, PU_HalfTime, 69, 254, false, 0, INT_MAX, true, true},
    {"nr_normal_halfs", PK_Server, PU_Halfs, -1, -1, false, 0, 100, false, true},
    // The physics that tells the players' types apart; max_dash_power
    // (protocol 13 and later) after maxpower, so that it wins.
    {"ball_size", PK_Server, PU_Physics, 26, 104, true, 0, 10, true, false},
    {"ball_speed_max", PK_Server, PU_Physics, 30, 120, true, 0, 1e3, true, false},
    {"player_rand", PK_Server, PU_Physics, 4, 16, true, -1e-9, 10, true, false},
    {"prand_factor_l", PK_Server, PU_Physics, 22, 88, true, -1e-9, 100, true, false},
    {"prand_factor_r", PK_Server, PU_Physics, 23, 92, true, -1e-9, 100, true, false},
    {"player_accel_max", PK_Server, PU_Physics, 7, 28, true, 0, 1e3, true, false},
    {"maxpower", PK_Server, PU_Physics, 37, 148, true, 0, 1e6, true, false},
    {"minpower", PK_Server, PU_Physics, 38, 152, true, -1e6, 0, false, false},
    {"max_dash_power", PK_Server, PU_Physics, -1, -1, false, 0, 1e6, true, false},
    {"min_dash_power", PK_Server, PU_Physics, -1, -1, false, -1e6, 0, false, false},
    {"wind_force", PK_Server, PU_Physics, 48, 192, true, -1e-9, 1e6, true, false},
    {"wind_rand", PK_Server, PU_Physics, 50, 200, true, -1e-9, 1e6, true, false},
    {"slowness_on_top_for_left_team", PK_Server, PU_Physics, -1, 336, true, 0, 100, true, false},
    {"slowness_on_top_for_right_team", PK_Server, PU_Physics, -1, 340, true, 0, 100, true, false},
    {"tackle_dist", PK_Server, PU_Physics, -1, 364, true, -1e-9, 100, true, false},
};

const ServerParam kPlayer[] = {
    {"player_types", PK_Player, PU_TypeCount, 0, 0, false, 1, 18, false, true},
    {"subs_max", PK_Player, PU_SubsMax, 1, 2, false, 0, 1000, false, true},
    {"pt_max", PK_Player, PU_PtMax, 2, 4, false, 1, 100, false, true},
    {"allow_mult_default_type", PK_Player, PU_Physics, -1, 112, false, 0, 1, false, false},
};

// A player type: its id, then its eleven numbers in the positional order.
#define TYPE_VALUE(name, k) {name, PK_Type, PU_TypeValue, k, 4 + 4 * ((k) - 1), true, -1e30, 1e30, false, false}
const ServerParam kType[] = {
    {"id", PK_Type, PU_TypeId, 0, 0, false, 0, 17, false, false},
    TYPE_VALUE("player_speed_max", 1), TYPE_VALUE("stamina_inc_max", 2), TYPE_VALUE("player_decay", 3),
    TYPE_VALUE("inertia_moment", 4),   TYPE_VALUE("dash_power_rate", 5), TYPE_VALUE("player_size", 6),
    TYPE_VALUE("kickable_margin", 7),  TYPE_VALUE("kick_rand", 8),       TYPE_VALUE("extra_stamina", 9),
    TYPE_VALUE("effort_max", 10),      TYPE_VALUE("effort_min", 11),
};

template <int N>
const ServerParam* Table(const ServerParam (&table)[N], int* count) {
  static_assert(N <= PARAM_SLOTS, "each parameter of a kind has its slot");
  *count = N;
  return table;
}

}  // namespace

const ServerParam* ParamsOf(ParamKind kind, int* count) {
  switch (kind) {
    case PK_Server: return Table(kServer, count);
    case PK_Player: return Table(kPlayer, count);
    case PK_Type: return Table(kType, count);
  }
  *count = 0;
  return kServer;
}

const char* ParamSourceName(ParamSource source) {
  switch (source) {
    case PS_Log: return "log";
    case PS_Estimated: return "estimated";
    case PS_Options: break;
  }
  return "options";
}
