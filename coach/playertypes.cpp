// Heterogeneous player types: ranking, assignment and substitutions.
#include <cstdio>

#include "coach/MemCoach.h"

// Positions of the numbers of a player type that the score reads.
enum {
  PT_SPEED_MAX = 0,
  PT_STAMINA_INC = 1,
  PT_DECAY = 2,
  PT_DASH_POWER_RATE = 4,
  PT_KICKABLE_MARGIN = 6,
  PT_EFFORT_MAX = 9
};

// Uniform number -> rank in type_order; the goalkeeper keeps the default.
static const int RANK_OF_PLAYER[PLAYER_ARRAY] = {0, 0, 7, 4, 5, 6, 8, 9, 10, 1, 2, 3};
static const int FIRST_SPARE_RANK = 11;

// Weighs the stamina balance at top speed against ball control.
static float type_score(const float* p, int id) {
  float need = (1 - p[PT_DECAY]) * p[PT_SPEED_MAX] / (p[PT_DASH_POWER_RATE] * p[PT_EFFORT_MAX]);
  float balance = p[PT_STAMINA_INC] - need;
  float control = 100 * p[PT_KICKABLE_MARGIN];
  float score = (float)(balance * 0.5 + (double)control);
  fprintf(stderr, "Type %d : %7.1f   %7.1f %7.0f %7.0f \n", id, need, balance, control, score);
  return score;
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

  for (int n = 0; n < PLAYER_ARRAY; n++) assigned_type[n] = type_order[RANK_OF_PLAYER[n]];
  next_sub_type = FIRST_SPARE_RANK;

  for (int n = 1; n < PLAYER_ARRAY; n++) {
    if (assigned_type[n] == 0) continue;
    ChangePlayerType(n, assigned_type[n]);
    char text[200];
    snprintf(text, sizeof text, "(cp %d %d)", n, assigned_type[n]);
    Say(text);
  }
  types_assigned = TRUE;
}

static bool substitution_due(double r, int t, bool more_than_one_left) {
  bool outside_late_first_half = t < 2500 || t > 3050;
  return (r < 0.92 && outside_late_first_half) ||
         (r < 0.8 && more_than_one_left) ||
         (r < 0.85 && (t < 2700 || t > 3050) && more_than_one_left) ||
         (r < 0.8 && outside_late_first_half && t <= 5499) ||
         (r < 0.9 && t > 4000 && more_than_one_left) ||
         (r < 0.94 && t > 5000);
}

void CoachInfo::DecideSubstitutions() {
  while (subs_left > 0) {
    // The most tired field player not yet marked; ties go to the lower number.
    int candidate = 0;
    float lowest = 2.0f;
    for (int n = 2; n <= 11; n++) {
      if (!sub_marked[n] && recovery[n] < lowest) {
        candidate = n;
        lowest = recovery[n];
      }
    }
    if (candidate == 0) return;
    if (!substitution_due(recovery[candidate], cur_time, subs_left != 1)) return;
    subs_left--;
    sub_marked[candidate] = TRUE;
    fprintf(stderr, "----- Left: %d -> PlCand %d Rec: %1.2f\n", subs_left, candidate, recovery[candidate]);
  }
}

void CoachInfo::MakeSubstitutions() {
  static const char* const STARS = "******************************************\n";
  for (int n = 2; n <= 11; n++) {
    if (!sub_marked[n]) continue;
    ChangePlayerType(n, type_order[next_sub_type]);
    next_sub_type++;
    fprintf(stderr, "%sSubstitution Player %d Rec: %1.2f \n%s", STARS, n, recovery[n], STARS);
    sub_marked[n] = FALSE;
    recovery[n] = 1.0f;
    stamina[n] = stamina_max;
  }
}
