// What the game log writers share: the file (plain, or gzip-compressed
// with zlib as today's server does with game_log_compression), a fixed
// buffer in which one record is built, and the true state of a frame that
// every format writes in its own precision.
#ifndef TOOLS_STANDIN_LOGBUF_H
#define TOOLS_STANDIN_LOGBUF_H

#include <zlib.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "match.h"

namespace standin {

// The game log versions: 1 to 6, and JSON, which today's server numbers -1.
const int kLogJson = -1;
inline bool log_version_valid(int v) { return v == kLogJson || (v >= 1 && v <= 6); }

inline void put16(unsigned char* p, int v) {
  unsigned u = (unsigned)v & 0xffffu;
  p[0] = (unsigned char)(u >> 8);
  p[1] = (unsigned char)(u & 0xffu);
}

inline void put32(unsigned char* p, long v) {
  unsigned long u = (unsigned long)v & 0xffffffffUL;
  p[0] = (unsigned char)(u >> 24);
  p[1] = (unsigned char)((u >> 16) & 0xffu);
  p[2] = (unsigned char)((u >> 8) & 0xffu);
  p[3] = (unsigned char)(u & 0xffu);
}

// One record being built; cut marks that it did not fit.
struct LogBuf {
  unsigned char b[32768];
  size_t len;
  bool cut;

  void clear() {
    len = 0;
    cut = false;
  }
  void bytes(const void* p, size_t n) {
    if (n > sizeof b - len) {
      cut = true;
      return;
    }
    std::memcpy(b + len, p, n);
    len += n;
  }
  void str(const char* s) { bytes(s, std::strlen(s)); }
  void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    size_t room = sizeof b - len;
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf((char*)b + len, room, fmt, ap);
    va_end(ap);
    if (n < 0 || (size_t)n >= room)
      cut = true;
    else
      len += (size_t)n;
  }
  // A number as the server prints a double (six significant digits).
  void g(double v) { add("%g", v); }
  // A number quantized to the step q, as the server's monitor forms do.
  void q(double v, double step) { add("%g", std::rint(v / step) * step); }
};

// The log's file, plain or gzip-compressed.
struct LogSink {
  FILE* file;
  gzFile gz;
  bool failed;

  // level 0: plain; 1..9: gzip at that level.
  bool open(const char* path, int level) {
    file = nullptr;
    gz = nullptr;
    failed = false;
    if (level > 0) {
      char mode[16];
      std::snprintf(mode, sizeof mode, "wb%d", level);
      gz = gzopen(path, mode);
      return gz != nullptr;
    }
    file = std::fopen(path, "wb");
    return file != nullptr;
  }
  bool is_open() const { return file || gz; }
  void write(const void* data, size_t n) {
    if (failed || n == 0) return;
    if (gz)
      failed = gzwrite(gz, data, (unsigned)n) != (int)n;
    else if (file)
      failed = std::fwrite(data, 1, n, file) != n;
  }
  void write(const LogBuf& buf) {
    if (buf.cut) failed = true;
    write(buf.b, buf.len);
  }
  // False when any write failed.
  bool close() {
    bool ok = !failed;
    if (gz) ok = gzclose(gz) == Z_OK && ok;
    if (file) ok = std::fclose(file) == 0 && ok;
    gz = nullptr;
    file = nullptr;
    return ok;
  }
};

// The state bits of a player, as today's server has them.
const int kStateStanding = 0x1;
const int kStateKick = 0x2;
const int kStateGoalie = 0x8;
const int kStateYellowCard = 0x40000;
const int kStateRedCard = 0x80000;

const double kStaminaMax = 8000;
const double kStaminaCapacity = 130600;
const double kViewWidthDeg = 90;

// A player as a frame shows him: angles in degrees, the neck relative to
// the body, the counters as the server's totals of each command.
struct PlayerTruth {
  bool on;  // connected: a player who has not connected yet is disabled
  int type, state;
  double x, y, vx, vy, body, neck;
  double stamina, effort, recovery, capacity;
  int kick, dash, turn, say, turn_neck, catches, move, change_view;
  int tackle, pointto, attentionto, change_focus;
};

// One frame of the match as the stand-in knows it.
struct FrameTruth {
  int time;
  int stime;  // steps since the clock last went on (the server's stoppage time)
  int mode;
  int score[2];
  double bx, by, bvx, bvy;
  PlayerTruth pl[2][kTeamSize + 1];  // by side, then uniform number 1..11
};

}  // namespace standin

#endif
