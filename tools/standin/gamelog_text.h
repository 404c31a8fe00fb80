// The text game logs, versions 4 to 6, and the JSON one, line by line as
// today's server writes them.
//   versions 4, 5, 6: "ULG4" (5, 6) and a newline, "(server_param ...)",
//     "(player_param ...)", the 18 "(player_type ...)", each on a line; then
//     one line per record:
//       (playmode T WORD)                    when the play mode changes
//       (team T LEFT RIGHT SCORE_L SCORE_R)  when a name or a score changes
//       (show T ((b) X Y VX VY) ((l 1) TYPE STATE X Y VX VY BODY NECK
//         (v h 90) [(fp 0 0)] (s STAMINA EFFORT RECOVERY [CAPACITY])
//         (c KICK DASH TURN CATCH MOVE TURN_NECK CHANGE_VIEW SAY TACKLE
//         POINTTO ATTENTIONTO [CHANGE_FOCUS])) ... ((r 11) ...))
//       (msg T BOARD "TEXT")                 a newline in TEXT as a blank
//     Version 4 has no capacity; version 6 adds (fp ...) and the twelfth
//     counter. Positions and speeds are rounded to 0.0001, angles (degrees)
//     to 0.001, and printed with six significant digits; STATE is
//     hexadecimal ("0x9"; "0" for a disabled player). The log ends with
//     the (result ...) message and a last team line.
//   JSON: an array with one element per line: {"version":"19.0.0"},
//     {"timestamp":"..."}, {"server_param":{...}}, {"player_param":{...}},
//     18 {"player_type":{...}}, then {"playmode":...}, {"team":...},
//     {"show":...} and {"msg":...} objects (each with "time" and, while the
//     clock stands, "stime"), the result message, a last team, and "]".
//     Numbers as in the text forms, STATE in decimal; a message's text with
//     its quotes and backslashes escaped.
#ifndef TOOLS_STANDIN_GAMELOG_TEXT_H
#define TOOLS_STANDIN_GAMELOG_TEXT_H

#include <cstring>
#include <ctime>

#include "logbuf.h"
#include "logparams.h"
#include "match.h"
#include "messages.h"

namespace standin {

const double kPosPrec = 0.0001;
const double kDirPrec = 0.001;
const char kServerVersion[] = "19.0.0";

// ---- versions 4 to 6 ----

inline void text_head(LogBuf& out, const LogParams& params) {
  out.add("ULG%d\n(server_param ", params.version);
  each_log_server_param(params, [&out](const char* name, const char* value) { out.add("(%s %s)", name, value); });
  out.str(")\n(player_param ");
  for (const NamedValue& p : kPlayerParams) out.add("(%s %s)", p.name, p.value);
  out.str(")\n");
  for (int id = 0; id < kPlayerTypes; id++) {
    out.add("(player_type (id %d)", id);
    for (int i = 0; i < kTypeParams; i++) {
      out.add("(%s ", kTypeKeys[i]);
      out.g(kTypeValues[id][i]);
      out.str(")");
    }
    out.str(")\n");
  }
}

inline void text_play_mode(LogBuf& out, int time, int mode) {
  out.add("(playmode %d %s)\n", time, kModeNames[mode]);
}

inline void text_team(LogBuf& out, int time, const Teams& teams, const int* score) {
  out.add("(team %d %s %s %d %d)\n", time, teams.name[0], teams.name[1], score[0], score[1]);
}

inline void text_show(LogBuf& out, int version, const FrameTruth& f) {
  out.add("(show %d ((b) ", f.time);
  out.q(f.bx, kPosPrec);
  out.str(" ");
  out.q(f.by, kPosPrec);
  out.str(" ");
  out.q(f.bvx, kPosPrec);
  out.str(" ");
  out.q(f.bvy, kPosPrec);
  out.str(")");
  for (int side = 0; side < 2; side++)
    for (int n = 1; n <= kTeamSize; n++) {
      const PlayerTruth& p = f.pl[side][n];
      out.add(" ((%c %d) %d %#x", side_letter(side), n, p.type, (unsigned)p.state);
      const double pos[4] = {p.x, p.y, p.vx, p.vy};
      for (double v : pos) {
        out.str(" ");
        out.q(v, kPosPrec);
      }
      out.str(" ");
      out.q(p.body, kDirPrec);
      out.str(" ");
      out.q(p.neck, kDirPrec);
      out.str(" (v h ");
      out.q(kViewWidthDeg, kDirPrec);
      out.str(")");
      if (version >= 6) out.str(" (fp 0 0)");
      out.str(" (s ");
      out.g(p.stamina);
      out.str(" ");
      out.g(p.effort);
      out.str(" ");
      out.g(p.recovery);
      if (version >= 5) {
        out.str(" ");
        out.g(p.capacity);
      }
      out.add(") (c %d %d %d %d %d %d %d %d %d %d %d", p.kick, p.dash, p.turn, p.catches, p.move, p.turn_neck,
              p.change_view, p.say, p.tackle, p.pointto, p.attentionto);
      if (version >= 6) out.add(" %d", p.change_focus);
      out.str("))");
    }
  out.str(")\n");
}

inline void text_message(LogBuf& out, int time, int board, const char* text) {
  out.add("(msg %d %d \"", time, board);
  size_t start = out.len;
  out.str(text);
  for (size_t i = start; i < out.len; i++)
    if (out.b[i] == '\n') out.b[i] = ' ';
  out.str("\")\n");
}

// ---- JSON ----

inline void json_time(LogBuf& out, int time, int stime) {
  out.add("\"time\":%d", time);
  if (stime > 0) out.add(",\"stime\":%d", stime);
}

// A JSON string: quotes and backslashes escaped, every other byte as it is.
inline void json_string(LogBuf& out, const char* s) {
  out.str("\"");
  for (const char* p = s; *p; p++) {
    if (*p == '"' || *p == '\\') out.str("\\");
    out.bytes(p, 1);
  }
  out.str("\"");
}

// A parameter's value: true or false for a flag, else its text (texts are
// quoted already).
inline void json_value(LogBuf& out, const char* value, bool flag) {
  if (flag)
    out.str(std::strcmp(value, "0") == 0 ? "false" : "true");
  else
    out.str(value);
}

inline void json_head(LogBuf& out, const LogParams& params, time_t start) {
  char stamp[40];
  struct tm lt;
  localtime_r(&start, &lt);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S%z", &lt);
  out.add("[\n{\"version\":\"%s\"},\n{\"timestamp\":\"%s\"},\n{\"server_param\":{", kServerVersion, stamp);
  bool first = true;
  each_log_server_param(params, [&out, &first](const char* name, const char* value) {
    out.add("%s\"%s\":", first ? "" : ",", name);
    json_value(out, value, named_in(kBoolServerParams, name));
    first = false;
  });
  out.str("}},\n{\"player_param\":{");
  first = true;
  for (const NamedValue& p : kPlayerParams) {
    out.add("%s\"%s\":", first ? "" : ",", p.name);
    json_value(out, p.value, named_in(kBoolPlayerParams, p.name));
    first = false;
  }
  out.str("}}");
  for (int id = 0; id < kPlayerTypes; id++) {
    out.add(",\n{\"player_type\":{\"id\":%d", id);
    for (int i = 0; i < kTypeParams; i++) {
      out.add(",\"%s\":", kTypeKeys[i]);
      out.g(kTypeValues[id][i]);
    }
    out.str("}}");
  }
}

inline void json_play_mode(LogBuf& out, int time, int stime, int mode) {
  out.str(",\n{\"playmode\":{");
  json_time(out, time, stime);
  out.add(",\"mode\":\"%s\"}}", kModeNames[mode]);
}

inline void json_team(LogBuf& out, int time, int stime, const Teams& teams, const int* score) {
  out.str(",\n{\"team\":{");
  json_time(out, time, stime);
  for (int s = 0; s < 2; s++) {
    out.add(",\"%c\":{\"name\":", side_letter(s));
    json_string(out, teams.name[s]);
    out.add(",\"score\":%d}", score[s]);
  }
  out.str("}}");
}

inline void json_show(LogBuf& out, const FrameTruth& f) {
  out.str(",\n{\"show\":{");
  json_time(out, f.time, f.stime);
  out.str(",\"ball\":{\"x\":");
  out.q(f.bx, kPosPrec);
  out.str(",\"y\":");
  out.q(f.by, kPosPrec);
  out.str(",\"vx\":");
  out.q(f.bvx, kPosPrec);
  out.str(",\"vy\":");
  out.q(f.bvy, kPosPrec);
  out.str("},\"players\":[");
  for (int side = 0; side < 2; side++)
    for (int n = 1; n <= kTeamSize; n++) {
      const PlayerTruth& p = f.pl[side][n];
      out.add("%s{\"side\":\"%c\",\"unum\":%d,\"type\":%d,\"state\":%d,\"x\":", side + n > 1 ? "," : "",
              side_letter(side), n, p.type, p.state);
      out.q(p.x, kPosPrec);
      out.str(",\"y\":");
      out.q(p.y, kPosPrec);
      out.str(",\"vx\":");
      out.q(p.vx, kPosPrec);
      out.str(",\"vy\":");
      out.q(p.vy, kPosPrec);
      out.str(",\"body\":");
      out.q(p.body, kDirPrec);
      out.str(",\"neck\":");
      out.q(p.neck, kDirPrec);
      out.str(",\"vq\":\"h\",\"vw\":");
      out.q(kViewWidthDeg, kDirPrec);
      out.str(",\"stamina\":");
      out.g(p.stamina);
      out.str(",\"effort\":");
      out.g(p.effort);
      out.str(",\"recovery\":");
      out.g(p.recovery);
      out.str(",\"capacity\":");
      out.g(p.capacity);
      out.add(",\"kick\":%d,\"dash\":%d,\"turn\":%d,\"catch\":%d,\"move\":%d,\"turn_neck\":%d,"
              "\"change_view\":%d,\"say\":%d,\"tackle\":%d,\"pointto\":%d,\"attentionto\":%d,"
              "\"change_focus\":%d}",
              p.kick, p.dash, p.turn, p.catches, p.move, p.turn_neck, p.change_view, p.say, p.tackle, p.pointto,
              p.attentionto, p.change_focus);
    }
  out.str("]}}");
}

inline void json_message(LogBuf& out, int time, int stime, int board, const char* text) {
  out.str(",\n{\"msg\":{");
  json_time(out, time, stime);
  out.add(",\"board\":%d,\"message\":", board);
  json_string(out, text);
  out.str("}}");
}

inline void json_tail(LogBuf& out) { out.str("\n]\n"); }

}  // namespace standin

#endif
