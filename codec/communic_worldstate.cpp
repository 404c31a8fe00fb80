// The world-state message: every player present packed into four
// characters of the say alphabet.
#include <cassert>
#include <cstring>

#include "codec/communic.h"
#include "world/MemPosition.h"

// Radixes of the fields of one group, most significant first.
static const unsigned long X_RADIX = 550;
static const unsigned long Y_RADIX = 300;
static const unsigned long NUMBER_RADIX = 11;
static const unsigned long TEAM_RADIX = 2;

void add_info(unsigned long long* acc, unsigned long radix, long value) {
  if (value < 0) value = 0;
  if ((unsigned long)value >= radix) value = (long)(radix - 1);
  *acc = *acc * radix + (unsigned long)value;
  [[maybe_unused]] unsigned long dval = (unsigned long)(*acc % radix);
  [[maybe_unused]] unsigned long val = (unsigned long)value;
  assert(dval == val);
}

unsigned long get_info(unsigned long long* acc, unsigned long radix) {
  unsigned long field = (unsigned long)(*acc % radix);
  *acc /= radix;
  return field;
}

// Truncation toward zero of a value that may lie far outside the range of
// a long (or be no number at all); such values end up at the clamped ends.
static long truncate_bounded(double value) {
  if (!(value > -1e6)) return -1000000;
  if (value > 1e6) return 1000000;
  return (long)value;
}

// coord / half * units, rounded by truncation after adding 0.5, then offset.
static long scale_coordinate(float coord, double half, double units) {
  return truncate_bounded((double)coord / half * units + 0.5) + (long)units;
}

void EncodeWorldStateGroup(float x, float y, int number, int team, char* out) {
  unsigned long long acc = 0;
  add_info(&acc, X_RADIX, scale_coordinate(x, 54, 225));
  add_info(&acc, Y_RADIX, scale_coordinate(y, 35, 150));
  add_info(&acc, NUMBER_RADIX, number - 1);
  add_info(&acc, TEAM_RADIX, team);

  WriteFixedNumeral(acc, WORLD_STATE_GROUP, out);
}

bool DecodeWorldStateGroup(const char* group, WorldStateGroup* out) {
  unsigned long long acc;
  // Four digits reach past the largest group: such a value is no group.
  if (!ReadFixedNumeral(group, WORLD_STATE_GROUP, &acc) || acc >= X_RADIX * Y_RADIX * NUMBER_RADIX * TEAM_RADIX) return false;
  out->team = (int)get_info(&acc, TEAM_RADIX);
  out->number = (int)get_info(&acc, NUMBER_RADIX) + 1;
  out->y = ((double)get_info(&acc, Y_RADIX) - 150) * 35 / 150;
  out->x = ((double)get_info(&acc, X_RADIX) - 225) * 54 / 225;
  return true;
}

void EncodeWorldState(PositionInfo& world, TeamSide my_side, const char cards[2][PLAYER_ARRAY], char* out,
                      size_t outsize) {
  if (outsize == 0) return;
  out[0] = '\0';
  if (my_side != TS_Left && my_side != TS_Right) return;
  // Positions are told in the frame of a team that plays from left to right.
  bool mirror = my_side != TS_Left;
  TeamSide sides[2] = {my_side, my_side == TS_Left ? TS_Right : TS_Left};
  size_t used = 0;
  for (int team = 0; team < 2; team++) {
    for (int n = 1; n <= world.team_size; n++) {
      PlayerInfo* player = world.GetPlayer(sides[team], n);
      // A player sent off is no longer on the field.
      if (player == nullptr || (n < PLAYER_ARRAY && cards[sides[team]][n] == CARD_RED)) continue;
      if (used + WORLD_STATE_GROUP >= outsize) return;
      float x = mirror ? -player->pos.x : player->pos.x;
      float y = mirror ? -player->pos.y : player->pos.y;
      EncodeWorldStateGroup(x, y, player->number, team, out + used);
      used += WORLD_STATE_GROUP;
    }
  }
}

// Confidence codes of kind 3 step by 0.02 from 0.85, of kind 4 by 0.01.
int encode_confidence(float value, int kind) {
  long code;
  if (kind == 3) {
    code = truncate_bounded((double)value * 100 - 85) / 2;
  } else if (kind == 4) {
    code = truncate_bounded((double)value * 100) - 85;
  } else {
    return 0;
  }
  return code < 0 ? 0 : (int)code;
}

float decode_confidence(int code, int kind) {
  if (kind == 3) return (float)(((double)code * 2 + 85) / 100);
  if (kind == 4) return ((float)code + 85) / 100;
  return 0;
}
