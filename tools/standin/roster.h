// The player types of both teams as today's server keeps them: the type of
// each player on the field, the types that each team has used (pt_max
// players of a type at most, for the whole game), the substitutions made
// (subs_max after the first kick-off), the server's own assignment at the
// first kick-off, and its word on a coach's change of type.
#ifndef TOOLS_STANDIN_ROSTER_H
#define TOOLS_STANDIN_ROSTER_H

#include "match.h"
#include "params.h"

namespace standin {

const int kSubsMax = 3;
const int kPtMax = 1;

// A player's type given by the server's assignment.
struct Assigned {
  int side, number, type;
};

struct Roster {
  // -1: the default type (0) that nobody gave him; the server counts such
  // a player apart from those of type 0.
  int type[2][kTeamSize + 1];
  int used[2][kPlayerTypes];
  int subs[2];

  void start() {
    for (int s = 0; s < 2; s++) {
      for (int n = 0; n <= kTeamSize; n++) type[s][n] = -1;
      for (int t = 0; t < kPlayerTypes; t++) used[s][t] = 0;
      subs[s] = 0;
    }
  }

  // The type as a coach sees it.
  int shown(int side, int n) const { return type[side][n] < 0 ? 0 : type[side][n]; }

  // The refusal of the change of player n of the side to type t, or
  // nullptr when the change is taken. present: n is a connected player.
  const char* refusal(int side, int n, int t, bool play_on, bool started, bool present) const {
    if (play_on) return "(warning cannot_sub_while_playon)";
    if (started && subs[side] >= kSubsMax) return "(warning no_subs_left)";
    if (t < 0 || t >= kPlayerTypes) return "(error out_of_range_player_type)";
    if (used[side][t] >= kPtMax) return "(warning no_left_of_that_type)";
    if (n < 1 || n > kTeamSize || !present) return "(warning no_such_player)";
    for (int k = 1; k <= kTeamSize; k++)
      if (k != n && type[side][k] == t) return "(warning max_of_that_type_on_field)";
    return nullptr;
  }

  // A change taken: after the first kick-off it is a substitution, and
  // the type is used for the rest of the game.
  void change(int side, int n, int t, bool started) {
    type[side][n] = t;
    if (!started) return;
    subs[side]++;
    used[side][t]++;
  }

  // The server's assignment at the first kick-off, for one side: the types
  // used are those on the field; then the goalkeeper first, then players
  // 2 to 11, each player whose type nobody gave gets the lowest type of
  // which the team has fewer than pt_max. The players whose type changes
  // thereby go to out (at most kTeamSize); returns how many.
  int assign(int side, const bool* present, Assigned* out) {
    int* u = used[side];
    for (int t = 0; t < kPlayerTypes; t++) u[t] = 0;
    for (int n = 1; n <= kTeamSize; n++)
      if (present[n] && type[side][n] >= 0) u[type[side][n]]++;
    int count = 0;
    for (int n = 1; n <= kTeamSize; n++) {
      int old = type[side][n];
      if (!present[n] || (old >= 0 && u[old] <= kPtMax)) continue;
      for (int t = 0; t < kPlayerTypes; t++) {
        if (u[t] >= kPtMax) continue;
        u[t]++;
        if (old >= 0) u[old]--;
        if (shown(side, n) != t) out[count++] = {side, n, t};
        type[side][n] = t;
        break;
      }
    }
    return count;
  }
};

}  // namespace standin

#endif
