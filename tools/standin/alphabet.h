// The stand-in server's own code for the say alphabet shared by a coach and
// its players: base-74 numerals, the status reports that the players send
// and the world-state groups that the coach says. Written apart from the
// coach's codec on purpose, so that a fault on either side shows.
#ifndef TOOLS_STANDIN_ALPHABET_H
#define TOOLS_STANDIN_ALPHABET_H

#include <cstddef>

namespace standin {

// Digit values 0 to 73, in order; the last digit is the blank.
const char kSayAlphabet[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-().+*/?<>_ ";
const int kSayBase = 74;

// The digit value of c, or -1 when c is not in the alphabet.
inline int say_digit(char c) {
  for (int i = 0; i < kSayBase; i++)
    if (kSayAlphabet[i] == c) return i;
  return -1;
}

// Writes v as a numeral, most significant digit first, without leading
// zero digits (0 is the empty text). out needs 12 bytes for any 64-bit
// value; a smaller out is cut.
inline void encode74(unsigned long long v, char* out, size_t outsize) {
  char rev[24];
  int n = 0;
  while (v != 0 && n < 24) {
    rev[n++] = kSayAlphabet[v % kSayBase];
    v /= kSayBase;
  }
  size_t k = 0;
  while (n > 0 && k + 1 < outsize) out[k++] = rev[--n];
  if (outsize > 0) out[k] = '\0';
}

// Reads the numeral of len characters at text; false when a character is
// not in the alphabet.
inline bool decode74(const char* text, size_t len, unsigned long long* v) {
  *v = 0;
  for (size_t i = 0; i < len; i++) {
    int d = say_digit(text[i]);
    if (d < 0) return false;
    *v = *v * kSayBase + (unsigned long long)d;
  }
  return true;
}

// The payload of a player's status report: recovery level r (0..10, the
// recovery is 0.5 + r / 22) and stamina level s (0..15, the stamina is
// s / 16 of the maximum), as the numeral of (r * 16 + s) * 8.
inline void status_payload(int r, int s, char* out, size_t outsize) {
  encode74((unsigned long long)((r * 16 + s) * 8), out, outsize);
}

inline double recovery_of_level(int r) { return 0.5 + r / 22.0; }

// Reads a status report's payload of len characters: at most two digits
// (the largest report, r 10 and s 15, is 1400), a value whose low three
// bits are 0. False for anything else.
inline bool decode_status(const char* text, size_t len, int* r, int* s) {
  unsigned long long v;
  if (len < 1 || len > 2 || !decode74(text, len, &v) || v % 8 != 0 || v / 8 / 16 > 10) return false;
  *r = (int)(v / 8 / 16);
  *s = (int)(v / 8 % 16);
  return true;
}

// One player of a world state said by the coach.
struct WsPlayer {
  int own;     // 1: the coach's team, 0: the opponents
  int number;  // uniform number 1..11
  double x, y; // in the field's frame (mirrored back when the coach plays right)
};

// Decodes the payload of " (ws PAYLOAD)": groups of four digits, each the
// numeral of V = ((X * 300 + Y) * 11 + N) * 2 + T. The coach writes every
// position in the frame of a team playing to positive x; on_right undoes
// that. Returns the number of players written to out (at most max), or -1
// when the payload is not whole groups of the alphabet.
inline int decode_world_state(const char* payload, size_t len, bool on_right,
                              WsPlayer* out, int max) {
  if (len % 4 != 0) return -1;
  int n = 0;
  for (size_t g = 0; g < len; g += 4) {
    unsigned long long v;
    if (!decode74(payload + g, 4, &v)) return -1;
    if (n >= max) continue;
    WsPlayer p;
    p.own = v % 2 == 0;
    v /= 2;
    p.number = (int)(v % 11) + 1;
    v /= 11;
    int yy = (int)(v % 300);
    v /= 300;
    int xx = (int)v;
    p.x = (xx - 225) * 54.0 / 225.0;
    p.y = (yy - 150) * 35.0 / 150.0;
    if (on_right) {
      p.x = -p.x;
      p.y = -p.y;
    }
    out[n++] = p;
  }
  return n;
}

}  // namespace standin

#endif
