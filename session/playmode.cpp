#include "session/playmode.h"

#include <cstring>

const char* const PmodeStrings[PM_COUNT] = {
    "",                     "before_kick_off",      "time_over",          "play_on",
    "kick_off_l",           "kick_off_r",           "kick_in_l",          "kick_in_r",
    "free_kick_l",          "free_kick_r",          "corner_kick_l",      "corner_kick_r",
    "goal_kick_l",          "goal_kick_r",          "goal_l",             "goal_r",
    "drop_ball",            "offside_l",            "offside_r",          "penalty_kick_l",
    "penalty_kick_r",       "first_half_over",      "pause",              "human_judge",
    "foul_charge_l",        "foul_charge_r",        "foul_push_l",        "foul_push_r",
    "foul_multiple_attack_l", "foul_multiple_attack_r", "foul_ballout_l", "foul_ballout_r",
    "back_pass_l",          "back_pass_r",          "free_kick_fault_l",  "free_kick_fault_r",
    "catch_fault_l",        "catch_fault_r",        "indirect_free_kick_l", "indirect_free_kick_r",
    "penalty_setup_l",      "penalty_setup_r",      "penalty_ready_l",    "penalty_ready_r",
    "penalty_taken_l",      "penalty_taken_r",      "penalty_miss_l",     "penalty_miss_r",
    "penalty_score_l",      "penalty_score_r",      "illegal_defense_l",  "illegal_defense_r",
    ""};

const char* PlayModeName(int mode) {
  if (mode < 0 || mode >= PM_COUNT) return "";
  return PmodeStrings[mode];
}

int PlayModeByName(const char* name, size_t length) {
  for (int mode = 1; mode < PM_No_Mode_End; mode++) {
    const char* known = PmodeStrings[mode];
    if (strlen(known) == length && strncmp(known, name, length) == 0) return mode;
  }
  return -1;
}

namespace {

const PlayModeInfo kStoppage = {false, true, RS_Unchanged};
// A dead ball of the given side's restart.
const PlayModeInfo kDeadLeft = {true, false, RS_Left};
const PlayModeInfo kDeadRight = {true, false, RS_Right};

// Fouls, back passes, faults and illegal defence of one side give the
// other side a (possibly indirect) free kick; the server takes
// substitutions in them as in any dead ball.
const PlayModeInfo kModes[PM_COUNT] = {
    kStoppage,                                     // 0 no mode
    {false, true, RS_ByHalf},                      // before_kick_off
    kStoppage,                                     // time_over
    {false, false, RS_Play},                       // play_on
    kDeadLeft, kDeadRight,                         // kick_off
    kDeadLeft, kDeadRight,                         // kick_in
    kDeadLeft, kDeadRight,                         // free_kick
    kDeadLeft, kDeadRight,                         // corner_kick
    kStoppage, kStoppage,                          // goal_kick
    kStoppage, kStoppage,                          // goal
    {false, true, RS_Both},                        // drop_ball
    kDeadRight, kDeadLeft,                         // offside: the other side restarts
    {false, true, RS_Left}, {false, true, RS_Right},  // penalty_kick
    kStoppage, kStoppage, kStoppage,               // first_half_over, pause, human_judge
    kDeadRight, kDeadLeft,                         // foul_charge
    kDeadRight, kDeadLeft,                         // foul_push
    kDeadRight, kDeadLeft,                         // foul_multiple_attack
    kDeadRight, kDeadLeft,                         // foul_ballout
    kDeadRight, kDeadLeft,                         // back_pass
    kDeadRight, kDeadLeft,                         // free_kick_fault
    kDeadRight, kDeadLeft,                         // catch_fault
    kDeadLeft, kDeadRight,                         // indirect_free_kick
    // The penalty shoot-out: the server takes no substitution there.
    {false, true, RS_Left}, {false, true, RS_Right},  // penalty_setup
    {false, true, RS_Left}, {false, true, RS_Right},  // penalty_ready
    kStoppage, kStoppage,                          // penalty_taken
    kStoppage, kStoppage,                          // penalty_miss
    kStoppage, kStoppage,                          // penalty_score
    kDeadRight, kDeadLeft,                         // illegal_defense
    kStoppage,                                     // end marker
};

}  // namespace

const PlayModeInfo& PlayModeOf(int mode) {
  if (mode < 0 || mode >= PM_COUNT) return kStoppage;
  return kModes[mode];
}
