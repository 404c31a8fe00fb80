// Decimal to binary: the nearest float or double to a decimal number, as
// strtof and strtod give it.
#ifndef UTILS_DECIMAL_H
#define UTILS_DECIMAL_H

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "utils/pow10.h"

// The nearest float to m * 10^e into *out, or false where the quick ways
// below cannot prove it (then float_from_text decides).
//
// First way, for m <= 2^53 and -12 <= e <= 0 (nearly every number a server
// writes): the quotient m / 10^-e rounded to double, then to float, is the
// nearest float. Two roundings differ from one only where the double is a
// float's halfway point h and the true value is not: then m - h * 10^-e is
// a nonzero multiple of 2^q / 5^-e with h = odd * 2^q, larger than half the
// double's last place (2^(q-29)) as long as 5^-e < 2^29.
//
// Second way, any other m and e: the product m * 10^e in double is within
// 3 units of its last place of the true value, and a float keeps 29 bits
// fewer: unless those 29 bits lie within 16 units of half a float's last
// place, the true value rounds to the same float.
inline bool float_from_decimal(uint64_t m, int e, float* out) {
  if (m <= (uint64_t)1 << 53 && e <= 0 && e >= -12) {
    *out = (float)((double)m / pow10_of(-e));
    return true;
  }
  if (e < kPow10Min || e > kPow10Max) return false;
  double d = (double)m * pow10_of(e);
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  uint32_t dropped = (uint32_t)bits & 0x1FFFFFFFu;
  if (dropped - (0x10000000u - 16) <= 32) return false;
  // Below the smallest normal float the float's last place is wider.
  if (!(d == 0 || (d >= (double)FLT_MIN && d <= (double)FLT_MAX))) return false;
  *out = (float)d;
  return true;
}

// The nearest double to m * 10^e into *out, or false where it needs more
// than one rounding (then double_from_text decides): m and 10^|e| are then
// exact doubles, and one product or quotient rounds once.
inline bool double_from_decimal(uint64_t m, int e, double* out) {
  if (m > (uint64_t)1 << 53 || e < -22 || e > 22) return false;
  // Both steps always run, one of them by 1, so that no branch depends on
  // the exponent's sign.
  double quotient = (double)m / pow10_of(e < 0 ? -e : 0);
  *out = quotient * pow10_of(e > 0 ? e : 0);
  return true;
}

inline bool from_decimal(uint64_t m, int e, float* out) { return float_from_decimal(m, e, out); }
inline bool from_decimal(uint64_t m, int e, double* out) { return double_from_decimal(m, e, out); }

// The exact conversion of any number [first, last) of the form
// digits[.digits][(e|E)[+-]digits] (a leading '.' allowed, no sign), of
// any length: the nearest float or double, infinity beyond the range, 0
// for a text with no digit.
float float_from_text(const char* first, const char* last);
double double_from_text(const char* first, const char* last);
inline float from_text(const char* first, const char* last, float*) { return float_from_text(first, last); }
inline double from_text(const char* first, const char* last, double*) { return double_from_text(first, last); }

#endif
