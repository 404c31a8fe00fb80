// Reading the few messages of the soccer server that the example player
// needs: its init answer, server_param, sense_body, a referee's word and a
// change of type. Every reader takes the message with its length and
// never reads past it, whatever arrived.
#ifndef TOOLS_EXAMPLE_PLAYER_SERVER_TEXT_H
#define TOOLS_EXAMPLE_PLAYER_SERVER_TEXT_H

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace example {

inline bool HasHead(const char* text, size_t length, const char* head) {
  size_t n = strlen(head);
  return length >= n && memcmp(text, head, n) == 0;
}

// Where the first occurrence of key is in text, or -1.
inline long Find(const char* text, size_t length, const char* key) {
  size_t n = strlen(key);
  for (size_t at = 0; n > 0 && at + n <= length; at++)
    if (memcmp(text + at, key, n) == 0) return (long)at;
  return -1;
}

// A number at text[*at] (strtod's form, at most 31 characters); *at moves
// past it.
inline bool Number(const char* text, size_t length, size_t* at, double* value) {
  char copy[32];
  size_t n = 0;
  while (*at + n < length && n + 1 < sizeof copy && strchr("+-.0123456789eE", text[*at + n]) != nullptr) {
    copy[n] = text[*at + n];
    n++;
  }
  copy[n] = '\0';
  char* end = nullptr;
  *value = strtod(copy, &end);
  if (n == 0 || end != copy + n) return false;
  *at += n;
  return true;
}

inline bool Whole(const char* text, size_t length, size_t* at, int* value) {
  double v;
  size_t start = *at;
  if (!Number(text, length, at, &v) || !(v >= -1e9 && v <= 1e9) || v != (double)(int)v) {
    *at = start;
    return false;
  }
  *value = (int)v;
  return true;
}

inline bool Skip(const char* text, size_t length, size_t* at, const char* word) {
  size_t n = strlen(word);
  if (*at > length || length - *at < n || memcmp(text + *at, word, n) != 0) return false;
  *at += n;
  return true;
}

// A named parameter of server_param: "(NAME VALUE)".
inline bool NamedNumber(const char* text, size_t length, const char* name, double* value) {
  char key[48];
  int k = snprintf(key, sizeof key, "(%s ", name);
  if (k < 0 || (size_t)k >= sizeof key) return false;
  long found = Find(text, length, key);
  if (found < 0) return false;
  size_t at = (size_t)found + (size_t)k;
  return Number(text, length, &at, value) && at < length && text[at] == ')';
}

// "(init SIDE NUMBER MODE)": side 'l' or 'r', the uniform number, the
// play mode's name (cut to fit mode).
inline bool ReadInit(const char* text, size_t length, char* side, int* number, char* mode, size_t modesize) {
  size_t at = 0;
  if (!Skip(text, length, &at, "(init ") || at + 2 > length) return false;
  *side = text[at];
  if ((*side != 'l' && *side != 'r') || text[at + 1] != ' ') return false;
  at += 2;
  if (!Whole(text, length, &at, number) || *number < 1 || *number > 11 || !Skip(text, length, &at, " ")) return false;
  size_t n = 0;
  while (at + n < length && text[at + n] != ')' && n + 1 < modesize) {
    char c = text[at + n];
    mode[n++] = (c >= 'a' && c <= 'z') || c == '_' ? c : '?';
  }
  mode[n] = '\0';
  return n > 0;
}

// "(sense_body TIME ... (stamina STAMINA EFFORT [CAPACITY]) ...)".
inline bool ReadSenseBody(const char* text, size_t length, int* time, double* stamina) {
  size_t at = 0;
  if (!Skip(text, length, &at, "(sense_body ") || !Whole(text, length, &at, time)) return false;
  long found = Find(text + at, length - at, "(stamina ");
  if (found < 0) return false;
  at += (size_t)found + 9;
  return Number(text, length, &at, stamina);
}

// "(change_player_type NUMBER TYPE)" of the own team, or
// "(change_player_type NUMBER)" of the other (type -1).
inline bool ReadChangeOfType(const char* text, size_t length, int* number, int* type) {
  size_t at = 0;
  if (!Skip(text, length, &at, "(change_player_type ") || !Whole(text, length, &at, number)) return false;
  *type = -1;
  if (Skip(text, length, &at, " ") && !Whole(text, length, &at, type)) return false;
  return Skip(text, length, &at, ")");
}

// "(hear TIME referee WORD)": the time and the word (cut to fit word).
inline bool ReadReferee(const char* text, size_t length, int* time, char* word, size_t wordsize) {
  size_t at = 0;
  if (!Skip(text, length, &at, "(hear ") || !Whole(text, length, &at, time) || !Skip(text, length, &at, " referee "))
    return false;
  size_t n = 0;
  while (at + n < length && text[at + n] != ')' && n + 1 < wordsize) {
    word[n] = text[at + n];
    n++;
  }
  word[n] = '\0';
  return n > 0;
}

}  // namespace example

#endif
