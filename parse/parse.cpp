// Recognises each server message by a few characters at fixed offsets and
// hands it to the part that incorporates it; reads referee messages and
// player types.
#include "parse/parse.h"

#include <cstdio>
#include <cstring>

#include "codec/communic.h"
#include "coach/MemCoach.h"

// The character at offset i, or the terminating zero when the text ends
// before it; a short message is never read past its end.
static char CharAt(const char* text, size_t i) { return strnlen(text, i + 1) > i ? text[i] : '\0'; }

// Sets the play mode from the side letter at offset i: 'l' gives left,
// 'r' gives right; anything else is reported with the given text.
static void SetSidedMode(PositionInfo* memory, const char* word, size_t i, PlayMode left, PlayMode right,
                         const char* report) {
  char side = CharAt(word, i);
  if (side == 'l') {
    memory->play_mode = left;
  } else if (side == 'r') {
    memory->play_mode = right;
  } else {
    my_error(report);
  }
}

static void CountGoal(CoachInfo* coach, TeamSide scorer) {
  if (coach->my_side == scorer) {
    coach->my_goals++;
  } else {
    coach->their_goals++;
  }
}

void Parse_Referee_Sound(char* word, PositionInfo* memory) {
  CoachInfo* coach = static_cast<CoachInfo*>(memory);
  switch (word[0]) {
    case 'b':
    case 'h':
      memory->play_mode = PM_Before_Kick_Off;
      break;
    case 'c':
      SetSidedMode(memory, word, 12, PM_Corner_Kick_Left, PM_Corner_Kick_Right, "corner_kick_?");
      break;
    case 'd':
      memory->play_mode = PM_Drop_Ball;
      break;
    case 'f':
      switch (CharAt(word, 5)) {
        case 'k':
          // free_kick_fault_l and the like leave the mode as it is.
          if (CharAt(word, 10) != 'f') {
            SetSidedMode(memory, word, 10, PM_Free_Kick_Left, PM_Free_Kick_Right, "free_kick_?");
          }
          break;
        case 'l':
        case 'r':
          break;
        default:
          my_error("referee f..?");
      }
      break;
    case 'g':
      switch (CharAt(word, 5)) {
        case 'k':
          SetSidedMode(memory, word, 10, PM_Goal_Kick_Left, PM_Goal_Kick_Right, "goal_kick_?");
          break;
        case 'e':
          // A goalie's catch becomes a free kick for its side.
          coach->goalie_caught = TRUE;
          SetSidedMode(memory, word, 18, PM_Free_Kick_Left, PM_Free_Kick_Right, "goalie_catch_ball_?");
          break;
        case 'l':
          memory->play_mode = PM_Goal_Left;
          CountGoal(coach, TS_Left);
          break;
        case 'r':
          memory->play_mode = PM_Goal_Right;
          CountGoal(coach, TS_Right);
          break;
        default:
          my_error("referee g..?");
      }
      break;
    case 'k':
      switch (CharAt(word, 5)) {
        case 'i':
          SetSidedMode(memory, word, 8, PM_Kick_In_Left, PM_Kick_In_Right, "kick_in_?");
          break;
        case 'o':
          SetSidedMode(memory, word, 9, PM_Kick_Off_Left, PM_Kick_Off_Right, "kick_off_?");
          break;
        default:
          my_error("referee k..?");
      }
      break;
    case 'o':
      SetSidedMode(memory, word, 8, PM_Offside_Left, PM_Offside_Right, "offside_?");
      break;
    case 'p':
      memory->play_mode = PM_Play_On;
      break;
    case 't':
      switch (CharAt(word, 5)) {
        case 'u':
          memory->play_mode = PM_Time_Over;
          break;
        case 'o':
          break;
        case 'e':
          memory->play_mode = PM_Before_Kick_Off;
          break;
        default:
          my_error("referee t..?");
      }
      break;
    default:
      my_error("Referee msg ????");
  }
}

// Reads a heterogeneous player type: its id and eleven numbers.
static void ParsePlayerType(char* message, CoachInfo* coach) {
  fprintf(stderr, "Type: %s\n", message);
  char* cursor = message;
  int id = get_int(&cursor);
  float values[PLAYER_TYPE_VALUES];
  for (float& value : values) value = get_float(&cursor);
  // The scanners stop on the terminating zero: a message that ends before
  // its last number, or right after it, was cut short.
  if (*cursor == '\0') {
    my_error("Player type message cut short");
    return;
  }
  if (id < 0 || id >= NUM_PLAYER_TYPES) return;
  for (int k = 0; k < PLAYER_TYPE_VALUES; k++) coach->player_types[id][k] = values[k];
  coach->num_player_types++;
}

// A message heard from the referee, a player or an online coach; the cursor
// starts at the beginning of the message.
static SenseType ParseHeard(char* message, PositionInfo* memory) {
  char* cursor = message;
  get_int(&cursor);  // the time
  if (*cursor == '\0') return ST_None;
  char* sender = cursor + 1;
  if (*sender == 'r') {
    // Past the separator, the word referee and the next separator.
    cursor += strnlen(cursor, 9);
    if (strncmp(cursor, "training", 8) == 0) return ST_Training;
    Parse_Referee_Sound(cursor, memory);
    return ST_RefereeSound;
  }
  if (strncmp(sender, "online_coach_", 13) == 0) return ST_CoachSound;
  parse_received_message2002(cursor);
  return ST_PlayerSound;
}

// The memory object handed to Parse is always the whole memory object, so
// the coach's state is reached through it.
SenseType Parse(char* message, PositionInfo* memory) {
  if (memory->save_log && memory->coach_log.is_open()) {
    memory->coach_log << message << '\n' << std::flush << '\n' << std::flush;
  }
  CoachInfo* coach = static_cast<CoachInfo*>(memory);
  char* cursor = message;
  switch (CharAt(message, 1)) {
    case 'c': {
      char c = CharAt(message, 2);
      return c == 'l' || c == 'h' ? ST_Ok : ST_None;
    }
    case 'e':
      my_error("Error message: %s", message);
      return ST_Error;
    case 'h':
      return ParseHeard(message, memory);
    case 'o':
      if (CharAt(message, 4) != 'l') return ST_Ok;
      memory->BeginNewCycle(0);
      Parse_Sight(message + strnlen(message, 9), memory);
      return ST_Sight;
    case 'p': {
      char c = CharAt(message, 8);
      if (c == 'p') return ST_PlayerParam;
      if (c != 't') return ST_None;
      ParsePlayerType(message, coach);
      return ST_PlayerType;
    }
    case 's': {
      char c = CharAt(message, 3);
      if (c == 'r') return ST_ServerParam;
      if (c != 'e') return ST_None;
      memory->BeginNewCycle(get_int(&cursor));
      Parse_Sight(cursor, memory);
      return ST_Sight;
    }
    default:
      my_error("Sent an illegal message \"%s\"", message);
      return ST_None;
  }
}
