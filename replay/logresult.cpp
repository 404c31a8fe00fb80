// The server's final word in a game log: the score of each side.
#include <cstring>

#include "replay/logfile.h"

// One to six digits, so number_of never exceeds 999999 and fits an int.
static bool all_digits(const char* p, size_t n) {
  if (n == 0 || n > 6) return false;
  for (size_t i = 0; i < n; i++)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

static int number_of(const char* p, size_t n) {
  int value = 0;
  for (size_t i = 0; i < n; i++) value = value * 10 + (p[i] - '0');
  return value;
}

// One side of "NAME[_COACH]_SCORE[_PENALTIES[w]]" or "null": the first
// all-digit part after the name is the score, the next one the shoot-out's.
static bool parse_side(const char* p, size_t n, const char* name, int* score, int* penalties) {
  *penalties = -1;
  // A side shown as null scores 0 with no shoot-out.
  if (n == 4 && memcmp(p, "null", 4) == 0) {
    *score = 0;
    return true;
  }
  size_t name_length = strlen(name);
  // The part must start with the exact name and an underscore; an empty name never matches.
  if (name_length == 0 || n <= name_length || memcmp(p, name, name_length) != 0 || p[name_length] != '_')
    return false;
  size_t i = name_length + 1;
  bool have_score = false;
  // Parts between underscores: those before the first all-digit one, such as a coach's name, are
  // passed over. For the name A, "A_c_3_4w" gives score 3 and penalties 4.
  while (i < n) {
    size_t j = i;
    while (j < n && p[j] != '_') j++;
    size_t part = j - i;
    if (!have_score && all_digits(p + i, part)) {
      *score = number_of(p + i, part);
      have_score = true;
    } else if (have_score) {
      size_t digits = part > 0 && p[i + part - 1] == 'w' ? part - 1 : part;
      if (!all_digits(p + i, digits)) return false;
      *penalties = number_of(p + i, digits);
      // The shoot-out part must be the last one.
      return j == n;
    }
    i = j + 1;
  }
  return have_score;
}

bool ParseResultMessage(const char* text, size_t length, const char* left_name, const char* right_name,
                        int score[2], int penalties[2]) {
  static const char kHead[] = "(result ";
  const size_t head = sizeof kHead - 1;
  if (length < head || memcmp(text, kHead, head) != 0) return false;
  // "(result STAMP LEFT-vs-RIGHT)"
  const char* p = (const char*)memchr(text + head, ' ', length - head);
  if (p == nullptr) return false;
  p++;
  const char* end = text + length;
  while (end > p && (end[-1] == ')' || end[-1] == ' ' || end[-1] == '\n')) end--;
  const char* vs = nullptr;
  // The first "-vs-" after the stamp splits the two sides.
  for (const char* q = p; q + 4 <= end; q++) {
    if (memcmp(q, "-vs-", 4) == 0) {
      vs = q;
      break;
    }
  }
  if (vs == nullptr) return false;
  int s[2], pen[2];
  if (!parse_side(p, (size_t)(vs - p), left_name, &s[0], &pen[0]) ||
      !parse_side(vs + 4, (size_t)(end - vs - 4), right_name, &s[1], &pen[1]))
    return false;
  // score and penalties are written only when both sides parse.
  for (int i = 0; i < 2; i++) {
    score[i] = s[i];
    penalties[i] = pen[i];
  }
  return true;
}
