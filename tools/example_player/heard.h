// The example player's output line for a message of its coach, decoded
// with codec/teamside.h:
//   ws CYCLE own N X Y ... opp N X Y ...   a world state, every player told,
//                                          in the team's frame (metres, own
//                                          goal at negative x)
//   cp CYCLE NUMBER TYPE                   a type notice
//   ot CYCLE N T N T ...                   the opponents' types that the
//                                          coach found by watching them:
//                                          opponent N has type T
//   of CYCLE LINES N:LINE ...              the opponents' formation that the
//                                          coach found by watching them: the
//                                          lines (D-M-A) and each field
//                                          player's line (defence, midfield,
//                                          attack)
//   ct CYCLE N                             a tactic
//   unsupported CYCLE                      the server passed the coach's say
//                                          as (unsupported_clang)
//   refused CYCLE TEXT                     a say of the coach that is none of
//                                          these, or malformed (TEXT: the
//                                          message heard, bytes outside
//                                          0x20..0x7e as '?', cut)
#ifndef TOOLS_EXAMPLE_PLAYER_HEARD_H
#define TOOLS_EXAMPLE_PLAYER_HEARD_H

#include <cstdio>

#include "codec/teamside.h"

namespace example {

// The line for a message of the coach (said is not CS_None); raw is the
// message heard. Returns line.
inline const char* HeardLine(CoachSaid said, const CoachMessage& m, const char* raw, size_t rawlength, char* line,
                             size_t size) {
  int k = 0;
  switch (said) {
    case CS_WorldState: {
      k = snprintf(line, size, "ws %d", m.time);
      for (int i = 0; i < m.world.count && k >= 0 && (size_t)k + 1 < size; i++) {
        const WorldStatePlayer& p = m.world.players[i];
        int w = snprintf(line + k, size - (size_t)k, " %s %d %.2f %.2f", p.own ? "own" : "opp", p.number, p.x, p.y);
        k = w < 0 ? -1 : k + w;
      }
      return line;  // snprintf cut what did not fit
    }
    case CS_TypeNotice:
      snprintf(line, size, "cp %d %d %d", m.time, m.number, m.type);
      return line;
    case CS_OpponentTypes:
      k = snprintf(line, size, "ot %d", m.time);
      for (int i = 0; i < m.opponents && k >= 0 && (size_t)k + 1 < size; i++) {
        int w = snprintf(line + k, size - (size_t)k, " %d %d", m.opponent[i].number, m.opponent[i].type);
        k = w < 0 ? -1 : k + w;
      }
      return line;
    case CS_OpponentFormation:
      k = snprintf(line, size, "of %d %s", m.time, m.formation.lines);
      for (int n = 1; n < FORMATION_NUMBERS_SAID && k >= 0 && (size_t)k + 1 < size; n++) {
        int l = m.formation.line[n];
        if (l == FL_None || l == FL_Goalkeeper) continue;
        int w = snprintf(line + k, size - (size_t)k, " %d:%s", n, FormationLineName(l));
        k = w < 0 ? -1 : k + w;
      }
      return line;
    case CS_Tactic:
      snprintf(line, size, "ct %d %d", m.time, m.tactic);
      return line;
    case CS_Unsupported:
      snprintf(line, size, "unsupported %d", m.time);
      return line;
    default:
      k = snprintf(line, size, "refused %d ", m.time);
      if (k < 0 || (size_t)k >= size) return line;
      for (size_t i = 0; i < rawlength && (size_t)k + 1 < size && i < 200; i++) {
        char c = raw[i];
        line[k++] = c >= 0x20 && c <= 0x7e ? c : '?';
      }
      line[k] = '\0';
      return line;
  }
}

}  // namespace example

#endif
