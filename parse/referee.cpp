// Referee messages: one table of every word the referee says, with the
// play mode it sets and what else it tells.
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

const RefereeWord kWords[] = {
    {"before_kick_off", PM_Before_Kick_Off, EV_None, TS_None, false},
    {"time_over", kUnchanged, EV_None, TS_None, false},
    {"play_on", PM_Play_On, EV_None, TS_None, false},
    {"kick_off_l", PM_Kick_Off_Left, EV_KickOff, TS_Left, false},
    {"kick_off_r", PM_Kick_Off_Right, EV_KickOff, TS_Right, false},
    {"kick_in_l", PM_Kick_In_Left, EV_None, TS_None, false},
    {"kick_in_r", PM_Kick_In_Right, EV_None, TS_None, false},
    {"free_kick_l", PM_Free_Kick_Left, EV_None, TS_None, false},
    {"free_kick_r", PM_Free_Kick_Right, EV_None, TS_None, false},
    {"corner_kick_l", PM_Corner_Kick_Left, EV_None, TS_None, false},
    {"corner_kick_r", PM_Corner_Kick_Right, EV_None, TS_None, false},
    {"goal_kick_l", PM_Goal_Kick_Left, EV_None, TS_None, false},
    {"goal_kick_r", PM_Goal_Kick_Right, EV_None, TS_None, false},
    {"goal_l", PM_Goal_Left, EV_Goal, TS_Left, true},
    {"goal_r", PM_Goal_Right, EV_Goal, TS_Right, true},
    {"drop_ball", PM_Drop_Ball, EV_None, TS_None, false},
    {"offside_l", PM_Offside_Left, EV_None, TS_None, false},
    {"offside_r", PM_Offside_Right, EV_None, TS_None, false},
    {"penalty_kick_l", PM_Penalty_Kick_Left, EV_None, TS_None, false},
    {"penalty_kick_r", PM_Penalty_Kick_Right, EV_None, TS_None, false},
    {"first_half_over", PM_First_Half_Over, EV_None, TS_None, false},
    {"pause", PM_Pause, EV_None, TS_None, false},
    {"human_judge", PM_Human_Judge, EV_None, TS_None, false},
    {"foul_charge_l", PM_Foul_Charge_Left, EV_None, TS_None, false},
    {"foul_charge_r", PM_Foul_Charge_Right, EV_None, TS_None, false},
    {"foul_push_l", PM_Foul_Push_Left, EV_None, TS_None, false},
    {"foul_push_r", PM_Foul_Push_Right, EV_None, TS_None, false},
    {"foul_multiple_attack_l", PM_Foul_Multiple_Attack_Left, EV_None, TS_None, false},
    {"foul_multiple_attack_r", PM_Foul_Multiple_Attack_Right, EV_None, TS_None, false},
    {"foul_ballout_l", PM_Foul_Ballout_Left, EV_None, TS_None, false},
    {"foul_ballout_r", PM_Foul_Ballout_Right, EV_None, TS_None, false},
    {"back_pass_l", PM_Back_Pass_Left, EV_None, TS_None, false},
    {"back_pass_r", PM_Back_Pass_Right, EV_None, TS_None, false},
    // The free kick of the other side follows a few cycles later.
    {"free_kick_fault_l", kUnchanged, EV_None, TS_None, false},
    {"free_kick_fault_r", kUnchanged, EV_None, TS_None, false},
    {"catch_fault_l", PM_Catch_Fault_Left, EV_None, TS_None, false},
    {"catch_fault_r", PM_Catch_Fault_Right, EV_None, TS_None, false},
    {"indirect_free_kick_l", PM_Indirect_Free_Kick_Left, EV_None, TS_None, false},
    {"indirect_free_kick_r", PM_Indirect_Free_Kick_Right, EV_None, TS_None, false},
    {"penalty_setup_l", PM_Penalty_Setup_Left, EV_None, TS_None, false},
    {"penalty_setup_r", PM_Penalty_Setup_Right, EV_None, TS_None, false},
    {"penalty_ready_l", PM_Penalty_Ready_Left, EV_None, TS_None, false},
    {"penalty_ready_r", PM_Penalty_Ready_Right, EV_None, TS_None, false},
    {"penalty_taken_l", PM_Penalty_Taken_Left, EV_None, TS_None, false},
    {"penalty_taken_r", PM_Penalty_Taken_Right, EV_None, TS_None, false},
    {"penalty_miss_l", PM_Penalty_Miss_Left, EV_None, TS_None, false},
    {"penalty_miss_r", PM_Penalty_Miss_Right, EV_None, TS_None, false},
    {"penalty_score_l", PM_Penalty_Score_Left, EV_None, TS_None, false},
    {"penalty_score_r", PM_Penalty_Score_Right, EV_None, TS_None, false},
    {"illegal_defense_l", PM_Illegal_Defense_Left, EV_None, TS_None, false},
    {"illegal_defense_r", PM_Illegal_Defense_Right, EV_None, TS_None, false},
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

// The table entry of the word [word, word + length) and the number after a
// numbered word (0 when it has none); null for an unknown word.
const RefereeWord* FindWord(const char* word, size_t length, int* number) {
  *number = 0;
  for (const RefereeWord& w : kWords) {
    size_t n = strlen(w.word);
    if (length < n || strncmp(word, w.word, n) != 0) continue;
    if (length == n) return &w;
    if (!w.numbered || word[n] != '_' || length == n + 1) continue;
    int value = 0;
    size_t i = n + 1;
    for (; i < length && IsDigit(word[i]) && value < 100000; i++) value = value * 10 + (word[i] - '0');
    if (i == length) {
      *number = value;
      return &w;
    }
  }
  return nullptr;
}

}  // namespace

void Parse_Referee_Sound(char* word, PositionInfo* memory) {
  CoachInfo* coach = static_cast<CoachInfo*>(memory);
  size_t length = strcspn(word, ") \t\r\n");
  int number;
  const RefereeWord* w = FindWord(word, length, &number);
  if (w == nullptr) {
    char text[64];
    CopyText(text, length + 1 < sizeof text ? length + 1 : sizeof text, word);
    my_error("Referee msg ???? %s", text);
    return;
  }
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
    memory->play_mode = (PlayMode)w->mode;
    coach->mode_known = TRUE;
  }
}
