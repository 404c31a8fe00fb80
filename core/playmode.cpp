#include "core/playmode.h"

#include <cstring>

namespace {

// A stoppage with possession unchanged, in which world states are said.
#define STOPPAGE(name) {name, name, TS_None, RS_Unchanged, false, true}
// The two modes of a kind, left then right; restart_l and restart_r say who
// restarts in each, sub and cast whether a substitution is made and a world
// state counted.
#define PAIR(kind, restart_l, restart_r, sub, cast)          \
  {kind "_l", kind, TS_Left, restart_l, sub, cast},        \
  {kind "_r", kind, TS_Right, restart_r, sub, cast}
// A dead ball restarted by the side the mode names, or by the other side
// (fouls, back passes, faults and illegal defence give the other side a
// free kick; the server takes substitutions in them as in any dead ball).
#define DEAD_OWN(kind) PAIR(kind, RS_Left, RS_Right, true, false)
#define DEAD_OTHER(kind) PAIR(kind, RS_Right, RS_Left, true, false)
#define STOPPAGE_PAIR(kind) PAIR(kind, RS_Unchanged, RS_Unchanged, false, true)

const PlayModeInfo kModes[PM_COUNT] = {
    STOPPAGE(""),
    {"before_kick_off", "before_kick_off", TS_None, RS_ByHalf, false, true},
    STOPPAGE("time_over"),
    {"play_on", "play_on", TS_None, RS_Play, false, false},
    DEAD_OWN("kick_off"),
    DEAD_OWN("kick_in"),
    DEAD_OWN("free_kick"),
    DEAD_OWN("corner_kick"),
    STOPPAGE_PAIR("goal_kick"),
    STOPPAGE_PAIR("goal"),
    {"drop_ball", "drop_ball", TS_None, RS_Both, false, true},
    DEAD_OTHER("offside"),
    PAIR("penalty_kick", RS_Left, RS_Right, false, true),
    STOPPAGE("first_half_over"),
    STOPPAGE("pause"),
    STOPPAGE("human_judge"),
    DEAD_OTHER("foul_charge"),
    DEAD_OTHER("foul_push"),
    DEAD_OTHER("foul_multiple_attack"),
    DEAD_OTHER("foul_ballout"),
    DEAD_OTHER("back_pass"),
    DEAD_OTHER("free_kick_fault"),
    DEAD_OTHER("catch_fault"),
    DEAD_OWN("indirect_free_kick"),
    // The penalty shoot-out: the server takes no substitution there.
    PAIR("penalty_setup", RS_Left, RS_Right, false, true),
    PAIR("penalty_ready", RS_Left, RS_Right, false, true),
    STOPPAGE_PAIR("penalty_taken"),
    STOPPAGE_PAIR("penalty_miss"),
    STOPPAGE_PAIR("penalty_score"),
    DEAD_OTHER("illegal_defense"),
    STOPPAGE(""),  // end marker
};
static_assert(sizeof kModes / sizeof kModes[0] == PM_COUNT, "one entry per play mode");

}  // namespace

const PlayModeInfo& PlayModeOf(int mode) {
  if (mode < 0 || mode >= PM_COUNT) return kModes[PM_No_Mode];
  return kModes[mode];
}

const char* PlayModeName(int mode) { return PlayModeOf(mode).name; }

TeamSide PlayModeSide(int mode) { return PlayModeOf(mode).side; }

int PlayModeForSide(int mode, TeamSide side) {
  TeamSide own = PlayModeSide(mode);
  if (own == TS_None || (side != TS_Left && side != TS_Right) || own == side) return mode;
  return side == TS_Right ? mode + 1 : mode - 1;
}

int PlayModeByName(const char* name, size_t length) {
  for (int mode = 1; mode < PM_No_Mode_End; mode++) {
    const char* known = kModes[mode].name;
    if (strlen(known) == length && strncmp(known, name, length) == 0) return mode;
  }
  return -1;
}
