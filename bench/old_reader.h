// Today's number reader, kept only to measure the new one against it in
// the same run: single-precision digit chains, not correctly rounded.
#ifndef BENCH_OLD_READER_H
#define BENCH_OLD_READER_H

#include <cmath>
#include <cstdio>

#include "utils/charclass.h"
#include "utils/saturate.h"

namespace old_reader {

// The character classes are the scanners' own (utils/charclass.h).

// The fraction digits of get_float: d / 10^k, with 10^k built by repeated
// single-precision multiplication as the scanner's loop builds its
// divisor. Looked up for the first places instead of divided.
#define OLD_FRACTION_PLACES 16
struct FractionTable {
  float divisor[OLD_FRACTION_PLACES + 1];
  float digit[OLD_FRACTION_PLACES + 1][10];
  FractionTable() {
    divisor[0] = 1;
    for (int k = 1; k <= OLD_FRACTION_PLACES; k++) divisor[k] = divisor[k - 1] * 10;
    for (int k = 0; k <= OLD_FRACTION_PLACES; k++)
      for (int d = 0; d < 10; d++) digit[k][d] = d / divisor[k];
  }
};
inline const FractionTable kFraction;

// Reads the exponent part "e[+-]digits" at p into *exp and returns the
// character after it; returns p unchanged when p holds no such part.
// The exponent saturates at +-400, far beyond any double.
inline char* scan_exponent(char* p, int* exp) {
  if (*p != 'e' && *p != 'E') return p;
  char* q = p + 1;
  int sign = 1;
  if (*q == '-' || *q == '+') {
    if (*q == '-') sign = -1;
    q++;
  }
  if (!is_digit(*q)) return p;
  int value = 0;
  for (; is_digit(*q); q++) {
    value = value * 10 + (*q - '0');
    if (value > 400) value = 400;
  }
  *exp = sign * value;
  return q;
}

// pow(10, e) for every exponent that scan_exponent gives, computed once
// with pow itself, so that a lookup gives the very same double.
#define OLD_EXPONENT_LIMIT 400
struct PowerTable {
  double of[2 * OLD_EXPONENT_LIMIT + 1];
  PowerTable() {
    for (int e = -OLD_EXPONENT_LIMIT; e <= OLD_EXPONENT_LIMIT; e++) of[e + OLD_EXPONENT_LIMIT] = pow(10.0, e);
  }
};
inline const PowerTable kPowers;

inline double apply_exponent(double value, int exp) {
  if (exp == 0 || value == 0) return value;
  if (exp < -OLD_EXPONENT_LIMIT || exp > OLD_EXPONENT_LIMIT) return value * pow(10.0, exp);
  return value * kPowers.of[exp + OLD_EXPONENT_LIMIT];
}

// The integer part is accumulated in double and rounded to float at every
// step, the fraction in single precision; the exponent applies in double.
// p is on the number's first character.
inline float get_float_general(char* p, char** cursor) {
  float value = 0;
  float divisor = 1;
  int places = -1;  // fraction digits read; -1 while in the integer part
  int digits = 0;   // integer digits read
  bool negative = false;
  int exp = 0;
  for (;; p++) {
    unsigned char cls = char_class(*p);
    if (cls & CC_DIGIT) {
      int d = *p - '0';
      if (places < 0) {
        // Fewer than 38 digits cannot leave the float range.
        double next = (double)value * 10 + d;
        value = ++digits < 38 ? (float)next : saturate_float(next);
      } else if (++places <= OLD_FRACTION_PLACES) {
        value = value + kFraction.digit[places][d];
      } else {
        if (places == OLD_FRACTION_PLACES + 1) divisor = kFraction.divisor[OLD_FRACTION_PLACES];
        divisor = divisor * 10;
        value = value + d / divisor;
      }
    } else if (cls & CC_MINUS) {
      negative = true;
    } else if (cls & CC_POINT) {
      if (places < 0) places = 0;
    } else {
      if (!(cls & CC_END)) p = scan_exponent(p, &exp);
      break;
    }
  }
  *cursor = p;
  float result = exp == 0 ? value : saturate_float(apply_exponent(value, exp));
  return negative ? -result : result;
}

// The form of nearly every number a server sends, [-]DIGITS[.DIGITS] with
// at most 7 integer digits and 16 fraction digits, read in one pass: up to
// 7 digits the integer part is exact in a float, so it may be accumulated
// as an integer; the fraction is added digit by digit as the general
// reader adds it. Anything else goes to the general reader.
// Out of line, as the original in its own file is to its callers.
__attribute__((noinline)) inline float get_float(char** cursor) {
  char* p = *cursor;
  while (!(char_class(*p) & (CC_DIGIT | CC_MINUS | CC_POINT)) && *p != '\0') p++;
  char* q = p;
  bool negative = *q == '-';
  if (negative) q++;
  unsigned whole = 0;
  char* first = q;
  for (unsigned d; q - first < 7 && (d = digit_of(*q)) < 10; q++) whole = whole * 10 + d;
  float value = (float)whole;
  if (*q == '.') {
    q++;
    for (int places = 1; places <= OLD_FRACTION_PLACES; places++, q++) {
      unsigned d = digit_of(*q);
      if (d >= 10) break;
      value = value + kFraction.digit[places][d];
    }
  }
  if (!ends_number(*q)) return get_float_general(p, cursor);
  *cursor = q;
  return negative ? -value : value;
}

__attribute__((noinline)) inline double get_double(char** cursor) {
  char* p = *cursor;
  while (!(char_class(*p) & (CC_DIGIT | CC_MINUS | CC_POINT)) && *p != '\0') p++;
  double value = 0;
  double divisor = 1;
  bool fraction = false;
  bool negative = false;
  int exp = 0;
  for (; !ends_number(*p); p++) {
    if (*p == '-') {
      negative = true;
    } else if (*p == '.') {
      fraction = true;
    } else if (is_digit(*p)) {
      if (fraction) {
        divisor = divisor * 10;
        value = value + (*p - '0') / divisor;
      } else {
        value = value * 10 + (*p - '0');
      }
    } else {
      p = scan_exponent(p, &exp);
      break;
    }
  }
  *cursor = p;
  double result = apply_exponent(value, exp);
  return negative ? -result : result;
}

// Powers of ten that a double holds exactly.
inline const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

__attribute__((noinline)) inline bool scan_real(char** cursor, double* out) {
  char* p = *cursor;
  while (*p == ' ') p++;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  char* start = p;
  unsigned long long mantissa = 0;
  for (unsigned d; (d = digit_of(*p)) < 10; p++) mantissa = mantissa * 10 + d;
  int whole = (int)(p - start);
  int fraction = 0;
  if (*p == '.') {
    char* point = ++p;
    for (unsigned d; (d = digit_of(*p)) < 10; p++) mantissa = mantissa * 10 + d;
    fraction = (int)(p - point);
  }
  if (whole + fraction == 0) return false;
  int exp = 0;
  p = scan_exponent(p, &exp);
  double value;
  if (whole + fraction <= 19) {
    value = (double)mantissa;
    int scale = exp - fraction;
    if (scale < 0 && scale >= -22) {
      value /= kPow10[-scale];
    } else if (scale > 0 && scale <= 22) {
      value *= kPow10[scale];
    } else if (scale != 0) {
      value = apply_exponent(value, scale);
    }
  } else {
    // More digits than 64 bits hold: read again the slow way.
    char* again = start;
    value = apply_exponent(get_double(&again), 0);
    if (exp != 0 && !(*again == 'e' || *again == 'E')) value = apply_exponent(value, exp);
  }
  *out = negative ? -value : value;
  *cursor = p;
  return true;
}


}  // namespace old_reader

#endif
