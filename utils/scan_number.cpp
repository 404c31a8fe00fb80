// The readers of real numbers in server text and logs: get_float,
// get_double, scan_real. One pass over the characters gathers the digits
// as an integer and the power of ten; the conversion is then one division
// or product (decimal.h), correctly rounded, with the exact converter for
// the few it cannot prove. No read goes past the character that ends the
// number.
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "utils/charclass.h"
#include "utils/decimal.h"
#include "utils/utils.h"

// Far beyond any float or double even with 19 digits or 800 kept digits,
// and far from overflowing an int.
static const int kExponentLimit = 100000;

// Reads the exponent part "e[+-]digits" at p into *exp and returns the
// character after it; returns p unchanged when p holds no such part.
static char* scan_exponent(char* p, int* exp);

// Digits kept by the reader of the rare forms: the nearest double to a
// decimal is decided within its first 768 significant digits, and any
// further nonzero digit only tells on which side of a halfway point it lies.
static const int kKeptDigits = 800;

// Writes "e<exp>" at out and returns its length; exp is clamped to a
// magnitude that no conversion needs more of.
static size_t put_exponent(char* out, long long exp) {
  if (exp > 10 * kExponentLimit) exp = 10 * kExponentLimit;
  if (exp < -10 * kExponentLimit) exp = -10 * kExponentLimit;
  char digits[12];
  size_t k = 0;
  unsigned long long u = exp < 0 ? (unsigned long long)-exp : (unsigned long long)exp;
  do {
    digits[k++] = (char)('0' + u % 10);
    u /= 10;
  } while (u != 0);
  size_t n = 0;
  out[n++] = 'e';
  if (exp < 0) out[n++] = '-';
  while (k > 0) out[n++] = digits[--k];
  return n;
}

// The lenient reader's rare forms, one character at a time as the
// scanners always read them: a '-' anywhere makes the number negative, a
// second '.' is passed over. The digits go to a bounded buffer in the
// plain form that the exact converter reads.
template <typename T>
static T read_rare_form(char* p, char** cursor) {
  char text[kKeptDigits + 32];
  int kept = 0;
  bool negative = false, point = false, dropped_nonzero = false;
  long long exp = 0;  // the power of ten of the last kept digit
  for (;; p++) {
    unsigned char cls = char_class(*p);
    if (cls & CC_DIGIT) {
      if (kept == 0 && *p == '0') {
        exp -= point;
      } else if (kept < kKeptDigits) {
        text[kept++] = *p;
        exp -= point;
      } else {
        dropped_nonzero |= *p != '0';
        exp += !point;
      }
    } else if (cls & CC_MINUS) {
      negative = true;
    } else if (cls & CC_POINT) {
      point = true;
    } else {
      int e = 0;
      if (!(cls & CC_END)) p = scan_exponent(p, &e);
      exp += e;
      break;
    }
  }
  *cursor = p;
  T value = 0;
  if (kept > 0) {
    if (dropped_nonzero) {
      text[kept++] = '1';
      exp--;
    }
    size_t n = (size_t)kept + put_exponent(text + kept, exp);
    value = from_text(text, text + n, (T*)nullptr);
  }
  return negative ? -value : value;
}

// The digits of a number, with at most one '.' among them.
struct Digits {
  uint64_t m;        // the digits as an integer; wrapped past 19 of them
  ptrdiff_t count;   // the digits read
  int places;        // those after the point (at most kExponentLimit)
};

// Reads digits and one '.' from p, for the forms that the plain reader
// below leaves.
static char* read_digits(char* p, Digits* out) {
  char* first = p;
  uint64_t m = 0;
  for (unsigned d; (d = digit_of(*p)) < 10; p++) m = m * 10 + d;
  ptrdiff_t places = 0;
  bool point = *p == '.';
  if (point) {
    char* fraction = ++p;
    for (unsigned d; (d = digit_of(*p)) < 10; p++) m = m * 10 + d;
    places = p - fraction;
  }
  out->m = m;
  out->count = p - first - point;
  out->places = (int)(places < kExponentLimit ? places : kExponentLimit);
  return p;
}

template <typename T>
static inline T negate_if(T value, bool negative) {
  return negative ? -value : value;
}

// The lenient reader of get_float and get_double for every form: an
// exponent, a foreign character after the number, more than 19 digits; a
// '-' or a second '.' inside the number goes to read_rare_form.
template <typename T>
__attribute__((noinline)) static T read_lenient(char** cursor) {
  char* p = *cursor;
  while (!(char_class(*p) & (CC_DIGIT | CC_MINUS | CC_POINT)) && *p != '\0') p++;
  char* start = p;
  bool negative = *p == '-';
  p += negative;
  char* first = p;
  Digits digits;
  p = read_digits(p, &digits);
  if (*p == '.') return read_rare_form<T>(start, cursor);
  int exp = 0;
  unsigned char cls = char_class(*p);
  if (!(cls & CC_END)) {
    if (cls & CC_MINUS) return read_rare_form<T>(start, cursor);
    p = scan_exponent(p, &exp);
  }
  *cursor = p;
  T value;
  // Past 19 digits m has wrapped: the exact converter reads the text.
  if (digits.count > 19 || !from_decimal(digits.m, exp - digits.places, &value))
    value = from_text(first, p, (T*)nullptr);
  return negate_if(value, negative);
}

// What get_float and get_double skip before a number: neither digit nor
// '-' nor '.' nor the terminating zero.
struct SkipTable {
  bool of[256];
  constexpr SkipTable() : of() {
    for (int c = 1; c < 256; c++) of[c] = !(kCharClass.of[c] & (CC_DIGIT | CC_MINUS | CC_POINT));
  }
};
static constexpr SkipTable kSkip;

// The exponent after the plain form's digits, inline: a call there would
// cost the quick path registers to save. p is on the 'e'; returns the end,
// p when no digit follows.
static inline char* plain_exponent(char* p, int* exp) {
  char* q = p + 1;
  bool negative = *q == '-';
  q += *q == '-' || *q == '+';
  if (digit_of(*q) >= 10) return p;
  int value = 0;
  for (unsigned d; (d = digit_of(*q)) < 10; q++) {
    value = value * 10 + (int)d;
    if (value > kExponentLimit) value = kExponentLimit;
  }
  *exp = negative ? -value : value;
  return q;
}

static char* scan_exponent(char* p, int* exp) {
  if (*p != 'e' && *p != 'E') return p;
  return plain_exponent(p, exp);
}

// The form of nearly every number a server writes, [-]digits[.digits]
// [e[+-]digits] then a terminator, at most 9 digits before the point and
// 9 after it, read with no more than a branch a character: a branch that the processor predicts costs
// less than making the cursor wait on the bytes (a branch-free 16-byte
// read was slower). Sets *out and returns the terminator; nullptr for any
// other form, with out->number where read_lenient starts.
struct Plain {
  char* number;  // the sign or the first digit or point
  char* first;   // after the sign
  uint64_t m;    // below 2^63
  int exp;       // the power of ten of m's last digit
  bool negative;
};

static inline char* read_plain(char* p, Plain* out) {
  while (kSkip.of[(unsigned char)*p]) p++;
  out->number = p;
  out->negative = *p == '-';
  p += out->negative;
  char* first = p;
  out->first = first;
  // Unrolled, each place with a branch of its own: a predictor learns how
  // often the numbers end at each place, where one loop's single exit
  // would be mispredicted at every length change.
  uint64_t m = 0;
  int whole = 0;
#pragma GCC unroll 9
  for (int k = 0; k < 9; k++) {
    unsigned d = digit_of(p[k]);
    if (d >= 10) break;
    m = m * 10 + d;
    whole++;
  }
  p += whole;
  int places = 0;
  if (*p == '.') {
    p++;
#pragma GCC unroll 9
    for (int k = 0; k < 9; k++) {
      unsigned d = digit_of(p[k]);
      if (d >= 10) break;
      m = m * 10 + d;
      places++;
    }
    p += places;
  }
  // Longer numbers, whose digits go on here, are read out of line.
  if (__builtin_expect(digit_of(*p) < 10, 0)) return nullptr;
  int exp = 0;
  if (__builtin_expect((*p | 0x20) == 'e', 0)) p = plain_exponent(p, &exp);
  if (__builtin_expect(!ends_number(*p), 0)) return nullptr;
  out->m = m;
  out->exp = exp - places;
  return p;
}

// The slow ends of get_float and get_double, called last (a jump, not a
// call) so that the quick path saves no registers.
__attribute__((noinline)) static float float_any_form(char** cursor, char* number) {
  *cursor = number;
  float value = read_lenient<float>(cursor);
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return value;
}

__attribute__((noinline)) static float float_exactly(const char* first, const char* end, bool negative) {
  float value = float_from_text(first, end);
  if (value > FLT_MAX) value = FLT_MAX;
  return negate_if(value, negative);
}

__attribute__((noinline)) static double double_any_form(char** cursor, char* number) {
  *cursor = number;
  return read_lenient<double>(cursor);
}

__attribute__((noinline)) static double double_exactly(const char* first, const char* end, bool negative) {
  return negate_if(double_from_text(first, end), negative);
}

// Powers of ten that a float holds exactly.
static const float kPow10Float[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

float get_float(char** cursor) {
  Plain n;
  char* end = read_plain(*cursor, &n);
  if (__builtin_expect(end == nullptr, 0)) return float_any_form(cursor, n.number);
  *cursor = end;
  float value;
  // m and 10^-exp exact in float: one rounding, the quotient's; decided on
  // integers that are known before any floating-point result.
  if (__builtin_expect(n.m <= (1u << 24) && (unsigned)(-n.exp) <= 10, 1)) {
    value = (float)(int32_t)n.m / kPow10Float[-n.exp];
  } else if (!float_from_decimal(n.m, n.exp, &value)) {
    return float_exactly(n.first, end, n.negative);
  }
  return negate_if(value, n.negative);
}

double get_double(char** cursor) {
  Plain n;
  char* end = read_plain(*cursor, &n);
  if (__builtin_expect(end == nullptr, 0)) return double_any_form(cursor, n.number);
  *cursor = end;
  double value;
  if (__builtin_expect(!double_from_decimal(n.m, n.exp, &value), 0)) return double_exactly(n.first, end, n.negative);
  return negate_if(value, n.negative);
}

float get_float(char* text) { return get_float(&text); }
double get_double(char* text) { return get_double(&text); }

// scan_real for every form: an exponent, more than 19 digits.
__attribute__((noinline)) static bool scan_real_general(char** cursor, double* out) {
  char* p = *cursor;
  while (*p == ' ') p++;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  char* first = p;
  Digits digits;
  p = read_digits(p, &digits);
  if (digits.count == 0) return false;
  int exp = 0;
  p = scan_exponent(p, &exp);
  double value;
  if (digits.count > 19 || !double_from_decimal(digits.m, exp - digits.places, &value))
    value = double_from_text(first, p);
  *out = negate_if(value, negative);
  *cursor = p;
  return true;
}

bool scan_real(char** cursor, double* out) {
  char* p = *cursor;
  while (*p == ' ') p++;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  char* first = p;
  uint64_t m = 0;
  for (unsigned d; (d = digit_of(*p)) < 10; p++) m = m * 10 + d;
  char* point = p;
  if (*p == '.') {
    for (unsigned d; (d = digit_of(*++p)) < 10;) m = m * 10 + d;
  }
  ptrdiff_t length = p - first;
  ptrdiff_t digits = length - (p != point);
  if (*p == 'e' || *p == 'E' || length > 19 || digits == 0) return scan_real_general(cursor, out);
  int places = p == point ? 0 : (int)(p - point - 1);
  double value;
  if (!double_from_decimal(m, -places, &value)) value = double_from_text(first, p);
  *out = negate_if(value, negative);
  *cursor = p;
  return true;
}
