// Recognises each server message by a few characters at fixed offsets and
// hands it to the part that incorporates it.
#include "parse/parse.h"

#include <cstdio>
#include <cstring>

#include "codec/communic.h"
#include "coach/MemCoach.h"

// The character at offset i, or the terminating zero when the text ends
// before it; a short message is never read past its end.
static char CharAt(const char* text, size_t i) {
  for (size_t k = 0; k < i; k++)
    if (text[k] == '\0') return '\0';
  return text[i];
}

void ReportMessage(const char* format, const char* message) {
  char text[100];
  size_t n = strcspn(message, "\n");
  CopyText(text, n + 1 < sizeof text ? n + 1 : sizeof text, message);
  my_error(format, text);
}

// A message heard from the referee, a player or an online coach; the cursor
// starts at the beginning of the message.
static SenseType ParseHeard(char* message, CoachInfo* coach) {
  char* cursor = message;
  get_int(&cursor);  // the time
  if (*cursor == '\0') return ST_None;
  char* sender = cursor + 1;
  if (*sender == 'r') {
    // Past the separator, the word referee and the next separator.
    cursor += strnlen(cursor, 9);
    if (strncmp(cursor, "training", 8) == 0) return ST_Training;
    Parse_Referee_Sound(cursor, coach);
    return ST_RefereeSound;
  }
  if (strncmp(sender, "online_coach_", 13) == 0) return ST_CoachSound;
  HeardStatus status;
  if (parse_received_message2002(cursor, coach->team_name, coach->stamina_max, &status)) coach->StatusHeard(status);
  return ST_PlayerSound;
}

// A global sight of the given time is about to begin a cycle. A coach that
// joins a game under way learns the play mode only from the next referee
// message: until then its cycles have no mode. Before the first kick-off
// the time is 0.
static void NoteSightTime(CoachInfo* coach, int time) {
  if (!coach->mode_known && coach->cycles_begun == 0) {
    if (time == 0) {
      coach->mode_known = TRUE;
    } else {
      coach->play_mode = PM_No_Mode;
    }
  }
  if (time > 0) coach->NoteKickOff();
}

SenseType Parse(char* message, CoachInfo* coach) {
  if (coach->save_log && coach->coach_log.is_open()) {
    coach->coach_log << message << '\n' << std::flush << '\n' << std::flush;
  }
  char* cursor = message;
  switch (CharAt(message, 1)) {
    case 'c': {
      char c = CharAt(message, 2);
      if (c == 'h') Parse_Change_Notice(message, coach);
      return c == 'l' || c == 'h' ? ST_Ok : ST_None;
    }
    case 'e':
      if (Parse_Answer(message, coach)) return ST_Error;
      break;
    case 'w':
      if (Parse_Answer(message, coach)) return ST_Warning;
      break;
    case 'h':
      return ParseHeard(message, coach);
    case 'o':
      if (CharAt(message, 4) == 'l') {
        coach->BeginNewCycle(0);
        Parse_Sight(message + strnlen(message, 9), coach);
        return ST_Sight;
      }
      if (Parse_Answer(message, coach)) return ST_Ok;
      break;
    case 'p': {
      char c = CharAt(message, 8);
      if (c == 'p') {
        Parse_Player_Param(message, coach);
        return ST_PlayerParam;
      }
      if (c != 't') return ST_None;
      fprintf(stderr, "Type: %s\n", message);
      Parse_Player_Type(message, coach);
      return ST_PlayerType;
    }
    case 's': {
      char c = CharAt(message, 3);
      if (c == 'r') {
        Parse_Server_Param(message, coach);
        return ST_ServerParam;
      }
      if (c != 'e') return ST_None;
      int time = get_int(&cursor);
      NoteSightTime(coach, time);
      coach->BeginNewCycle(time);
      Parse_Sight(cursor, coach);
      return ST_Sight;
    }
    case 't':
      if (strncmp(message, "(think)", 7) == 0) return ST_Think;
      break;
    default:
      break;
  }
  ReportMessage("Sent an illegal message \"%s\"", message);
  return ST_None;
}
