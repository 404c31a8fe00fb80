// What the server said of the own players' types and of the opponents':
// the types it confirmed, the uses of each, the changes asked for and not
// yet answered, the notices to say, and when each player last changed.
#ifndef COACH_TYPEWORD_H
#define COACH_TYPEWORD_H

#include "core/core.h"
#include "core/params.h"

struct TypeWord {
  // Each own player's type as the server confirmed or announced it.
  int player_type[PLAYER_ARRAY];
  // Uses of each type by the own team since the first kick-off (or a
  // refusal that showed the type taken); a type is free below pt_max.
  int type_used[NUM_PLAYER_TYPES];
  // The type asked for each own player and not yet answered, or -1; and
  // whether that change is a substitution.
  int pending_type[PLAYER_ARRAY];
  char pending_sub[PLAYER_ARRAY];
  // The player is still to be told his type with (cp N T).
  char notice_due[PLAYER_ARRAY];
  // Cycle of the latest confirmed change of each own player, or -1; and
  // the count of sights then (cycles_begun).
  int changed_at[PLAYER_ARRAY];
  int changed_sight[PLAYER_ARRAY];
  // Changes of the opponents' types, by uniform number.
  int their_type_changes[PLAYER_ARRAY];
};

#endif
