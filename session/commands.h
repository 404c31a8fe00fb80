// Play modes and the commands that the coach can send to the server.
#ifndef SESSION_COMMANDS_H
#define SESSION_COMMANDS_H

#include "geometry/geometry.h"
#include "utils/utils.h"

// The server's play modes, in the order of PmodeStrings. A 32-bit value:
// a game log of today's server may carry modes beyond 19, which are kept
// as they are and name no mode.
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
  PM_No_Mode_End = 19
} PlayMode;

#define PM_COUNT 20
extern const char* const PmodeStrings[PM_COUNT];
// The name of a play mode; the empty text for any value outside 0..19.
const char* PlayModeName(int mode);

// Each command sends one datagram and returns 0 when it was sent whole,
// -1 otherwise (also for a text that does not fit a datagram).
int Look();
int Eye(Bool on);
int Ear(Bool on);
int CheckBall();
int MoveBall(Vector pos);
int MovePlayer(TeamSide side, int number, Vector pos, float angle = 400.0f);
int Say(const char* text);
int SayCLang(const char* text);
int ChangePlayerType(int number, int type);
int ChangeMode(PlayMode mode);

#endif
