#include "session/commands.h"

const char* const PmodeStrings[PM_COUNT] = {
  "",              "before_kick_off", "time_over",     "play_on",       "kick_off_l",
  "kick_off_r",    "kick_in_l",       "kick_in_r",     "free_kick_l",   "free_kick_r",
  "corner_kick_l", "corner_kick_r",   "goal_kick_l",   "goal_kick_r",   "goal_l",
  "goal_r",        "drop_ball",       "offside_l",     "offside_r",     ""};

const char* PlayModeName(int mode) {
  if (mode < 0 || mode >= PM_COUNT) return "";
  return PmodeStrings[mode];
}
