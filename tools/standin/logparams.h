// The parameters at the head of a game log, as today's server writes them
// there: the server parameters that clients get, with the stand-in's own
// values where it sets them, the log's own version and compression, and
// coach_msg_file, which only the log carries; the player parameters; the
// player types.
#ifndef TOOLS_STANDIN_LOGPARAMS_H
#define TOOLS_STANDIN_LOGPARAMS_H

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "messages.h"
#include "params.h"

namespace standin {

struct LogParams {
  ParamOverrides overrides;
  int version;      // 1..6, or kLogJson
  int compression;  // 0: none; 1..9: gzip level
};

// The text of a server parameter's value in the log (numbers as the server
// prints them, texts in quotes); buf holds it when it is made here.
inline const char* log_server_value(const char* name, const LogParams& p, char* buf, size_t size) {
  const ParamOverrides& o = p.overrides;
  if (std::strcmp(name, "ball_decay") == 0) {
    std::snprintf(buf, size, "%g", o.ball_decay);
  } else if (std::strcmp(name, "half_time") == 0) {
    std::snprintf(buf, size, "%d", o.half_cycles * kSimulatorStepMs / 1000);
  } else if (std::strcmp(name, "synch_mode") == 0) {
    std::snprintf(buf, size, "%d", o.synch ? 1 : 0);
  } else if (std::strcmp(name, "game_log_version") == 0) {
    std::snprintf(buf, size, "%d", p.version);
  } else if (std::strcmp(name, "game_log_compression") == 0) {
    std::snprintf(buf, size, "%d", p.compression);
  } else if (std::strcmp(name, "coach_msg_file") == 0) {
    return "\"\"";
  } else {
    const char* v = named_value(kServerParams, sizeof kServerParams / sizeof kServerParams[0], name);
    if (!v) v = named_value(kDerivedV7, sizeof kDerivedV7 / sizeof kDerivedV7[0], name);
    return v ? v : "0";
  }
  return buf;
}

// Calls f(name, value) for every server parameter of the log, in the
// server's order (by name).
template <typename F>
void each_log_server_param(const LogParams& p, F f) {
  char buf[32];
  for (const NamedValue& nv : kServerParams) {
    f(nv.name, log_server_value(nv.name, p, buf, sizeof buf));
    if (std::strcmp(nv.name, "coach") == 0) f("coach_msg_file", "\"\"");
  }
}

inline double log_server_number(const char* name, const LogParams& p) {
  char buf[32];
  return std::strtod(log_server_value(name, p, buf, sizeof buf), nullptr);
}

inline double log_player_number(const char* name) {
  const char* v = named_value(kPlayerParams, sizeof kPlayerParams / sizeof kPlayerParams[0], name);
  return v ? std::strtod(v, nullptr) : 0;
}

// The parameters that JSON writes as true or false.
const char* const kBoolServerParams[] = {
    "auto_mode", "back_passes", "coach", "coach_w_referee", "forbid_kick_off_offside",
    "free_kick_faults", "fullstate_l", "fullstate_r", "game_log_dated", "game_log_fixed",
    "game_logging", "golden_goal", "keepaway", "keepaway_log_dated", "keepaway_log_fixed",
    "keepaway_logging", "log_times", "old_coach_hear", "pen_allow_mult_kicks",
    "pen_coach_moves_players", "pen_random_winner", "penalty_shoot_outs", "profile",
    "proper_goal_kicks", "record_messages", "send_comms", "synch_mode", "team_actuator_noise",
    "text_log_dated", "text_log_fixed", "text_logging", "use_offside", "verbose", "wind_none",
    "wind_random"};
const char* const kBoolPlayerParams[] = {"allow_mult_default_type"};

template <size_t N>
bool named_in(const char* const (&names)[N], const char* name) {
  for (const char* n : names)
    if (std::strcmp(n, name) == 0) return true;
  return false;
}

}  // namespace standin

#endif
