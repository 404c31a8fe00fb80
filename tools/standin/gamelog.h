// Writes the match as a game log of the soccer simulation server.
//   version 1: every record is 2052 bytes: a 2-byte mode and a 2050-byte
//              body (a show frame, or a message: board and 2048 bytes of
//              text, zero-padded).
//   version 2: the header "ULG" and the byte 2; then per record the 2-byte
//              mode and, for a show frame (mode 1), its 316-byte body; for a
//              message (mode 2), the 2-byte board, the 2-byte length of the
//              text and the text without a terminating zero.
// Every 16-bit field is big-endian (the message length too, as today's
// server writes it). Show frame body: play mode byte, a pad byte, left team
// name (16 bytes, zero-padded) and score, right team name and score, 23
// objects (the ball, then the left and the right players) of six 16-bit
// fields (enable, side 1 / -1 / 0, number, body direction, x * 16, y * 16),
// and the time.
#ifndef TOOLS_STANDIN_GAMELOG_H
#define TOOLS_STANDIN_GAMELOG_H

#include <cmath>
#include <cstdio>
#include <cstring>

#include "match.h"
#include "messages.h"

namespace standin {

const int kLogRecordSize = 2052;
const int kLogFrameBody = 316;
const int kLogMessageMax = 2048;
const int kMessageBoard = 1;  // referee messages
const int kLogBoard = 2;      // commands received from clients

struct GameLog {
  FILE* file;
  int version;
  bool failed;
};

inline void put16(unsigned char* p, int v) {
  unsigned u = (unsigned)v & 0xffffu;
  p[0] = (unsigned char)(u >> 8);
  p[1] = (unsigned char)(u & 0xffu);
}

inline short log_scaled(double v) {
  double s = std::round(v * 16.0);
  return (short)(s > 32767 ? 32767 : (s < -32768 ? -32768 : s));
}

inline void log_write(GameLog& log, const void* data, size_t n) {
  if (!log.file || log.failed) return;
  if (std::fwrite(data, 1, n, log.file) != n) log.failed = true;
}

// Opens the log and writes its header; false when the file cannot be made.
inline bool gamelog_open(GameLog& log, const char* path, int version) {
  log.version = version;
  log.failed = false;
  log.file = std::fopen(path, "wb");
  if (!log.file) return false;
  if (version == 2) log_write(log, "ULG\x02", 4);
  return !log.failed;
}

inline void gamelog_frame(GameLog& log, const Match& m, const Teams& teams) {
  if (!log.file) return;
  unsigned char rec[kLogRecordSize];
  std::memset(rec, 0, sizeof rec);
  put16(rec, 1);
  unsigned char* b = rec + 2;
  b[0] = (unsigned char)m.mode;
  for (int s = 0; s < 2; s++) {
    unsigned char* team = b + 2 + 18 * s;
    std::memcpy(team, teams.name[s], strnlen(teams.name[s], 16));
    put16(team + 16, m.score[s]);
  }
  unsigned char* obj = b + 38;
  put16(obj, 1);
  put16(obj + 8, log_scaled(m.ball.x));
  put16(obj + 10, log_scaled(m.ball.y));
  for (int s = 0; s < 2; s++)
    for (int n = 1; n <= kTeamSize; n++) {
      const Mover& p = m.pl[s][n];
      unsigned char* o = obj + 12 * (s * kTeamSize + n);
      bool gone = s == m.us && m.absent[n];  // not connected yet: disabled
      put16(o, gone ? 0 : (n == 1 ? 0x09 : 0x01));  // standing; 8 marks a goalkeeper
      put16(o + 2, s == 0 ? 1 : -1);
      put16(o + 4, n);
      put16(o + 6, (int)std::lround(p.body));
      put16(o + 8, log_scaled(p.x));
      put16(o + 10, log_scaled(p.y));
    }
  put16(b + 314, m.time);
  log_write(log, rec, log.version == 1 ? (size_t)kLogRecordSize : (size_t)(2 + kLogFrameBody));
}

inline void gamelog_message(GameLog& log, int board, const char* text) {
  if (!log.file) return;
  unsigned char rec[kLogRecordSize];
  std::memset(rec, 0, sizeof rec);
  size_t n = strnlen(text, kLogMessageMax);
  put16(rec, 2);
  put16(rec + 2, board);
  if (log.version == 1) {
    if (n > (size_t)kLogMessageMax - 1) n = kLogMessageMax - 1;
    std::memcpy(rec + 4, text, n);
    log_write(log, rec, kLogRecordSize);
    return;
  }
  put16(rec + 4, (int)n);
  std::memcpy(rec + 6, text, n);
  log_write(log, rec, 6 + n);
}

// Closes the log; false when any write failed.
inline bool gamelog_close(GameLog& log) {
  if (!log.file) return true;
  bool ok = !log.failed && std::fclose(log.file) == 0;
  log.file = nullptr;
  return ok;
}

}  // namespace standin

#endif
