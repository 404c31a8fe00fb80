// Faulty datagrams with which the stand-in server tests a coach: garbage,
// cut-short and bent copies of real messages, an empty datagram, and
// datagrams larger than a coach's receive buffer. They are drawn from a
// generator of their own, so that the match stays the one its seed gives.
#ifndef TOOLS_STANDIN_FAULTS_H
#define TOOLS_STANDIN_FAULTS_H

#include <cstdio>
#include <cstring>

#include "match.h"

namespace standin {

// The bytes of one datagram as sent: no terminating zero is added.
struct Bytes {
  unsigned char b[8192];
  size_t len;
  void clear() { len = 0; }
  void put(const void* p, size_t n) {
    if (n > sizeof b - len) n = sizeof b - len;
    std::memcpy(b + len, p, n);
    len += n;
  }
  void put(const char* text) { put(text, std::strlen(text)); }
};

enum GarbageKind { GK_Random, GK_Empty, GK_CutSight, GK_CutReferee, GK_CutHeard, GK_CutType,
                   GK_BentSight, GK_Count };
const char* const kGarbageNames[GK_Count] = {"random",   "empty",    "cut-sight", "cut-referee",
                                             "cut-hear", "cut-type", "bent-sight"};

enum OversizeKind { OK_PaddedSight, OK_SightBehindPadding, OK_LongHeard, OK_Random, OK_Count };
const char* const kOversizeNames[OK_Count] = {"padded-sight", "sight-behind-padding", "long-hear",
                                              "long-random"};

// n random bytes: zero bytes and bytes of 128 and more among them.
inline void random_bytes(Rng& rng, size_t n, Bytes& out) {
  for (size_t i = 0; i < n && out.len < sizeof out.b; i++) out.b[out.len++] = (unsigned char)rng.below(256);
}

// The first 1 to all of the text's characters, never its terminating zero
// byte; when something is cut off, a zero byte may follow the rest.
inline void cut_copy(Rng& rng, const char* text, Bytes& out) {
  out.clear();
  size_t n = std::strlen(text);
  if (n == 0) return;
  size_t keep = 1 + (size_t)rng.below((int)n);
  out.put(text, keep);
  if (keep < n && rng.below(2)) out.put("", 1);
}

// The text and its zero byte with one to four bytes replaced at random.
inline void bent_copy(Rng& rng, const char* text, Bytes& out) {
  out.clear();
  out.put(text, std::strlen(text) + 1);
  int changes = 1 + rng.below(4);
  for (int i = 0; i < changes; i++) out.b[rng.below((int)out.len)] = (unsigned char)rng.below(256);
}

// The messages that garbage copies: the latest of each kind sent (empty
// text when none was), and a player type announcement.
struct Originals {
  const char* sight;
  const char* referee;
  const char* heard;
  const char* player_type;
};

// One garbage datagram of a kind drawn at random; a copy of a kind that
// has not been sent yet becomes random bytes. Returns the kind made.
inline int make_garbage(Rng& rng, const Originals& o, Bytes& out) {
  int kind = rng.below(GK_Count);
  const char* text = kind == GK_CutSight || kind == GK_BentSight ? o.sight
                     : kind == GK_CutReferee                     ? o.referee
                     : kind == GK_CutHeard                       ? o.heard
                     : kind == GK_CutType                        ? o.player_type
                                                                 : nullptr;
  if (text && !*text) kind = GK_Random;
  out.clear();
  if (kind == GK_Random)
    random_bytes(rng, 1 + (size_t)rng.below(300), out);
  else if (kind == GK_BentSight)
    bent_copy(rng, text, out);
  else if (kind != GK_Empty)
    cut_copy(rng, text, out);
  return kind;
}

// Objects that no sight of a coach holds, as padding, then blanks up to
// the length until.
inline void put_padding(Rng& rng, size_t until, Bytes& out) {
  char object[48];
  while (out.len + sizeof object < until) {
    std::snprintf(object, sizeof object, " ((f p %c %d) %d %d)", rng.below(2) ? 'l' : 'r', rng.below(100),
                  rng.below(105) - 52, rng.below(68) - 34);
    out.put(object);
  }
  while (out.len < until && out.len < sizeof out.b) out.b[out.len++] = ' ';
}

// One datagram of 3000 to 8000 bytes, of a kind drawn at random: the
// sight with padding objects after the players or before the ball and
// the players, a player's message of that length (a text of letters), or
// random bytes. The sight's text and zero byte stay whole. Returns the
// kind made.
inline int make_oversize(Rng& rng, const char* sight, const char* team, int time, Bytes& out) {
  int kind = rng.below(OK_Count);
  if (!*sight && kind != OK_LongHeard) kind = OK_Random;
  size_t size = 3000 + (size_t)rng.below(5001);
  out.clear();
  if (kind == OK_PaddedSight || kind == OK_SightBehindPadding) {
    // Objects are inserted after the goals or before the closing parenthesis.
    const char* end = sight + std::strlen(sight) - 1;
    const char* split = kind == OK_PaddedSight ? end : std::strstr(sight, " ((b");
    if (!split) split = end;
    size_t rest = std::strlen(split) + 1;
    out.put(sight, (size_t)(split - sight));
    put_padding(rng, size > rest ? size - rest : 0, out);
    out.put(split, rest);
  } else if (kind == OK_LongHeard) {
    char head[64];
    std::snprintf(head, sizeof head, "(hear %d (p \"%s\" %d) \"", time, team, 2 + rng.below(10));
    out.put(head);
    while (out.len + 4 < size) out.b[out.len++] = (unsigned char)('a' + rng.below(26));
    out.put("\")", 3);
  } else {
    random_bytes(rng, size, out);
  }
  return kind;
}

}  // namespace standin

#endif
