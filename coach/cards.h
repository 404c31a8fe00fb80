// The cards the referee showed.
#ifndef COACH_CARDS_H
#define COACH_CARDS_H

#include "core/core.h"

struct Cards {
  // By side (TS_Left, TS_Right) and uniform number: 0 none, CARD_YELLOW,
  // CARD_RED (sent off).
  char shown[2][PLAYER_ARRAY];
};

#endif
