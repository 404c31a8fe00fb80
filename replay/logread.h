// What the readers of the game log formats share.
#ifndef REPLAY_LOGREAD_H
#define REPLAY_LOGREAD_H

#include <cstdint>
#include <cstring>

#include "replay/logfile.h"

// A 16-bit field stored in network order, as a signed number.
int16_t NetShort(int16_t field);
// The length of a message record of version 2 (and 3), -1 when it does
// not fit (reported).
int MessageLength(int16_t field);

// Big-endian numbers at p.
inline int BigEndian16(const unsigned char* p) { return (int16_t)(uint16_t)(p[0] << 8 | p[1]); }
inline int BigEndian32(const unsigned char* p) {
  return (int32_t)((uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3]);
}

// A frame before the first record: no teams, before the kick-off.
void BeginReplayFrame(ReplayFrame* frame);
// Fills a player slot with what no format tells yet.
void BeginReplayPlayer(ReplayPlayer* p, TeamSide side, int number);

#endif
