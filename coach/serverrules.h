// The game's rules as the server gave them beyond the options: halves,
// substitutions, player types, and where each parameter's value came from.
#ifndef COACH_SERVERRULES_H
#define COACH_SERVERRULES_H

#include "core/params.h"

struct ServerRules {
  int subs_max;           // substitutions allowed after the first kick-off
  int pt_max;             // times a team may use one player type
  int player_type_count;  // player types the server announces
  int nr_normal_halfs;
  // Where each server (PK_Server) and player (PK_Player) parameter came
  // from, a ParamSource, by its slot in the parameters' table.
  unsigned char param_source[2][PARAM_SLOTS];
};

#endif
