// The server's play modes: one table with each mode's name, the side it
// names, who restarts and what the coach does in it.
#ifndef CORE_PLAYMODE_H
#define CORE_PLAYMODE_H

#include <cstddef>

#include "core/core.h"

// The server's play modes, numbered as the server numbers them (and as its
// game logs store them). A 32-bit value; PM_No_Mode_End marks the end.
typedef enum _PlayMode : int {
  PM_No_Mode = 0,
  PM_Before_Kick_Off = 1,
  PM_Time_Over = 2,
  PM_Play_On = 3,
  PM_Kick_Off_Left = 4,
  PM_Kick_Off_Right = 5,
  PM_Kick_In_Left = 6,
  PM_Kick_In_Right = 7,
  PM_Free_Kick_Left = 8,
  PM_Free_Kick_Right = 9,
  PM_Corner_Kick_Left = 10,
  PM_Corner_Kick_Right = 11,
  PM_Goal_Kick_Left = 12,
  PM_Goal_Kick_Right = 13,
  PM_Goal_Left = 14,
  PM_Goal_Right = 15,
  PM_Drop_Ball = 16,
  PM_Offside_Left = 17,
  PM_Offside_Right = 18,
  PM_Penalty_Kick_Left = 19,
  PM_Penalty_Kick_Right = 20,
  PM_First_Half_Over = 21,
  PM_Pause = 22,
  PM_Human_Judge = 23,
  PM_Foul_Charge_Left = 24,
  PM_Foul_Charge_Right = 25,
  PM_Foul_Push_Left = 26,
  PM_Foul_Push_Right = 27,
  PM_Foul_Multiple_Attack_Left = 28,
  PM_Foul_Multiple_Attack_Right = 29,
  PM_Foul_Ballout_Left = 30,
  PM_Foul_Ballout_Right = 31,
  PM_Back_Pass_Left = 32,
  PM_Back_Pass_Right = 33,
  PM_Free_Kick_Fault_Left = 34,
  PM_Free_Kick_Fault_Right = 35,
  PM_Catch_Fault_Left = 36,
  PM_Catch_Fault_Right = 37,
  PM_Indirect_Free_Kick_Left = 38,
  PM_Indirect_Free_Kick_Right = 39,
  PM_Penalty_Setup_Left = 40,
  PM_Penalty_Setup_Right = 41,
  PM_Penalty_Ready_Left = 42,
  PM_Penalty_Ready_Right = 43,
  PM_Penalty_Taken_Left = 44,
  PM_Penalty_Taken_Right = 45,
  PM_Penalty_Miss_Left = 46,
  PM_Penalty_Miss_Right = 47,
  PM_Penalty_Score_Left = 48,
  PM_Penalty_Score_Right = 49,
  PM_Illegal_Defense_Left = 50,
  PM_Illegal_Defense_Right = 51,
  PM_No_Mode_End = 52
} PlayMode;

#define PM_COUNT (PM_No_Mode_End + 1)

// Who has the ball when a play mode begins.
enum Restart {
  RS_Unchanged,  // possession stays as it was
  RS_Left,
  RS_Right,
  RS_Both,       // a drop ball: nobody
  RS_ByHalf,     // before a kick-off: the side that kicks off in this half
  RS_Play        // the ball is in play: possession follows the kicks
};

// A play mode as a kind and a side. The modes of a side come in pairs,
// left then right (m and m + 1).
struct PlayModeInfo {
  const char* name;  // as the server says it, "kick_off_l"
  const char* kind;  // the name without its side, "kick_off"
  TeamSide side;     // the side the mode names; TS_None for a mode of no side
  Restart restart;
  // A dead ball at which a substitution may be made (and the tactic told);
  // it also starts the count of sights towards the next world state.
  bool substitution;
  // A sight in this mode counts towards a world-state broadcast.
  bool broadcast;

  // The team that takes the restart, TS_None when neither or both.
  TeamSide RestartSide() const { return restart == RS_Left ? TS_Left : restart == RS_Right ? TS_Right : TS_None; }
  // A dead ball that the team on that side restarts.
  bool IsSetPlayOf(TeamSide team) const { return substitution && RestartSide() == team; }
};

// The table entry of a mode; a value outside the table is a stoppage with
// possession unchanged and no name, like mode 0.
const PlayModeInfo& PlayModeOf(int mode);
// The name of a play mode; the empty text for any value outside the table.
const char* PlayModeName(int mode);
// The side a mode names (side()); TS_None for a mode of no side.
TeamSide PlayModeSide(int mode);
// The mode of the same kind for the given side (kick_off_l for kick_off_r
// and TS_Left); a mode of no side is its own.
int PlayModeForSide(int mode, TeamSide side);
// The mode of the name [name, name + length), or -1 for no mode's name.
int PlayModeByName(const char* name, size_t length);

#endif
