#include "parse/paramtable.h"

#include <climits>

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
};

const ServerParam kPlayer[] = {
    {"player_types", PK_Player, PU_TypeCount, 0, 0, false, 1, 18, false, true},
    {"subs_max", PK_Player, PU_SubsMax, 1, 2, false, 0, 1000, false, true},
    {"pt_max", PK_Player, PU_PtMax, 2, 4, false, 1, 100, false, true},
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
