// Heterogeneous player types: ranking, assignment and substitutions. The
// coach's records of its players' types follow what the server confirms
// or announces, never what the coach merely asked for.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "coach/MemCoach.h"

// Uniform number -> rank in type_order; the goalkeeper keeps the default.
static const int RANK_OF_PLAYER[PLAYER_ARRAY] = {0, 0, 7, 4, 5, 6, 8, 9, 10, 1, 2, 3};
static const int FIRST_SPARE_RANK = 11;
static const int FIRST_NUMBER = 1;
static const int LAST_NUMBER = PLAYER_ARRAY - 1;

static bool valid_number(int n) { return n >= FIRST_NUMBER && n <= LAST_NUMBER; }
static bool valid_type(int t) { return t >= 0 && t < NUM_PLAYER_TYPES; }

// Weighs the stamina balance at top speed against ball control.
static float type_score(const float* p, int id) {
  float need = (1 - p[PTV_PlayerDecay]) * p[PTV_PlayerSpeedMax] / (p[PTV_DashPowerRate] * p[PTV_EffortMax]);
  float balance = p[PTV_StaminaIncMax] - need;
  float control = 100 * p[PTV_KickableMargin];
  float score = (float)(balance * 0.5 + (double)control);
  fprintf(stderr, "Type %d : %7.1f   %7.1f %7.0f %7.0f \n", id, need, balance, control, score);
  return score;
}

// Whether the team may still give the type to the player: before the
// first kick-off a type is taken while another own player has it, is
// asked for it or is planned to get it; after it, every use counts and a
// type once used stays used (pt_max uses in all).
static bool type_free(const CoachInfo* c, int type, int player) {
  int taken = c->type_word.type_used[type];
  for (int n = FIRST_NUMBER; n <= LAST_NUMBER; n++) {
    if (n == player) continue;
    bool other = c->type_word.pending_type[n] == type ||
                 (!c->kicked_off && (c->type_word.player_type[n] == type || c->assigned_type[n] == type));
    if (other) taken++;
  }
  return taken < c->rules.pt_max;
}

int CoachInfo::RankOfType(int type) const {
  for (int rank = 0; rank < NUM_PLAYER_TYPES; rank++)
    if (type_order[rank] == type) return rank;
  return -1;
}

int CoachInfo::FreeTypeByRank(int first_rank) {
  for (int rank = first_rank; rank < NUM_PLAYER_TYPES; rank++) {
    int t = type_order[rank];
    if (type_free(this, t, 0)) return t;
  }
  return -1;
}

// The plan before the first kick-off: the best free types by the position
// table; a player for whom no type is left keeps his own.
static void plan_types(CoachInfo* c) {
  int free_types[NUM_PLAYER_TYPES];
  int nfree = 0;
  for (int rank = 1; rank < NUM_PLAYER_TYPES; rank++) {
    int t = c->type_order[rank];
    if (c->type_word.type_used[t] >= c->rules.pt_max) continue;
    bool held = false;
    for (int n = FIRST_NUMBER; n <= LAST_NUMBER; n++) held = held || c->type_word.player_type[n] == t;
    if (!held) free_types[nfree++] = t;
  }
  for (int n = 0; n < PLAYER_ARRAY; n++) {
    int k = RANK_OF_PLAYER[n];
    c->assigned_type[n] = k >= 1 && k <= nfree ? free_types[k - 1] : c->type_word.player_type[n];
  }
  c->next_sub_type = FIRST_SPARE_RANK;
}

void CoachInfo::AssignPlayerTypes() {
  // Negated scores: the ascending exchange sort then ranks by falling score,
  // exchanging exactly where a later score is strictly greater.
  float negated_scores[NUM_PLAYER_TYPES];
  for (int t = 0; t < NUM_PLAYER_TYPES; t++) {
    negated_scores[t] = -type_score(player_types[t], t);
    type_order[t] = t;
  }
  // The default type 0 keeps rank 0.
  BubbleSort(NUM_PLAYER_TYPES - 1, type_order + 1, negated_scores + 1);
  types_assigned = TRUE;
  // After the first kick-off the server has given every player a type;
  // the ranking then serves the substitutions only.
  if (kicked_off) return;
  plan_types(this);
  RequestPlannedTypes();
}

void CoachInfo::RequestPlannedTypes() {
  if (kicked_off || !mode_known || !types_assigned || GetPlayMode() == PM_Play_On) return;
  for (int n = FIRST_NUMBER; n <= LAST_NUMBER; n++) {
    int t = assigned_type[n];
    if (t == 0 || t == type_word.player_type[n] || type_word.pending_type[n] >= 0) continue;
    // A player not in this sight has not connected: the server would
    // answer no_such_player. He is asked at the first sight that shows him.
    if (GetPlayer(my_side, n) == nullptr) continue;
    if (ChangePlayerType(this, n, t) == 0) {
      type_word.pending_type[n] = t;
      type_word.pending_sub[n] = FALSE;
      TellDecision("type %d to player %d (rank %d)", t, n, RankOfType(t));
    }
  }
}

void CoachInfo::SayTypeNotices() {
  for (int n = FIRST_NUMBER; n <= LAST_NUMBER; n++) {
    if (!type_word.notice_due[n] || !SayAllowed(SK_TypeNotice)) continue;
    char text[200];
    snprintf(text, sizeof text, "(cp %d %d)", n, type_word.player_type[n]);
    if (Say(this, text) != 0) continue;
    type_word.notice_due[n] = FALSE;
    TellDecision("said at %d: type notices %s", GetTime(), text);
  }
}

void CoachInfo::TypeChangeConfirmed(int number, int type) {
  if (!valid_number(number) || !valid_type(type)) return;
  bool answered = type_word.pending_type[number] == type;
  // The server tells a change twice: its notice, then its answer.
  if (!answered && type_word.player_type[number] == type) return;
  if (answered) {
    type_word.pending_type[number] = -1;
    type_word.pending_sub[number] = FALSE;
  }
  type_word.player_type[number] = type;
  if (my_side != TS_None) watch.inference.Reopen(my_side, number);
  NoteType(my_side, number, type);
  if (kicked_off) type_word.type_used[type]++;
  int now = GetTime();
  // The server counts every change after the first kick-off.
  if (now > 0 && subs_left > 0) subs_left--;
  // A new player comes on, rested.
  recovery[number] = 1.0f;
  stamina[number] = stamina_max;
  type_word.changed_at[number] = now > 0 ? now : 0;
  type_word.changed_sight[number] = cycles_begun;
  type_word.notice_due[number] = TRUE;
}

// The server's reasons for refusing a change of type.
static bool reason_is(const char* reason, const char* word) { return strcmp(reason, word) == 0; }

void CoachInfo::TypeChangeRefused(int number, int type, const char* reason) {
  if (!valid_number(number)) return;
  if (type_word.pending_type[number] == type) {
    type_word.pending_type[number] = -1;
    type_word.pending_sub[number] = FALSE;
  }
  if (reason_is(reason, "no_subs_left") || reason_is(reason, "cannot_sub_while_penalty_shootouts")) {
    subs_left = 0;
    return;
  }
  bool taken = reason_is(reason, "no_left_of_that_type") || reason_is(reason, "max_of_that_type_on_field");
  if (!taken || !valid_type(type)) return;
  // The type cannot be had: before the kick-off the player gets another
  // one; after it the next substitution takes the next free type.
  type_word.type_used[type] = rules.pt_max;
  if (!kicked_off && assigned_type[number] == type) {
    int spare = -1;
    for (int rank = 1; rank < NUM_PLAYER_TYPES && spare < 0; rank++) {
      int t = type_order[rank];
      if (type_free(this, t, number)) spare = t;
    }
    assigned_type[number] = spare >= 0 ? spare : type_word.player_type[number];
  }
}

void CoachInfo::OpponentTypeChanged(int number) {
  if (!valid_number(number)) return;
  type_word.their_type_changes[number]++;
  if (their_side != TS_None) watch.inference.Reopen(their_side, number);
  // The server does not say the opponents' types.
  if (GetTime() > 0 && their_side != TS_None) NoteEvent(ME_Substitution, their_side, number, -1, -1);
}

void CoachInfo::SayRefused(const char* command, const char* reason) {
  if (reason_is(reason, "said_too_many_freeform_messages")) says_spent = TRUE;
  OpponentTypesRefused(command);
  OpponentFormationRefused(command);
  // A type notice that was refused is said again at the next chance.
  const char* notice = strstr(command, "(cp ");
  if (notice == nullptr) return;
  int number = atoi(notice + 4);
  if (valid_number(number)) type_word.notice_due[number] = TRUE;
}

void CoachInfo::SubstitutionsAllowed(int count) {
  subs_left += count - rules.subs_max;
  if (subs_left < 0) subs_left = 0;
  if (subs_left > count) subs_left = count;
  rules.subs_max = count;
}

void CoachInfo::NoteKickOff() {
  if (kicked_off) return;
  kicked_off = TRUE;
  // The server's count of uses starts with the types on the field.
  for (int n = FIRST_NUMBER; n <= LAST_NUMBER; n++) type_word.type_used[type_word.player_type[n]]++;
}

void CoachInfo::RecordCard(TeamSide side, int number, bool red) {
  if ((side != TS_Left && side != TS_Right) || !valid_number(number)) return;
  char& card = cards.shown[side][number];
  char before = card;
  if (red) {
    card = CARD_RED;
  } else if (card == 0) {
    card = CARD_YELLOW;
  }
  if (card != before) NoteEvent(card == CARD_RED ? ME_Red : ME_Yellow, side, number, 0, 0);
}

bool CoachInfo::SentOff(TeamSide side, int number) {
  if ((side != TS_Left && side != TS_Right) || !valid_number(number)) return false;
  return cards.shown[side][number] == CARD_RED;
}

// The substitution rules, written for a game of two halves of 3000
// cycles: the times around half time follow the half, those towards the
// end of the game the whole game.
static bool substitution_due(const CoachInfo* c, double r, int t, bool more_than_one_left) {
  bool outside_late_first_half = t < c->ScaledTime(2500) || t > c->ScaledTime(3050);
  return (r < 0.92 && outside_late_first_half) ||
         (r < 0.8 && more_than_one_left) ||
         (r < 0.85 && (t < c->ScaledTime(2700) || t > c->ScaledTime(3050)) && more_than_one_left) ||
         (r < 0.8 && outside_late_first_half && t <= c->ScaledGameTime(5499)) ||
         (r < 0.9 && t > c->ScaledGameTime(4000) && more_than_one_left) ||
         (r < 0.94 && t > c->ScaledGameTime(5000));
}

void CoachInfo::DecideSubstitutions() {
  // Substitutions asked for and not yet answered count as made.
  int available = subs_left;
  for (int n = FIRST_NUMBER; n <= LAST_NUMBER; n++) available -= type_word.pending_sub[n] ? 1 : 0;
  while (available > 0) {
    // The most tired field player on the field, not yet marked nor waiting
    // for an answer; ties go to the lower number.
    int candidate = 0;
    float lowest = 2.0f;
    for (int n = 2; n <= 11; n++) {
      if (sub_marked[n] || type_word.pending_type[n] >= 0 || SentOff(my_side, n)) continue;
      if (recovery[n] < lowest) {
        candidate = n;
        lowest = recovery[n];
      }
    }
    if (candidate == 0) return;
    if (!substitution_due(this, recovery[candidate], cur_time, available != 1)) return;
    available--;
    sub_marked[candidate] = TRUE;
    fprintf(stderr, "----- Left: %d -> PlCand %d Rec: %1.2f\n", available, candidate, recovery[candidate]);
  }
}

void CoachInfo::MakeSubstitutions() {
  static const char* const STARS = "******************************************\n";
  for (int n = 2; n <= 11; n++) {
    if (!sub_marked[n]) continue;
    sub_marked[n] = FALSE;
    int type = FreeTypeByRank(1);
    if (type < 0) {
      my_error("No player type left to substitute player %d", n);
      continue;
    }
    if (ChangePlayerType(this, n, type) == 0) {
      type_word.pending_type[n] = type;
      type_word.pending_sub[n] = TRUE;
      TellDecision("substitution: player %d (recovery %.2f) -> type %d at cycle %d", n, recovery[n], type, GetTime());
    }
    next_sub_type = RankOfType(type) + 1;
    fprintf(stderr, "%sSubstitution Player %d Rec: %1.2f \n%s", STARS, n, recovery[n], STARS);
  }
}
