// The texts that the stand-in server sends to an online coach, in the form
// of the protocol version that the coach asked for: protocol 7 and later
// get today's forms, 6 and older the old ones.
#ifndef TOOLS_STANDIN_MESSAGES_H
#define TOOLS_STANDIN_MESSAGES_H

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "match.h"
#include "params.h"

namespace standin {

// A bounded text being built; cut marks that something did not fit. It
// holds the largest datagram of today's server, 8192 bytes with the
// terminating zero byte.
struct Text {
  char s[8192];
  size_t len;
  bool cut;
  void clear() {
    len = 0;
    cut = false;
    s[0] = '\0';
  }
  void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    if (len + 1 >= sizeof s) {
      cut = true;
      return;
    }
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(s + len, sizeof s - len, fmt, ap);
    va_end(ap);
    if (n < 0) {
      s[len] = '\0';
      cut = true;
    } else if ((size_t)n >= sizeof s - len) {
      len = sizeof s - 1;
      cut = true;
    } else {
      len += (size_t)n;
    }
  }
  // A number with at most the given decimals, without trailing zeros.
  void num(double v, int decimals) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    char* dot = std::strchr(b, '.');
    if (dot) {
      char* e = b + std::strlen(b) - 1;
      while (e > dot && *e == '0') *e-- = '\0';
      if (e == dot) *e = '\0';
    }
    add("%s", std::strcmp(b, "-0") == 0 ? "0" : b);
  }
  // A number as the server prints a double: six significant digits.
  void g(double v) { add("%g", v + 0.0); }
};

// Team names by side.
struct Teams {
  char name[2][17];
};

inline bool today_form(double version) { return version >= 7.0; }

inline void format_init_reply(double version, int side, Text& t) {
  t.clear();
  if (version >= 6.0)
    t.add("(init %c ok)", side_letter(side));
  else
    t.add("(init ok)");
}

// The parameters that the stand-in sets itself.
struct ParamOverrides {
  double ball_decay;
  int half_cycles;  // cycles of a half: half_time is half_cycles / 10 seconds
  bool synch;
};

const int kSimulatorStepMs = 100;

// The value's text of a named parameter, or nullptr.
inline const char* named_value(const NamedValue* table, size_t n, const char* name) {
  for (size_t i = 0; i < n; i++)
    if (std::strcmp(table[i].name, name) == 0) return table[i].value;
  return nullptr;
}

// Writes the value of a server parameter, the stand-in's own where it
// sets one; protocol 7 gets half_time in cycles, later ones in seconds.
inline void put_server_value(const char* name, const ParamOverrides& o, bool positional, Text& t) {
  const size_t n = sizeof kServerParams / sizeof kServerParams[0];
  if (std::strcmp(name, "ball_decay") == 0) {
    t.g(o.ball_decay);
  } else if (std::strcmp(name, "half_time") == 0) {
    t.add("%d", positional ? o.half_cycles : o.half_cycles * kSimulatorStepMs / 1000);
  } else if (std::strcmp(name, "synch_mode") == 0) {
    t.add("%d", o.synch ? 1 : 0);
  } else {
    const char* v = named_value(kServerParams, n, name);
    if (!v) v = named_value(kDerivedV7, sizeof kDerivedV7 / sizeof kDerivedV7[0], name);
    t.add("%s", v ? v : "0");
  }
}

// (server_param (name value)...) for protocol 8 and later, (server_param
// v1 v2 ...) with the 103 values of protocol 7 in their order.
inline void format_server_param(double version, const ParamOverrides& o, Text& t) {
  t.clear();
  if (version >= 8.0) {
    t.add("(server_param ");
    for (const NamedValue& p : kServerParams) {
      t.add("(%s ", p.name);
      put_server_value(p.name, o, false, t);
      t.add(")");
    }
  } else {
    t.add("(server_param");
    for (const char* name : kServerOrderV7) {
      t.add(" ");
      put_server_value(name, o, true, t);
    }
  }
  t.add(")");
}

// (player_param (name value)...), or the 19 values of protocol 7.
inline void format_player_param(double version, Text& t) {
  t.clear();
  if (version >= 8.0) {
    t.add("(player_param ");
    for (const NamedValue& p : kPlayerParams) t.add("(%s %s)", p.name, p.value);
  } else {
    t.add("(player_param");
    for (const char* name : kPlayerOrderV7) {
      const char* v = named_value(kPlayerParams, sizeof kPlayerParams / sizeof kPlayerParams[0], name);
      t.add(" %s", v ? v : "0");
    }
  }
  t.add(")");
}

// (player_type (id N)(name value)...) with all of today's parameters, or
// (player_type N v1 ... v11) for protocol 7.
inline void format_player_type(int id, double version, Text& t) {
  t.clear();
  if (version >= 8.0) {
    t.add("(player_type (id %d)", id);
    for (int i = 0; i < kTypeParams; i++) {
      t.add("(%s ", kTypeKeys[i]);
      t.g(kTypeValues[id][i]);
      t.add(")");
    }
    t.add(")");
  } else {
    t.add("(player_type %d", id);
    for (int i = 0; i < kTypeParamsV7; i++) {
      t.add(" ");
      t.g(kTypeValues[id][i]);
    }
    t.add(")");
  }
}

inline void format_referee(int time, const char* word, Text& t) {
  t.clear();
  t.add("(hear %d referee %s)", time, word);
}

inline void format_player_says(int time, const char* team, int number, const char* text,
                               double version, Text& t) {
  t.clear();
  if (today_form(version))
    t.add("(hear %d (p \"%s\" %d) \"%s\")", time, team, number, text);
  else
    t.add("(hear %d (player %s %d) %s)", time, team, number, text);
}

// The coach's global sight of the whole field.
inline void format_sight(const Match& m, const Teams& teams, double version, Text& t) {
  t.clear();
  bool today = today_form(version);
  if (today)
    t.add("(see_global %d ((g r) 52.5 0) ((g l) -52.5 0) ((b) ", m.time);
  else
    t.add("(see %d ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball) ", m.time);
  t.g(m.ball.x);
  t.add(" ");
  t.g(m.ball.y);
  t.add(" ");
  t.g(m.ball.vx);
  t.add(" ");
  t.g(m.ball.vy);
  t.add(")");
  for (int s = 0; s < 2; s++)
    for (int n = 1; n <= kTeamSize; n++) {
      if (s == m.us && m.absent[n]) continue;  // not connected yet
      const Mover& p = m.pl[s][n];
      const char* goalie = n == 1 ? " goalie" : "";
      if (today)
        t.add(" ((p \"%s\" %d%s) ", teams.name[s], n, goalie);
      else
        t.add(" ((player %s %d%s) ", teams.name[s], n, goalie);
      // As the server prints a double: what the coach infers types from.
      t.g(p.x);
      t.add(" ");
      t.g(p.y);
      if (today) {
        t.add(" ");
        t.g(p.vx);
        t.add(" ");
        t.g(p.vy);
      }
      t.add(" ");
      t.num(p.body, 0);
      t.add(" ");
      t.num(p.neck, 0);
      if (!today) {
        t.add(" ");
        t.num(p.vx, 3);
        t.add(" ");
        t.num(p.vy, 3);
      }
      if (version >= 8.0 && p.kicked) t.add(" k");
      if (version >= 14.0 && p.card) t.add(p.card == 2 ? " r" : " y");
      t.add(")");
    }
  t.add(")");
}

}  // namespace standin

#endif
