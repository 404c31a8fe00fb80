// Conversions that stay defined when a value lies outside the target's range.
#ifndef UTILS_SATURATE_H
#define UTILS_SATURATE_H

#include <cfloat>
#include <climits>

// d rounded to float; beyond the float range it becomes -FLT_MAX or FLT_MAX.
inline float saturate_float(double d) {
  if (d > FLT_MAX) return FLT_MAX;
  if (d < -FLT_MAX) return -FLT_MAX;
  return (float)d;
}

// d truncated toward zero; beyond the int range it becomes INT_MIN or
// INT_MAX, and NaN becomes 0.
inline int saturate_int(double d) {
  if (d != d) return 0;
  if (d >= 2147483648.0) return INT_MAX;
  if (d <= -2147483649.0) return INT_MIN;
  return (int)d;
}

#endif
