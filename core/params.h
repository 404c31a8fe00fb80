// The server's parameters as every layer counts them: which message carries
// one, where a value came from, the slots of one message, and the player
// types with their eleven numbers.
#ifndef CORE_PARAMS_H
#define CORE_PARAMS_H

// Slots of one kind of parameters (parse/paramtable.cpp's rows of a kind).
#define PARAM_SLOTS 32
// The heterogeneous player types the server offers, and the numbers of one.
#define NUM_PLAYER_TYPES 18
#define PLAYER_TYPE_VALUES 11

// Which message carries a parameter.
enum ParamKind { PK_Server, PK_Player, PK_Type };

// Where the value a report uses came from.
enum ParamSource {
  PS_Options,   // the coach's options (defaults, file, command line)
  PS_Log,       // the server: the log's header or records, or its messages
  PS_Estimated  // worked out from the game's frames
};
const char* ParamSourceName(ParamSource source);

// A player type's numbers, in the order of protocol 7's (player_type ID
// ...) after the id, of the named form and of a version 3 log's record.
enum PlayerTypeValue {
  PTV_PlayerSpeedMax,
  PTV_StaminaIncMax,
  PTV_PlayerDecay,
  PTV_InertiaMoment,
  PTV_DashPowerRate,
  PTV_PlayerSize,
  PTV_KickableMargin,
  PTV_KickRand,
  PTV_ExtraStamina,
  PTV_EffortMax,
  PTV_EffortMin
};
// The server's name of a player type's number ("player_speed_max").
inline constexpr const char* kPlayerTypeValueNames[PLAYER_TYPE_VALUES] = {
    "player_speed_max", "stamina_inc_max", "player_decay",  "inertia_moment", "dash_power_rate", "player_size",
    "kickable_margin",  "kick_rand",       "extra_stamina", "effort_max",     "effort_min"};
constexpr const char* PlayerTypeValueName(int value) {
  return value >= 0 && value < PLAYER_TYPE_VALUES ? kPlayerTypeValueNames[value] : "";
}

#endif
