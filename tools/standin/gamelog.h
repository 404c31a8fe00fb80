// Writes the match as a game log of the soccer simulation server in any of
// the versions that today's server writes: 1 to 6 and JSON
// (gamelog_binary.h, gamelog_text.h), plain or gzip-compressed.
//
// What goes in: a show frame per step of the match (also while the clock
// stands, one per sight), the referee's words (board 1), every command
// received from the coach (board 2, "Recv TEAM_Coach: ...") and every tile
// of its team graphic taken (standin/graphic.h); from version
// 3 on also the play mode and the teams when they change (and before the
// first frame), and at the end the server's (result YYYYMMDDhhmm
// LEFT_SL-vs-RIGHT_SR) message (board 1, the date of the stand-in's start
// in local time), followed by a last team record in versions 4 to 6 and
// JSON. Versions 1 and 2 are written as before, without the result.
//
// The frame's true state (FrameTruth) is kept for the stand-in's record:
// every player's type, state bits (standing, kick in this step, goalie,
// yellow and red card), position, speed, body and neck, stamina (8000 at
// the start of a fresh player, falling with his time on the field and his
// recovery), effort 1, recovery 0.5 + level / 22 (the coached players'
// levels, 10 for everybody else), capacity 130600, and running counts of
// his kicks, dashes (steps in which he moved), turns, neck turns and says.
#ifndef TOOLS_STANDIN_GAMELOG_H
#define TOOLS_STANDIN_GAMELOG_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "gamelog_binary.h"
#include "gamelog_text.h"
#include "logbuf.h"
#include "logparams.h"
#include "match.h"
#include "messages.h"
#include "roster.h"

namespace standin {

const int kMessageBoard = 1;  // referee messages
const int kLogBoard = 2;      // commands received from clients

struct GameLog {
  LogSink sink;
  LogParams params;
  time_t start;
  LogBuf buf;
  FrameTruth truth;  // the last frame written
  int frames;
  int clock_time, clock_tick;  // the clock and the step when it last went on
  int last_mode;               // -1 before the first frame
  char last_names[2][17];
  int last_score[2];
};

// Opens the log and writes its header; false when the file cannot be made.
inline bool gamelog_open(GameLog& log, const char* path, const LogParams& params) {
  std::memset((void*)&log, 0, sizeof log);
  log.params = params;
  log.start = std::time(nullptr);
  log.last_mode = -1;
  if (!log.sink.open(path, params.compression)) return false;
  log.buf.clear();
  if (params.version == 2) log.buf.bytes("ULG\x02", 4);
  if (params.version == 3) v3_head(log.buf, params);
  if (params.version >= 4) text_head(log.buf, params);
  if (params.version == kLogJson) json_head(log.buf, params, log.start);
  log.sink.write(log.buf);
  return !log.sink.failed;
}

// The stoppage time of this moment: the steps since the clock went on.
inline int gamelog_stime(GameLog& log, const Match& m) {
  if (m.time != log.clock_time) {
    log.clock_time = m.time;
    log.clock_tick = m.ticks;
  }
  return m.ticks - log.clock_tick;
}

// A player's stamina: the maximum for a fresh player, losing half of it
// over a whole match on the field, 1500 less once tired.
inline double true_stamina(const Match& m, int level, int fresh_since) {
  double played = m.cycles > 0 ? (double)(m.time - fresh_since) / m.cycles : 0;
  double s = kStaminaMax * (1.0 - 0.5 * played) - (level < 10 ? 1500.0 : 0.0);
  return clampd(s, 0, kStaminaMax);
}

// The frame of this step as the stand-in knows it; the counters go on
// from the last frame.
inline void take_truth(GameLog& log, const Match& m, const Roster& roster) {
  FrameTruth& f = log.truth;
  bool first = log.frames == 0;
  f.time = m.time;
  f.stime = gamelog_stime(log, m);
  f.mode = m.mode;
  f.score[0] = m.score[0];
  f.score[1] = m.score[1];
  f.bx = m.ball.x;
  f.by = m.ball.y;
  f.bvx = m.ball.vx;
  f.bvy = m.ball.vy;
  for (int s = 0; s < 2; s++)
    for (int n = 1; n <= kTeamSize; n++) {
      const Mover& mv = m.pl[s][n];
      PlayerTruth& p = f.pl[s][n];
      bool coached = s == m.us;
      p.on = !(coached && m.absent[n]);
      p.type = roster.shown(s, n);
      p.state = 0;
      if (p.on) {
        p.state = kStateStanding | (n == 1 ? kStateGoalie : 0) | (mv.kicked ? kStateKick : 0) |
                  (mv.card == 1 ? kStateYellowCard : 0) | (mv.card == 2 ? kStateRedCard : 0);
        if (!first) {
          p.dash += std::fabs(mv.x - p.x) + std::fabs(mv.y - p.y) > 1e-9;
          p.turn += mv.body != p.body;
          p.turn_neck += mv.neck != p.neck;
        }
        p.kick += mv.kicked;
      }
      p.x = mv.x;
      p.y = mv.y;
      p.vx = mv.vx;
      p.vy = mv.vy;
      p.body = mv.body;
      p.neck = mv.neck;
      int level = coached ? m.recovery_level[n] : 10;
      p.stamina = true_stamina(m, level, coached ? m.fresh_since[n] : 0);
      p.effort = 1;
      p.recovery = recovery_of_level(level);
      p.capacity = kStaminaCapacity;
    }
  for (int i = 0; i < m.nsaid; i++) {
    const Said& s = m.said[i];
    if (s.number >= 1 && s.number <= kTeamSize) f.pl[s.side][s.number].say++;
  }
}

inline bool teams_changed(const GameLog& log, const Teams& teams, const int* score) {
  for (int s = 0; s < 2; s++)
    if (std::strcmp(log.last_names[s], teams.name[s]) != 0 || log.last_score[s] != score[s]) return true;
  return false;
}

inline void write_team(GameLog& log, const Teams& teams, const int* score, int time, int stime) {
  int v = log.params.version;
  if (v == 3) v3_team(log.buf, teams, score);
  if (v >= 4) text_team(log.buf, time, teams, score);
  if (v == kLogJson) json_team(log.buf, time, stime, teams, score);
}

// The frame of this step; the play mode and the teams first when they
// changed.
inline void gamelog_frame(GameLog& log, const Match& m, const Teams& teams, const Roster& roster) {
  if (!log.sink.is_open()) return;
  take_truth(log, m, roster);
  log.frames++;
  const FrameTruth& f = log.truth;
  int v = log.params.version;
  log.buf.clear();
  if (v == 1 || v == 2) {
    v12_frame(log.buf, v, m, teams);
    log.sink.write(log.buf);
    return;
  }
  if (f.mode != log.last_mode) {
    log.last_mode = f.mode;
    if (v == 3) v3_play_mode(log.buf, f.mode);
    if (v >= 4) text_play_mode(log.buf, f.time, f.mode);
    if (v == kLogJson) json_play_mode(log.buf, f.time, f.stime, f.mode);
  }
  if (teams_changed(log, teams, f.score)) {
    for (int s = 0; s < 2; s++) {
      std::memcpy(log.last_names[s], teams.name[s], sizeof log.last_names[s]);
      log.last_score[s] = f.score[s];
    }
    write_team(log, teams, f.score, f.time, f.stime);
  }
  if (v == 3) v3_show(log.buf, f);
  if (v >= 4) text_show(log.buf, v, f);
  if (v == kLogJson) json_show(log.buf, f);
  log.sink.write(log.buf);
}

inline void gamelog_message(GameLog& log, const Match& m, int board, const char* text) {
  if (!log.sink.is_open()) return;
  int v = log.params.version;
  log.buf.clear();
  if (v >= 1 && v <= 3)
    binary_message(log.buf, v, board, text);
  else if (v >= 4)
    text_message(log.buf, m.time, board, text);
  else
    json_message(log.buf, m.time, gamelog_stime(log, m), board, text);
  log.sink.write(log.buf);
}

// Writes the end of the log (from version 3 on: the result message, then
// in versions 4 to 6 and JSON the teams, and JSON's closing bracket) and
// closes it; false when any write failed.
inline bool gamelog_close(GameLog& log, const Match& m, const Teams& teams) {
  if (!log.sink.is_open()) return true;
  int v = log.params.version;
  if (v >= 3 || v == kLogJson) {
    char stamp[16], result[96];
    struct tm lt;
    localtime_r(&log.start, &lt);
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M", &lt);
    std::snprintf(result, sizeof result, "(result %s %s_%d-vs-%s_%d)", stamp, teams.name[0], m.score[0],
                  teams.name[1], m.score[1]);
    gamelog_message(log, m, kMessageBoard, result);
    log.buf.clear();
    if (v != 3) write_team(log, teams, m.score, m.time, gamelog_stime(log, m));
    if (v == kLogJson) json_tail(log.buf);
    log.sink.write(log.buf);
  }
  return log.sink.close();
}

}  // namespace standin

#endif
