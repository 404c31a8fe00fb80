/*
 * Describes every server, player and player-type parameter the coach accepts as compile-time rows,
 * one array per ParamKind, and answers lookups on them. Each row is built by chaining
 * ServerParam's copying steps, so a row is a constant with no run-time setup. A row's index in its
 * array is its slot, the index callers use in ParamValues. ParamSlot finds a slot by name,
 * ParamInRange checks a value against the row's bounds, and HeldParam reads back the value the
 * coach currently holds for a row.
 */
#include "parse/paramtable.h"

#include <climits>
#include <cstring>

namespace {

// Server parameters, in the order in which they are applied (the half's
// length after the step that converts it).
constexpr ServerParam kServer[] = {
    Param("goal_width").Position(0).LogFixed(0).Above(0).UpTo(68).Into(&CoachInfo::goal_width).Option().Reported(),
    Param("player_decay").Position(3).LogFixed(12).Above(0).UpTo(1).Into(&CoachInfo::player_decay).Option().Reported(),
    Param("stamina_max").Position(8).LogFixed(32).Above(0).UpTo(1e9).Into(&CoachInfo::stamina_max).Option().Reported(),
    Param("recover_dec").Position(13).LogFixed(52).From(0).UpTo(1).Into(&CoachInfo::recover_dec).Option(),
    Param("ball_decay").Position(27).LogFixed(108).Above(0).UpTo(1).Into(&CoachInfo::ball_decay).Option().Reported(),
    Param("ball_rand").Position(28).LogFixed(112).Above(-1e-9).UpTo(1e3).Into(&CoachInfo::ball_rand).Option().Reported(),
    Param("simulator_step").Position(70).LogInt(256).Above(0).UpTo(1e6).Into(&CoachInfo::simulator_step).Option().Reported(),
    Param("send_vi_step").Position(97).LogInt(334).Above(0).UpTo(1e6).Into(&CoachInfo::send_vi_step).Option(),
    Param("half_time").Position(69).LogInt(254).Above(0).UpTo(INT_MAX).Into(&CoachInfo::half_time).Option()
        .SecondsWhenNamed().Reported(),
    Param("nr_normal_halfs").From(0).UpTo(100).Into(&ServerRules::nr_normal_halfs).Reported(),
    // The physics that tells the players' types apart; max_dash_power
    // (protocol 13 and later) after maxpower, so that it wins.
    Param("ball_size").Position(26).LogFixed(104).Above(0).UpTo(10).Into(&TiServer::ball_size),
    Param("ball_speed_max").Position(30).LogFixed(120).Above(0).UpTo(1e3).Into(&TiServer::ball_speed_max),
    Param("player_rand").Position(4).LogFixed(16).Above(-1e-9).UpTo(10).Into(&TiServer::player_rand),
    Param("prand_factor_l").Position(22).LogFixed(88).Above(-1e-9).UpTo(100).Into(&TiServer::prand_factor_l),
    Param("prand_factor_r").Position(23).LogFixed(92).Above(-1e-9).UpTo(100).Into(&TiServer::prand_factor_r),
    Param("player_accel_max").Position(7).LogFixed(28).Above(0).UpTo(1e3).Into(&TiServer::player_accel_max),
    Param("maxpower").Position(37).LogFixed(148).Above(0).UpTo(1e6).Into(&TiServer::max_dash_power),
    Param("minpower").Position(38).LogFixed(152).From(-1e6).UpTo(0).Into(&TiServer::min_dash_power),
    Param("max_dash_power").Above(0).UpTo(1e6).Into(&TiServer::max_dash_power),
    Param("min_dash_power").From(-1e6).UpTo(0).Into(&TiServer::min_dash_power),
    Param("wind_force").Position(48).LogFixed(192).Above(-1e-9).UpTo(1e6).Into(&TiServer::wind_force),
    Param("wind_rand").Position(50).LogFixed(200).Above(-1e-9).UpTo(1e6).Into(&TiServer::wind_rand),
    Param("slowness_on_top_for_left_team").LogFixed(336).Above(0).UpTo(100).Into(&TiServer::slowness_on_top_l),
    Param("slowness_on_top_for_right_team").LogFixed(340).Above(0).UpTo(100).Into(&TiServer::slowness_on_top_r),
    Param("tackle_dist").LogFixed(364).Above(-1e-9).UpTo(100).Into(&TiServer::tackle_dist),
};

// player_param rows; subs_max both calls the coach's setter and stores into the rules, and
// allow_mult_default_type has no position, so only the named form and the log carry it.
constexpr ServerParam kPlayer[] = {
    Param("player_types").Kind(PK_Player).Position(0).LogInt(0).From(1).UpTo(NUM_PLAYER_TYPES)
        .Into(&ServerRules::player_type_count).Reported(),
    Param("subs_max").Kind(PK_Player).Position(1).LogInt(2).From(0).UpTo(1000).Calls(&CoachInfo::SubstitutionsAllowed)
        .Into(&ServerRules::subs_max).Reported(),
    Param("pt_max").Kind(PK_Player).Position(2).LogInt(4).From(1).UpTo(100).Into(&ServerRules::pt_max).Reported(),
    Param("allow_mult_default_type").Kind(PK_Player).LogInt(112).From(0).UpTo(1)
        .Into(&TiServer::allow_mult_default_type),
};

// A player type: its id, then its numbers (PlayerTypeValue) in the
// positional order, each a real times 65536 in a version 3 log.
constexpr ServerParam TypeValueRow(int v) {
  // Row v sits one place after the id positionally and four bytes apart in the log record; v = 2
  // gives position 3 and offset 12. No range is set, so the default bounds of -1e30 to 1e30 apply.
  return Param(PlayerTypeValueName(v)).Kind(PK_Type).Position(1 + v).LogFixed(4 + 4 * v).TypeValue(v);
}
constexpr ServerParam kType[] = {
    Param("id").Kind(PK_Type).Position(0).LogInt(0).From(0).UpTo(NUM_PLAYER_TYPES - 1).TypeId(),
    TypeValueRow(PTV_PlayerSpeedMax), TypeValueRow(PTV_StaminaIncMax), TypeValueRow(PTV_PlayerDecay),
    TypeValueRow(PTV_InertiaMoment),  TypeValueRow(PTV_DashPowerRate), TypeValueRow(PTV_PlayerSize),
    TypeValueRow(PTV_KickableMargin), TypeValueRow(PTV_KickRand),      TypeValueRow(PTV_ExtraStamina),
    TypeValueRow(PTV_EffortMax),      TypeValueRow(PTV_EffortMin),
};
// Keeps kType's length tied to the PlayerTypeValue count, so every type number has a row and
// positions stay contiguous.
static_assert(sizeof kType / sizeof kType[0] == 1 + PLAYER_TYPE_VALUES, "a player type's id and every number");

template <int N>
const ServerParam* Table(const ServerParam (&table)[N], int* count) {
  // N is deduced from the array itself, and no table may need more slots than ParamValues' value
  // and seen arrays hold.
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
  // An unlisted kind yields a count of 0 with a non-null pointer, so callers looping to count do
  // nothing.
  return kServer;
}

int ParamSlot(ParamKind kind, const char* name, size_t length) {
  int count;
  const ServerParam* table = ParamsOf(kind, &count);
  for (int k = 0; k < count; k++)
    if (strlen(table[k].name) == length && strncmp(name, table[k].name, length) == 0) return k;
  return -1;
}

bool ParamInRange(const ServerParam& p, double value) {
  // With min_open, the minimum itself is refused: player_decay's Above(0) rejects 0 but accepts 1,
  // while Above(-1e-9) lets 0 in. A NaN fails both comparisons and is refused.
  return (p.min_open ? value > p.min : value >= p.min) && value <= p.max;
}

double HeldParam(const CoachInfo& coach, const ServerParam& p, bool* integer) {
  *integer = p.to_float == nullptr;
  if (p.to_float != nullptr) return coach.*p.to_float;
  if (p.to_int != nullptr) return coach.*p.to_int;
  // Rows that go to the rules read the coach's rules copy. Physics, flag and player-type rows fall
  // through to 0.
  if (p.to_rule != nullptr) return coach.rules.*p.to_rule;
  return 0;
}
