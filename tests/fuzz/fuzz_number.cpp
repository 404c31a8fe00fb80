// Any bytes as text for the number readers: get_float, get_double and
// scan_real, number after number to the end of the text, each against the
// C library's strtof and strtod on the same number spelled plainly (the
// readers' grammar written out one character at a time here). The text
// lies in a heap buffer of exactly its size, so that a read past its end
// is a finding.
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "utils/utils.h"

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Ends(char c) { return c == ' ' || c == '\t' || c == '\n' || c == ')' || c == ',' || c == '\0'; }

// "e[+-]digits" at p: its end, the exponent (saturated as the readers
// saturate it) into *exp; p when there is none.
const char* Exponent(const char* p, long* exp) {
  if (*p != 'e' && *p != 'E') return p;
  const char* q = p + 1;
  bool negative = *q == '-';
  if (*q == '-' || *q == '+') q++;
  if (!Digit(*q)) return p;
  long value = 0;
  for (; Digit(*q); q++) {
    value = value * 10 + (*q - '0');
    if (value > 100000) value = 100000;
  }
  *exp = negative ? -value : value;
  return q;
}

// The lenient readers' number at p: its plain spelling into *plain and
// its end.
const char* Lenient(const char* p, std::string* plain) {
  while (!(Digit(*p) || *p == '-' || *p == '.') && *p != '\0') p++;
  bool negative = false, point = false;
  std::string digits = "0";
  long exp = 0;
  for (;; p++) {
    if (*p == '-') {
      negative = true;
    } else if (*p == '.') {
      if (!point) digits += '.';
      point = true;
    } else if (Digit(*p)) {
      digits += *p;
    } else {
      if (!Ends(*p)) p = Exponent(p, &exp);
      break;
    }
  }
  *plain = (negative ? "-" : "") + digits + "e" + std::to_string(exp);
  return p;
}

// scan_real's number at p: its plain spelling and end, or nullptr.
const char* Strict(const char* p, std::string* plain) {
  while (*p == ' ') p++;
  const char* start = p;
  if (*p == '-' || *p == '+') p++;
  const char* first = p;
  while (Digit(*p)) p++;
  size_t digits = (size_t)(p - first);
  if (*p == '.') {
    const char* fraction = ++p;
    while (Digit(*p)) p++;
    digits += (size_t)(p - fraction);
  }
  if (digits == 0) return nullptr;
  long exp = 0;
  const char* end = Exponent(p, &exp);
  *plain = std::string(start, p) + "e" + std::to_string(exp);
  return end;
}

template <typename T>
bool Same(T a, T b) {
  return memcmp(&a, &b, sizeof a) == 0;
}

void Fail(const char* reader, const std::string& plain) {
  fprintf(stderr, "%s differs from the C library on %s\n", reader, plain.c_str());
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  char* const base = text.data();
  char* const end = base + strlen(base);
  std::string plain;

  // Number after number, as the sight and parameter parsers read them.
  for (char* cursor = base; cursor < end;) {
    const char* want_end = Lenient(cursor, &plain);
    float want_float = strtof(plain.c_str(), nullptr);
    if (want_float > FLT_MAX) want_float = FLT_MAX;
    if (want_float < -FLT_MAX) want_float = -FLT_MAX;
    double want_double = strtod(plain.c_str(), nullptr);
    char* at = cursor;
    if (!Same(get_float(&at), want_float) || at != want_end) Fail("get_float", plain);
    at = cursor;
    if (!Same(get_double(&at), want_double) || at != want_end) Fail("get_double", plain);
    // A character that ends nothing is passed over, as the parsers do.
    cursor = at > cursor ? at : cursor + 1;
  }

  // The strict reader at every blank-separated position, as the text logs
  // read their numbers.
  for (char* cursor = base; cursor < end; cursor++) {
    if (cursor != base && cursor[-1] != ' ') continue;
    const char* want_end = Strict(cursor, &plain);
    double value = 0;
    char* at = cursor;
    bool read = scan_real(&at, &value);
    if (read != (want_end != nullptr)) Fail("scan_real", plain);
    if (!read) {
      if (at != cursor) Fail("scan_real", "(cursor moved)");
      continue;
    }
    if (!Same(value, strtod(plain.c_str(), nullptr)) || at != want_end) Fail("scan_real", plain);
  }
  return 0;
}
