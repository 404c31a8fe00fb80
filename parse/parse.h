// Server message dispatch, referee messages and global sights.
#ifndef PARSE_PARSE_H
#define PARSE_PARSE_H

class PositionInfo;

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
  ST_Ok = 10
};

SenseType Parse(char* message, PositionInfo* memory);
void Parse_Referee_Sound(char* word, PositionInfo* memory);
void Parse_Sight(char* text, PositionInfo* memory);
void Parse_SightV6(char* text, PositionInfo* memory);

#endif
