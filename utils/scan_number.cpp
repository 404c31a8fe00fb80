// The readers of real numbers in server text and logs: get_float,
// get_double, scan_real. One pass over the characters gathers the digits
// as an integer and the power of ten; the conversion is then one product
// (decimal.h), correctly rounded, with the exact converter for the few it
// cannot prove. No read goes past the character that ends the number.
#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "utils/charclass.h"
#include "utils/decimal.h"
#include "utils/utils.h"

// Far beyond any float or double even with 19 digits or 800 kept digits,
// and far from overflowing an int.
static const int kExponentLimit = 100000;

// Reads the exponent part "e[+-]digits" at p into *exp and returns the
// character after it; returns p unchanged when p holds no such part.
static char* scan_exponent(char* p, int* exp) {
  if (*p != 'e' && *p != 'E') return p;
  char* q = p + 1;
  int sign = 1;
  if (*q == '-' || *q == '+') {
    if (*q == '-') sign = -1;
    q++;
  }
  if (!is_digit(*q)) return p;
  int value = 0;
  for (unsigned d; (d = digit_of(*q)) < 10; q++) {
    value = value * 10 + (int)d;
    if (value > kExponentLimit) value = kExponentLimit;
  }
  *exp = sign * value;
  return q;
}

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

// The lenient reader of get_float and get_double. The common form,
// [-]digits[.digits][e[+-]digits] up to its end, is read in one pass; a
// '-' or a second '.' inside the number goes to read_rare_form.
template <typename T>
static T read_lenient(char** cursor) {
  char* p = *cursor;
  while (!(char_class(*p) & (CC_DIGIT | CC_MINUS | CC_POINT)) && *p != '\0') p++;
  char* start = p;
  bool negative = *p == '-';
  p += negative;
  char* first = p;
  uint64_t m = 0;
  for (unsigned d; (d = digit_of(*p)) < 10; p++) m = m * 10 + d;
  ptrdiff_t digits = p - first;
  int places = 0;
  if (*p == '.') {
    char* fraction = ++p;
    for (unsigned d; (d = digit_of(*p)) < 10; p++) m = m * 10 + d;
    digits += p - fraction;
    places = (int)(p - fraction < kExponentLimit ? p - fraction : kExponentLimit);
  }
  int exp = 0;
  unsigned char cls = char_class(*p);
  if (!(cls & CC_END)) {
    if (cls & (CC_MINUS | CC_POINT)) return read_rare_form<T>(start, cursor);
    p = scan_exponent(p, &exp);
  }
  *cursor = p;
  T value;
  // Past 19 digits m has wrapped: the exact converter reads the text.
  if (digits > 19 || !from_decimal(m, exp - places, &value)) value = from_text(first, p, (T*)nullptr);
  return negative ? -value : value;
}

float get_float(char** cursor) {
  float value = read_lenient<float>(cursor);
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return value;
}

double get_double(char** cursor) { return read_lenient<double>(cursor); }

float get_float(char* text) { return get_float(&text); }
double get_double(char* text) { return get_double(&text); }

bool scan_real(char** cursor, double* out) {
  char* p = *cursor;
  while (*p == ' ') p++;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  char* first = p;
  uint64_t m = 0;
  for (unsigned d; (d = digit_of(*p)) < 10; p++) m = m * 10 + d;
  ptrdiff_t digits = p - first;
  int places = 0;
  if (*p == '.') {
    char* fraction = ++p;
    for (unsigned d; (d = digit_of(*p)) < 10; p++) m = m * 10 + d;
    digits += p - fraction;
    places = (int)(p - fraction < kExponentLimit ? p - fraction : kExponentLimit);
  }
  if (digits == 0) return false;
  int exp = 0;
  p = scan_exponent(p, &exp);
  double value;
  if (digits > 19 || !double_from_decimal(m, exp - places, &value)) value = double_from_text(first, p);
  *out = negative ? -value : value;
  *cursor = p;
  return true;
}
