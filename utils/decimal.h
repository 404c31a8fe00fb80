// Decimal to binary: the nearest float or double to a decimal number, as
// strtof and strtod give it.
#ifndef UTILS_DECIMAL_H
#define UTILS_DECIMAL_H

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "utils/pow10.h"

// The bits of the doubles FLT_MIN and FLT_MAX.
constexpr uint64_t kBitsFloatMin = 0x3810000000000000ull;
constexpr uint64_t kBitsFloatMax = 0x47EFFFFFE0000000ull;

// The nearest float to m * 10^e into *out, or false where the quick ways
// below cannot prove it (then float_from_text decides). get_float tries
// the quickest first: m <= 2^24 and -10 <= e <= 0 as one float division.
//
// First way, any m and e in the table: the product m * 10^e in double is
// within 3 units of its last place of the true value (three roundings:
// m, the table's power, the product), and a float keeps 29 bits fewer:
// unless those 29 bits lie within 16 units of half a float's last place,
// the true value rounds to the same float. A product, not a quotient: its
// result comes three times sooner, and the check is a branch that the
// processor predicts.
//
// Second way, where the first declines, for m <= 2^53 and -12 <= e <= 0:
// the quotient m / 10^-e rounded to double, then to float, is the nearest
// float. Two roundings differ from one only where the double is a float's
// halfway point h and the true value is not: then m - h * 10^-e is a
// nonzero multiple of 2^q / 5^-e with h = odd * 2^q, larger than half the
// double's last place (2^(q-29)) as long as 5^-e < 2^29.
inline bool float_from_decimal(uint64_t m, int e, float* out) {
  if (e < kPow10Min || e > kPow10Max) return false;
  // Below 2^63 as a signed integer: one instruction to convert.
  double d = (m >> 63 ? (double)m : (double)(int64_t)m) * pow10_of(e);
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  uint32_t dropped = (uint32_t)bits & 0x1FFFFFFFu;
  // Below the smallest normal float the float's last place is wider. On
  // the bits, and no && or ||: a branch on whether the number is 0 would
  // be mispredicted.
  bool in_range = (bits - kBitsFloatMin <= kBitsFloatMax - kBitsFloatMin) | (bits == 0);
  if (__builtin_expect((dropped - (0x10000000u - 16) > 32) & in_range, 1)) {
    *out = (float)d;
    return true;
  }
  if (m <= (uint64_t)1 << 53 && e <= 0 && e >= -12) {
    *out = (float)((double)m / pow10_of(-e));
    return true;
  }
  return false;
}

// The nearest double to m * 10^e into *out, or false where it needs more
// than one rounding (then double_from_text decides): m and 10^|e| are then
// exact doubles, and one product or quotient rounds once.
inline bool double_from_decimal(uint64_t m, int e, double* out) {
  if (m > (uint64_t)1 << 53 || e < -22 || e > 22) return false;
  // Integers, the most common numbers, need no division.
  double d = (double)(int64_t)m;
  *out = e < 0 ? d / pow10_of(-e) : d * pow10_of(e);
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
