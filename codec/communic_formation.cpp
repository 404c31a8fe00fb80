// The opponents' formation message: the lines, then each opponent's line
// and home position packed into three characters of the say alphabet.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "codec/communic.h"

// Radixes of the fields of one group, most significant first; a place in
// whole metres, offset so that it is never negative.
static const unsigned long LINE_RADIX = 5;
static const unsigned long X_RADIX = 107;
static const unsigned long Y_RADIX = 71;
static const long X_OFFSET = 53;
static const long Y_OFFSET = 35;

// The nearest whole metre, offset; a value far outside (or no number)
// ends up clamped by add_info.
static long whole_metres(float value, long offset) {
  if (!(value > -1000.0f)) return -1;
  if (value > 1000.0f) return 1000000;
  return std::lround(value) + offset;
}

void EncodeFormationGroup(int line, float x, float y, char* out) {
  unsigned long long acc = 0;
  if (line > 0 && (unsigned long)line < LINE_RADIX) {
    add_info(&acc, LINE_RADIX, line);
    add_info(&acc, X_RADIX, whole_metres(x, X_OFFSET));
    add_info(&acc, Y_RADIX, whole_metres(y, Y_OFFSET));
  }
  WriteFixedNumeral(acc, FORMATION_GROUP, out);
}

bool DecodeFormationGroup(const char* group, FormationGroup* out) {
  unsigned long long acc;
  // Three digits reach past the largest group: such a value is no group.
  if (!ReadFixedNumeral(group, FORMATION_GROUP, &acc) || acc >= LINE_RADIX * X_RADIX * Y_RADIX) return false;
  out->y = (int)get_info(&acc, Y_RADIX) - (int)Y_OFFSET;
  out->x = (int)get_info(&acc, X_RADIX) - (int)X_OFFSET;
  out->line = (int)get_info(&acc, LINE_RADIX);
  // A player of no line has no place either: only "aaa" tells him.
  return out->line != 0 || (out->x == -X_OFFSET && out->y == -Y_OFFSET);
}

int EncodeFormationText(const char* lines, const int line[12], const float x[12], const float y[12], char* out,
                        size_t size) {
  // "D-M-A" and nothing longer.
  if (strnlen(lines, 6) > 5) return -1;
  char groups[FORMATION_GROUPS * FORMATION_GROUP + 1];
  for (int n = 1; n <= FORMATION_GROUPS; n++) EncodeFormationGroup(line[n], x[n], y[n], groups + (n - 1) * FORMATION_GROUP);
  int written = snprintf(out, size, "(of %s %s)", lines, groups);
  return written < 0 || (size_t)written >= size ? -1 : written;
}
