// Cursor-based scanners that read server text in place.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "utils/saturate.h"
#include "utils/utils.h"

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

static bool is_letter(char c) { return isalpha((unsigned char)c) != 0; }

static bool ends_number(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == ')' || c == ',' || c == '\0';
}

static bool starts_real(char c) { return is_digit(c) || c == '-' || c == '.'; }

// Reads the exponent part "e[+-]digits" at p into *exp and returns the
// character after it; returns p unchanged when p holds no such part.
// The exponent saturates at +-400, far beyond any double.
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
  for (; is_digit(*q); q++) {
    value = value * 10 + (*q - '0');
    if (value > 400) value = 400;
  }
  *exp = sign * value;
  return q;
}

static double apply_exponent(double value, int exp) {
  if (exp == 0 || value == 0) return value;
  return value * pow(10.0, exp);
}

// A number ends at a terminator, after an exponent part, or at any other
// character that cannot belong to it (the cursor is then left on that
// character). A '-' anywhere in the number makes it negative.
int get_int(char** cursor) {
  char* p = *cursor;
  while (*p != '\0' && !is_digit(*p) && *p != '-') p++;
  long long value = 0;
  bool negative = false;
  for (; !ends_number(*p); p++) {
    if (*p == '-') {
      negative = true;
    } else if (is_digit(*p)) {
      value = value * 10 + (*p - '0');
      if (value > 2147483648LL) value = 2147483648LL;
    } else {
      break;
    }
  }
  *cursor = p;
  if (negative) return value >= 2147483648LL ? INT_MIN : (int)-value;
  return value > INT_MAX ? INT_MAX : (int)value;
}

// The integer part is accumulated in double and rounded to float at every
// step, the fraction in single precision; the exponent applies in double.
float get_float(char** cursor) {
  char* p = *cursor;
  while (*p != '\0' && !starts_real(*p)) p++;
  float value = 0;
  float divisor = 1;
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
        value = saturate_float((double)value * 10 + (*p - '0'));
      }
    } else {
      p = scan_exponent(p, &exp);
      break;
    }
  }
  *cursor = p;
  float result = saturate_float(apply_exponent(value, exp));
  return negative ? -result : result;
}

double get_double(char** cursor) {
  char* p = *cursor;
  while (*p != '\0' && !starts_real(*p)) p++;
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

int get_int(char* text) { return get_int(&text); }
float get_float(char* text) { return get_float(&text); }
double get_double(char* text) { return get_double(&text); }

void get_word(char** cursor) {
  char* p = *cursor;
  while (*p != '\0' && !is_letter(*p)) p++;
  *cursor = p;
}

void get_next_word(char** cursor) {
  char* p = *cursor;
  while (is_letter(*p)) p++;
  while (*p != '\0' && !is_letter(*p)) p++;
  *cursor = p;
}

void get_word(char** cursor, char* out, size_t outsize) {
  char* p = *cursor;
  while (*p == ' ' || *p == '\t') p++;
  size_t n = 0;
  for (; *p != ' ' && *p != '\t' && *p != '\n' && *p != '\0'; p++) {
    if (n + 1 < outsize) out[n++] = *p;
  }
  if (outsize > 0) out[n] = '\0';
  *cursor = p;
}

Bool advance_to(char c, char** cursor) {
  char* p = *cursor;
  while (*p != c && *p != '\0') p++;
  *cursor = p;
  return *p == c;
}

// Moves the cursor just past the first ':'; on a line without one it
// reports, leaves the cursor null and returns FALSE.
static Bool skip_past_colon(char** cursor) {
  if (!advance_to(':', cursor)) {
    my_error("Observe (GetNumFromLine): malformed count line");
    *cursor = nullptr;
    return FALSE;
  }
  (*cursor)++;
  return TRUE;
}

Bool GetIntOffLine(char** cursor, int* out) {
  if (!skip_past_colon(cursor)) return FALSE;
  *out = get_int(cursor);
  return TRUE;
}

Bool GetDoubleOffLine(char** cursor, double* out) {
  if (!skip_past_colon(cursor)) return FALSE;
  *out = saturate_float(get_double(cursor));
  return TRUE;
}

Bool GetIntFromLine(char* line, int* out) { return GetIntOffLine(&line, out); }

Bool GetDoubleFromLine(char* line, double* out) { return GetDoubleOffLine(&line, out); }

Bool GetFloatFromLine(char* line, float* out) {
  double value;
  if (!GetDoubleOffLine(&line, &value)) return FALSE;
  *out = (float)value;
  return TRUE;
}

Bool isblank(char c) { return c == '\n' || c == ' ' || c == '\t'; }

Bool skip_white_space(std::istream& in) {
  char c;
  while (in.get(c)) {
    if (!isspace((unsigned char)c)) {
      in.putback(c);
      return TRUE;
    }
  }
  return FALSE;
}

Bool advance_to_on_line(std::istream& in, char c) {
  char ch;
  while (in.get(ch)) {
    if (ch == c) {
      in.putback(ch);
      return TRUE;
    }
    if (ch == '\n') return FALSE;
  }
  return FALSE;
}

void get_leading_directory(const char* path, char* out, size_t outsize) {
  if (outsize == 0) return;
  const char* slash = strrchr(path, '/');
  if (slash == nullptr) {
    snprintf(out, outsize, "./");
    return;
  }
  size_t len = (size_t)(slash - path) + 1;
  if (len > outsize - 1) len = outsize - 1;
  snprintf(out, outsize, "%.*s", (int)len, path);
}
