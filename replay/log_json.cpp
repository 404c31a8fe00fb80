// The JSON game log: one array whose elements stand one a line, each an
// object of one key: version, timestamp, server_param, player_param,
// player_type, then playmode, team, show, msg and team_graphic (a tile of
// a team's logo, which the other formats record in a message). Each line
// is parsed on its own with simdjson's DOM parser (the On-Demand API is
// compiled for the plainest processor; the DOM parser picks the fastest
// one the machine has when it runs), so a log never has to fit in memory. The server
// copies what it received into msg strings, so a line may not be valid
// UTF-8; such a line has its bytes above 0x7f replaced before it is
// parsed, where a strict parser would refuse the whole log.
#include <simdjson.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/playmode.h"
#include "parse/parse.h"
#include "replay/loginput.h"
#include "replay/logread.h"

namespace {

using simdjson::dom::object;
using value = simdjson::dom::element;

const size_t kLineMax = 1 << 18;

// The line and the padding that simdjson reads past its end.
char line[kLineMax + simdjson::SIMDJSON_PADDING];

bool Number(value v, double* out) { return v.get_double().get(*out) == simdjson::SUCCESS; }

bool Number(value v, float* out) {
  double d;
  if (!Number(v, &d)) return false;
  *out = (float)d;
  return true;
}

bool Integer(value v, int* out) {
  int64_t i;
  if (v.get_int64().get(i) != simdjson::SUCCESS || i < INT32_MIN || i > INT32_MAX) return false;
  *out = (int)i;
  return true;
}

bool Text(value v, std::string_view* out) { return v.get_string().get(*out) == simdjson::SUCCESS; }

// A key against a literal: the length is known, so the compare is inlined.
template <size_t N>
inline bool KeyIs(std::string_view key, const char (&name)[N]) {
  return key.size() == N - 1 && memcmp(key.data(), name, N - 1) == 0;
}

// A player's keys: the fields below, then the counters in their order.
enum JsonPlayerKey {
  JK_Side, JK_Unum, JK_Type, JK_State, JK_X, JK_Y, JK_Vx, JK_Vy, JK_Body, JK_Neck, JK_Stamina, JK_Effort,
  JK_Recovery, JK_Capacity, JK_Counter, JK_Other = JK_Counter + LOG_COUNTERS
};

// The key's field, by its first letter and then whole: each of 22 players
// has 26 keys a frame, and a list compared in order would try 15 on average.
int PlayerKeyOf(std::string_view key) {
  if (key.empty()) return JK_Other;
  switch (key[0]) {
    case 'a': return KeyIs(key, "attentionto") ? JK_Counter + 10 : JK_Other;
    case 'b': return KeyIs(key, "body") ? JK_Body : JK_Other;
    case 'c':
      return KeyIs(key, "capacity") ? JK_Capacity : KeyIs(key, "catch") ? JK_Counter + 3
           : KeyIs(key, "change_view") ? JK_Counter + 6 : KeyIs(key, "change_focus") ? JK_Counter + 11 : JK_Other;
    case 'd': return KeyIs(key, "dash") ? JK_Counter + 1 : JK_Other;
    case 'e': return KeyIs(key, "effort") ? JK_Effort : JK_Other;
    case 'k': return KeyIs(key, "kick") ? JK_Counter + 0 : JK_Other;
    case 'm': return KeyIs(key, "move") ? JK_Counter + 4 : JK_Other;
    case 'n': return KeyIs(key, "neck") ? JK_Neck : JK_Other;
    case 'p': return KeyIs(key, "pointto") ? JK_Counter + 9 : JK_Other;
    case 'r': return KeyIs(key, "recovery") ? JK_Recovery : JK_Other;
    case 's':
      return KeyIs(key, "side") ? JK_Side : KeyIs(key, "state") ? JK_State : KeyIs(key, "stamina") ? JK_Stamina
           : KeyIs(key, "say") ? JK_Counter + 7 : JK_Other;
    case 't':
      return KeyIs(key, "type") ? JK_Type : KeyIs(key, "turn") ? JK_Counter + 2
           : KeyIs(key, "turn_neck") ? JK_Counter + 5 : KeyIs(key, "tackle") ? JK_Counter + 8 : JK_Other;
    case 'u': return KeyIs(key, "unum") ? JK_Unum : JK_Other;
    case 'v': return KeyIs(key, "vx") ? JK_Vx : KeyIs(key, "vy") ? JK_Vy : JK_Other;
    case 'x': return KeyIs(key, "x") ? JK_X : JK_Other;
    case 'y': return KeyIs(key, "y") ? JK_Y : JK_Other;
    default: return JK_Other;
  }
}

bool ReadPlayer(object player, ReplayFrame* frame) {
  ReplayPlayer p;
  BeginReplayPlayer(&p, TS_None, 0);
  for (auto [key, v] : player) {
    bool ok = true;
    int field = PlayerKeyOf(key);
    switch (field) {
      case JK_Side: {
        std::string_view side;
        ok = Text(v, &side) && (side == "l" || side == "r");
        if (ok) p.side = side == "l" ? TS_Left : TS_Right;
        break;
      }
      case JK_Unum: ok = Integer(v, &p.number); break;
      case JK_Type: ok = Integer(v, &p.type); break;
      case JK_State: {
        int state;
        ok = Integer(v, &state);
        p.state = (unsigned)state;
        break;
      }
      case JK_X: ok = Number(v, &p.pos.x); break;
      case JK_Y: ok = Number(v, &p.pos.y); break;
      case JK_Vx: ok = Number(v, &p.vel.x); break;
      case JK_Vy: ok = Number(v, &p.vel.y); break;
      case JK_Body: ok = Number(v, &p.body); break;
      case JK_Neck: ok = Number(v, &p.neck); break;
      case JK_Stamina: ok = Number(v, &p.stamina); break;
      case JK_Effort: ok = Number(v, &p.effort); break;
      case JK_Recovery: ok = Number(v, &p.recovery); break;
      case JK_Capacity: ok = Number(v, &p.capacity); break;
      case JK_Other: break;
      default: ok = Integer(v, &p.counters[field - JK_Counter]); break;
    }
    if (!ok) return false;
  }
  ReplayPlayer* slot = ReplaySlot(frame, p.side, p.number);
  if (slot == nullptr) return false;
  // A player who has not connected is not on the field.
  p.present = p.state != 0;
  *slot = p;
  return true;
}

bool ReadShow(object show, ReplayFrame* frame) {
  ClearReplayPlayers(frame);
  frame->stime = 0;
  frame->velocities = true;
  for (auto [key, v] : show) {
    if (KeyIs(key, "time")) {
      if (!Integer(v, &frame->time)) return false;
    } else if (KeyIs(key, "stime")) {
      if (!Integer(v, &frame->stime)) return false;
    } else if (KeyIs(key, "ball")) {
      object ball;
      if (v.get_object().get(ball)) return false;
      for (auto [k, bv] : ball) {
        float* to = KeyIs(k, "x") ? &frame->ball_pos.x : KeyIs(k, "y") ? &frame->ball_pos.y
                  : KeyIs(k, "vx") ? &frame->ball_vel.x : KeyIs(k, "vy") ? &frame->ball_vel.y : nullptr;
        if (to != nullptr && !Number(bv, to)) return false;
      }
    } else if (KeyIs(key, "players")) {
      simdjson::dom::array players;
      if (v.get_array().get(players)) return false;
      for (auto element : players) {
        object player;
        if (element.get_object().get(player) || !ReadPlayer(player, frame)) return false;
      }
    }
  }
  return true;
}

bool ReadPlayMode(object playmode, ReplayFrame* frame) {
  for (auto [key, v] : playmode) {
    if (!KeyIs(key, "mode")) continue;
    std::string_view name;
    if (!Text(v, &name)) return false;
    int mode = PlayModeByName(name.data(), name.size());
    if (mode < 0) return false;
    frame->play_mode = mode;
  }
  return true;
}

bool ReadTeam(object team, ReplayFrame* frame) {
  for (auto [key, v] : team) {
    int s = KeyIs(key, "l") ? 0 : KeyIs(key, "r") ? 1 : -1;
    if (s < 0) continue;
    object side;
    if (v.get_object().get(side)) return false;
    for (auto [k, sv] : side) {
      if (KeyIs(k, "name")) {
        std::string_view name;
        // A team that has not connected has the name null.
        if (!Text(sv, &name)) name = "";
        size_t n = name.size() < LOG_TEAM_NAME - 1 ? name.size() : LOG_TEAM_NAME - 1;
        memcpy(frame->names[s], name.data(), n);
        frame->names[s][n] = '\0';
      } else if (KeyIs(k, "score")) {
        if (!Integer(sv, &frame->scores[s])) return false;
      }
    }
  }
  return true;
}

bool ReadMessage(object msg, const LogSink& sink, bool* go_on) {
  int time = 0, board = 0;
  std::string_view text;
  for (auto [key, v] : msg) {
    if (KeyIs(key, "time")) {
      if (!Integer(v, &time)) return false;
    } else if (KeyIs(key, "board")) {
      if (!Integer(v, &board)) return false;
    } else if (KeyIs(key, "message")) {
      if (!Text(v, &text)) return false;
    }
  }
  *go_on = sink.message(sink.context, time, board, text.data(), text.size());
  return true;
}

// A tile of a team's logo, {"side":"l","x":X,"y":Y,"xpm":["8 8 N 1",...]},
// handed on as the text logs record it: (team_graphic_l (X Y "8 8 N 1" ...)).
bool ReadTeamGraphic(object tile, int time, const LogSink& sink, bool* go_on) {
  static char text[4096];
  std::string_view side = "";
  int x = -1, y = -1;
  simdjson::dom::array xpm;
  bool strings = false;
  for (auto [key, v] : tile) {
    if (KeyIs(key, "side")) {
      if (!Text(v, &side)) return false;
    } else if (KeyIs(key, "x")) {
      if (!Integer(v, &x)) return false;
    } else if (KeyIs(key, "y")) {
      if (!Integer(v, &y)) return false;
    } else if (KeyIs(key, "xpm")) {
      if (v.get_array().get(xpm)) return false;
      strings = true;
    }
  }
  if (side.size() != 1 || (side[0] != 'l' && side[0] != 'r') || !strings) return false;
  int n = snprintf(text, sizeof text, "(team_graphic_%c (%d %d", side[0], x, y);
  size_t used = (size_t)n;
  for (value line : xpm) {
    std::string_view string;
    if (!Text(line, &string) || used + string.size() + 3 >= sizeof text) return false;
    text[used++] = ' ';
    text[used++] = '"';
    memcpy(text + used, string.data(), string.size());
    used += string.size();
    text[used++] = '"';
  }
  if (used + 2 >= sizeof text) return false;
  text[used++] = ')';
  text[used++] = ')';
  text[used] = '\0';
  *go_on = sink.message(sink.context, time, 1, text, used);
  return true;
}

// Parameters and player types: every number by its name.
bool ReadParams(object params, ParamKind kind, const LogSink& sink, bool* go_on) {
  ParamValues values;
  BeginParams(&values, kind);
  for (auto [key, v] : params) {
    double number;
    if (Number(v, &number)) TakeParam(&values, key.data(), key.size(), number);
  }
  if (!ParamsWhole(values)) return false;
  *go_on = SinkParams(sink, values);
  return true;
}

// One element of the array.
bool ReadElement(size_t length, ReplayFrame* frame, const LogSink& sink, bool* go_on) {
  static simdjson::dom::parser parser(kLineMax);
  // All of the parser's memory once, for the longest line.
  static bool allocated = parser.allocate(kLineMax) == simdjson::SUCCESS;
  if (!allocated) return false;
  object element;
  if (parser.parse(line, length, false).get_object().get(element)) return false;
  for (auto [key, v] : element) {
    object body;
    if (KeyIs(key, "version") || KeyIs(key, "timestamp")) continue;
    if (v.get_object().get(body)) return false;
    if (KeyIs(key, "show")) {
      if (!ReadShow(body, frame)) return false;
      *go_on = sink.frame(sink.context, *frame);
    } else if (KeyIs(key, "msg")) {
      if (!ReadMessage(body, sink, go_on)) return false;
    } else if (KeyIs(key, "team_graphic")) {
      if (!ReadTeamGraphic(body, frame->time, sink, go_on)) return false;
    } else if (KeyIs(key, "playmode")) {
      if (!ReadPlayMode(body, frame)) return false;
    } else if (KeyIs(key, "team")) {
      if (!ReadTeam(body, frame)) return false;
    } else if (KeyIs(key, "server_param")) {
      if (!ReadParams(body, PK_Server, sink, go_on)) return false;
    } else if (KeyIs(key, "player_param")) {
      if (!ReadParams(body, PK_Player, sink, go_on)) return false;
    } else if (KeyIs(key, "player_type")) {
      if (!ReadParams(body, PK_Type, sink, go_on)) return false;
    }
  }
  return true;
}

// The server copies raw bytes into its strings: control characters and
// bytes that are no UTF-8. A line that does not parse has every such byte
// replaced with '?'; FALSE when it has none (it is malformed otherwise).
bool Sanitize(size_t length) {
  bool changed = false;
  bool utf8 = simdjson::validate_utf8(line, length);
  for (size_t i = 0; i < length; i++) {
    unsigned char c = (unsigned char)line[i];
    if (c < 0x20 || (!utf8 && c > 0x7f)) {
      line[i] = '?';
      changed = true;
    }
  }
  return changed;
}

// Blanks and the comma after an element are not part of it.
size_t Trimmed(size_t length) {
  while (length > 0 && (line[length - 1] == ',' || line[length - 1] == ' ' || line[length - 1] == '\t'))
    length--;
  return length;
}

}  // namespace

int ReadJsonLog(LogInput* in, const LogSink& sink) {
  static ReplayFrame frame;
  BeginReplayFrame(&frame);
  long long number = 0;
  size_t length;
  bool cut;
  long long at = in->offset;
  bool go_on = true;
  while (go_on && NextLogLine(in, line, kLineMax, &length, &cut)) {
    number++;
    length = Trimmed(length);
    size_t start = 0;
    while (start < length && (line[start] == ' ' || line[start] == '\t')) start++;
    bool ok = true;
    if (length == start) {
      // an empty line
    } else if (line[start] == '[' && length == start + 1) {
      // the array opens
    } else if (line[start] == ']' && length == start + 1) {
      // the array closes; a log cut before it keeps what it holds
    } else if (cut) {
      ok = false;
    } else {
      memset(line + length, ' ', simdjson::SIMDJSON_PADDING);
      ok = ReadElement(length, &frame, sink, &go_on);
      if (!ok && Sanitize(length)) ok = ReadElement(length, &frame, sink, &go_on);
    }
    // The last line, cut short by the end of the log, is told with the cut.
    bool last_cut = in->cut && in->length == 0;
    if (!ok && !last_cut)
      SkipMalformed(in, cut ? "A record too long, skipped," : "A malformed record, skipped,", at, number);
    at = in->offset;
  }
  return ES_Ok;
}
