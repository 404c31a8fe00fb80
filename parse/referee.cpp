// Referee messages: the play modes' names, and the table of the words that
// name no mode, with the play mode each sets and what else it tells.
#include <cstring>

#include "coach/MemCoach.h"
#include "parse/parse.h"

namespace {

// The play mode stays as it is.
const int kUnchanged = -1;

enum RefereeEvent { EV_None, EV_Goal, EV_Catch, EV_Yellow, EV_Red, EV_KickOff };

struct RefereeWord {
  const char* word;
  int mode;
  RefereeEvent event;
  TeamSide side;  // of the event
  // The word is followed by "_N", N a uniform number or a score (a bare
  // word without it is taken as well).
  bool numbered;
};

// What the referee's word of a play mode tells beyond setting the mode.
RefereeWord WordOfMode(int mode) {
  const PlayModeInfo& m = PlayModeOf(mode);
  RefereeWord w = {m.name, mode, EV_None, TS_None, false};
  switch (mode) {
    case PM_Goal_Left:
    case PM_Goal_Right:
      w = {m.name, mode, EV_Goal, m.side, true};
      break;
    case PM_Kick_Off_Left:
    case PM_Kick_Off_Right:
      w = {m.name, mode, EV_KickOff, m.side, false};
      break;
    // time_up sets the mode; the free kick of the other side follows a
    // fault a few cycles later.
    case PM_Time_Over:
    case PM_Free_Kick_Fault_Left:
    case PM_Free_Kick_Fault_Right:
      w.mode = kUnchanged;
      break;
    default:
      break;
  }
  return w;
}

// The words that name no play mode.
const RefereeWord kWords[] = {
    // A goalkeeper's catch is a free kick for his side.
    {"goalie_catch_ball_l", PM_Free_Kick_Left, EV_Catch, TS_Left, false},
    {"goalie_catch_ball_r", PM_Free_Kick_Right, EV_Catch, TS_Right, false},
    {"half_time", PM_Before_Kick_Off, EV_None, TS_None, false},
    {"time_up", PM_Time_Over, EV_None, TS_None, false},
    {"time_up_without_a_team", PM_Time_Over, EV_None, TS_None, false},
    {"time_extended", PM_Before_Kick_Off, EV_None, TS_None, false},
    {"foul_l", kUnchanged, EV_None, TS_None, false},
    {"foul_r", kUnchanged, EV_None, TS_None, false},
    {"yellow_card_l", kUnchanged, EV_Yellow, TS_Left, true},
    {"yellow_card_r", kUnchanged, EV_Yellow, TS_Right, true},
    {"red_card_l", kUnchanged, EV_Red, TS_Left, true},
    {"red_card_r", kUnchanged, EV_Red, TS_Right, true},
    {"penalty_onfield_l", kUnchanged, EV_None, TS_None, false},
    {"penalty_onfield_r", kUnchanged, EV_None, TS_None, false},
    {"penalty_foul_l", kUnchanged, EV_None, TS_None, false},
    {"penalty_foul_r", kUnchanged, EV_None, TS_None, false},
    {"penalty_winner_l", kUnchanged, EV_None, TS_None, false},
    {"penalty_winner_r", kUnchanged, EV_None, TS_None, false},
    {"penalty_draw", kUnchanged, EV_None, TS_None, false},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether [word, word + length) is w's word, or w's numbered word with the
// number after it (into *number).
bool Matches(const RefereeWord& w, const char* word, size_t length, int* number) {
  size_t n = strlen(w.word);
  if (n == 0 || length < n || strncmp(word, w.word, n) != 0) return false;
  if (length == n) return true;
  if (!w.numbered || word[n] != '_' || length == n + 1) return false;
  int value = 0;
  size_t i = n + 1;
  for (; i < length && IsDigit(word[i]) && value < 100000; i++) value = value * 10 + (word[i] - '0');
  if (i != length) return false;
  *number = value;
  return true;
}

// The word [word, word + length) as the table tells it, and the number
// after a numbered word (0 when it has none); FALSE for an unknown word.
bool FindWord(const char* word, size_t length, RefereeWord* out, int* number) {
  *number = 0;
  for (int mode = 1; mode < PM_No_Mode_End; mode++) {
    RefereeWord w = WordOfMode(mode);
    if (Matches(w, word, length, number)) {
      *out = w;
      return true;
    }
  }
  for (const RefereeWord& w : kWords) {
    if (Matches(w, word, length, number)) {
      *out = w;
      return true;
    }
  }
  return false;
}

}  // namespace

void Parse_Referee_Sound(char* word, CoachInfo* coach) {
  size_t length = strcspn(word, ") \t\r\n");
  int number;
  RefereeWord found;
  if (!FindWord(word, length, &found, &number)) {
    char text[64];
    CopyText(text, length + 1 < sizeof text ? length + 1 : sizeof text, word);
    my_error("Referee msg ???? %s", text);
    return;
  }
  const RefereeWord* w = &found;
  switch (w->event) {
    case EV_None:
      break;
    case EV_Goal:
      if (coach->my_side == w->side) {
        coach->my_goals++;
      } else {
        coach->their_goals++;
      }
      // goal_l_N: N is the scoring team's score.
      coach->NoteScore(w->side, number > 0 ? number : coach->analysis.score[w->side] + 1);
      break;
    case EV_Catch:
      coach->goalie_caught = TRUE;
      break;
    case EV_Yellow:
    case EV_Red:
      coach->RecordCard(w->side, number, w->event == EV_Red);
      break;
    case EV_KickOff:
      coach->NoteKickOff();
      break;
  }
  if (w->mode != kUnchanged) {
    coach->play_mode = (PlayMode)w->mode;
    coach->mode_known = TRUE;
  }
}
