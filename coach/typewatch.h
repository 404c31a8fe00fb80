// The players' types found by watching them (both teams): the inference,
// the server's physics it reads, and what each sight or frame tells it
// beyond the players' places. Fixed storage: nothing allocated per sight.
#ifndef COACH_TYPEWATCH_H
#define COACH_TYPEWATCH_H

#include "coach/typeinference.h"
#include "core/core.h"

struct TypeWatch {
  TiServer physics;         // the server's parameters that the inference reads
  TypeInference inference;
  char ready;               // set up with the server's parameters and every type
  // TiFlag of each player in the newest sight or frame, by side and number.
  unsigned char sight_marks[2][PLAYER_ARRAY];
  // The frame tells which kicks took the ball and who collided (a game log).
  char sight_collisions_known;
  // The frame's velocities were worked out from positions: they prove nothing.
  char velocities_derived;
  // An opponent's claimed type still to be said with (ot N T ...).
  char opponent_type_due[PLAYER_ARRAY];
};

#endif
