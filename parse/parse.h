// Server message dispatch, referee messages, parameters, answers to the
// coach's commands and global sights.
#ifndef PARSE_PARSE_H
#define PARSE_PARSE_H

#include <cstddef>

#include "parse/paramtable.h"

class CoachInfo;

enum SenseType {
  ST_None = 0,
  ST_Sight = 1,
  ST_PlayerSound = 2,
  ST_RefereeSound = 3,
  ST_Training = 4,
  ST_CoachSound = 5,
  ST_ServerParam = 6,
  ST_PlayerParam = 7,
  ST_PlayerType = 8,
  ST_Error = 9,
  ST_Ok = 10,
  ST_Warning = 11,  // the server refused a command with a warning
  ST_Think = 12,    // synch mode: the server waits for (done)
  ST_Last = ST_Think
};

// Each takes the coach's state that the message fills.
SenseType Parse(char* message, CoachInfo* coach);
void Parse_Referee_Sound(char* word, CoachInfo* coach);
void Parse_Sight(char* text, CoachInfo* coach);
void Parse_SightV6(char* text, CoachInfo* coach);

// (server_param ...), (player_param ...) and (player_type ...) in the
// named form (protocol 8 and later, text game logs) and the positional one
// (protocol 7).
void Parse_Server_Param(char* message, CoachInfo* coach);
void Parse_Player_Param(char* message, CoachInfo* coach);
void Parse_Player_Type(char* message, CoachInfo* coach);

// The same parameters given one by one, by name, as the binary and JSON
// game logs give them.
struct ParamValues {
  ParamKind kind;
  bool half_time_in_cycles;  // set for the positional form; seconds otherwise
  ParamSource source;        // PS_Log unless the values were estimated
  double value[PARAM_SLOTS];
  bool seen[PARAM_SLOTS];
};
void BeginParams(ParamValues* values, ParamKind kind);
// Reads one message of the named or positional form into values; *whole
// is FALSE when it was cut short. FALSE when the values are not to be
// taken: a player type cut short or without its id and eleven numbers
// (parameters keep what they hold).
bool ReadParamMessage(char* message, ParamKind kind, ParamValues* values, bool* whole);
// The one line for a message that was cut short or not taken.
void ReportParamsCut(ParamKind kind);
// A player type has its id and all eleven numbers; parameters always are.
bool ParamsWhole(const ParamValues& values);
// Keeps the value if the coach takes the parameter of that name.
void TakeParam(ParamValues* values, const char* name, size_t length, double value);
// Puts the values into the memory object; for a player type, FALSE when
// the id or one of the eleven numbers is missing.
bool ApplyParams(const ParamValues& values, CoachInfo* coach);

// The server's answers to the coach's commands: (ok ...), (warning ...)
// and (error ...); FALSE, with nothing done, for a message that is no whole
// answer. And its notices (change_player_type U [T]).
bool Parse_Answer(char* message, CoachInfo* coach);
void Parse_Change_Notice(char* message, CoachInfo* coach);

// Reports the message with the format, without the line end that the
// session appended to it (cut to fit one line).
void ReportMessage(const char* format, const char* message);

#endif
