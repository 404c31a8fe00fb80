// Cursor-based scanners that read server text in place (the real
// numbers: scan_number.cpp).
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "utils/charclass.h"
#include "utils/utils.h"

// A number ends at a terminator, after an exponent part, or at any other
// character that cannot belong to it (the cursor is then left on that
// character). A '-' anywhere in the number makes it negative.
int get_int(char** cursor) {
  char* p = *cursor;
  while (!(char_class(*p) & (CC_DIGIT | CC_MINUS)) && *p != '\0') p++;
  // The common form first: [-]DIGITS, at most 9 of them, then a terminator.
  char* q = p + (*p == '-');
  char* first = q;
  int whole = 0;
  for (unsigned d; q - first < 9 && (d = digit_of(*q)) < 10; q++) whole = whole * 10 + (int)d;
  if (ends_number(*q)) {
    *cursor = q;
    return *p == '-' ? -whole : whole;
  }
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

bool scan_integer(char** cursor, long long* out) {
  char* p = *cursor;
  while (*p == ' ') p++;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  if (digit_of(*p) >= 10) return false;
  long long value = 0;
  for (unsigned d; (d = digit_of(*p)) < 10; p++) {
    // Past 18 digits the value stays where it is: no overflow.
    if (value < 100000000000000000LL) value = value * 10 + d;
  }
  *out = negative ? -value : value;
  *cursor = p;
  return true;
}

int get_int(char* text) { return get_int(&text); }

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

// The nearest float, kept in a double: one rounding, not two.
Bool GetDoubleOffLine(char** cursor, double* out) {
  if (!skip_past_colon(cursor)) return FALSE;
  *out = get_float(cursor);
  return TRUE;
}

Bool GetIntFromLine(char* line, int* out) { return GetIntOffLine(&line, out); }

Bool GetDoubleFromLine(char* line, double* out) { return GetDoubleOffLine(&line, out); }

Bool GetFloatFromLine(char* line, float* out) {
  if (!skip_past_colon(&line)) return FALSE;
  *out = get_float(&line);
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
