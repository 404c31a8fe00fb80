// Real player clients of the coached team (--player-port, --player): what
// the stand-in server reads from them and tells them, as today's server
// does for a player. A client connects with (init TEAM (version V)
// [(goalie)]) and takes the place of one simulated coached player: the
// play still moves that player, but his status reports are the client's
// says. The client gets no sights; each step it gets a sense_body with the
// stamina that the stand-in holds for it, the referee's words, the
// coach's says as the server passes them on, and the changes of type.
#ifndef TOOLS_STANDIN_CLIENTS_H
#define TOOLS_STANDIN_CLIENTS_H

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "alphabet.h"
#include "messages.h"
#include "params.h"

namespace standin {

// A server parameter of today's as a number.
inline double server_number(const char* name) {
  const char* v = named_value(kServerParams, sizeof kServerParams / sizeof kServerParams[0], name);
  return v ? std::strtod(v, nullptr) : 0;
}

// A client's stamina and recovery as the server keeps them. The server
// never tells a player his recovery: it is 1 at the start of each half and
// after a change of type, and falls by recover_dec in every step in which
// the stamina is at most recover_dec_thr * stamina_max, down to
// recover_min (src/player.cpp, Player::updateStamina and recoverAll).
//
// The stand-in's model of a coached player (match.h) gives a recovery
// level and a stamina level. To bring the client's recovery down to a
// lower level, the stand-in holds its stamina below the threshold until
// the recovery has fallen to the middle of that level, step by step by
// the server's rule, as a tired player's would; otherwise the stamina is
// the model's level, kept above the threshold. A client that keeps its
// own estimate by the same rule from the stamina it is told thus reports
// what the simulated player would, a little later.
struct ClientBody {
  double stamina_max, dec_thr, dec, min;
  double stamina, recovery;

  void start() {
    stamina_max = server_number("stamina_max");
    dec_thr = server_number("recover_dec_thr");
    dec = server_number("recover_dec");
    min = server_number("recover_min");
    recover_all();
  }
  void recover_all() {
    stamina = stamina_max;
    recovery = 1.0;
  }
  // One step of the server: recovery_level 0..10 and stamina_level 0..15
  // from the model.
  void step(int recovery_level, int stamina_level) {
    double threshold = dec_thr * stamina_max;
    double target = recovery_level >= 10 ? 1.0 : 0.5 + (recovery_level + 0.5) / 22.0;
    if (recovery > target + 1e-9) {
      stamina = std::floor(threshold * 0.8);
    } else {
      double level = stamina_max / 16;
      stamina = std::floor((stamina_level + 0.5) * level);
      if (stamina <= threshold) stamina = std::fmin(std::floor(threshold) + 25, (stamina_level + 1) * level - 1);
    }
    if (stamina <= threshold) {
      if (recovery > min) recovery -= dec;
      if (recovery < min) recovery = min;
    }
  }
};

// The freeform messages of an online coach carry the language versions 8
// to 7 (rcss/clang/coach_lang_parser.ypp, setVer(8, 7)); a player hears
// them when the range it declared holds 7 or 8, and (unsupported_clang)
// otherwise, also when it declared none, 0 to 0 (rcss/clang/clangmsg.cpp,
// Msg::isSupported).
inline bool hears_freeform(int min, int max) { return (min <= 7 && max >= 7) || (min <= 8 && max >= 8); }

// "(init TEAM (version V))" or "(init TEAM (version V) (goalie))".
inline bool parse_player_init(const char* text, char* name, size_t namesize, double* version, bool* goalie) {
  if (std::strncmp(text, "(init ", 6) != 0) return false;
  const char* p = text + 6;
  size_t n = 0;
  while (std::isalnum((unsigned char)p[n]) || p[n] == '_' || p[n] == '-') n++;
  if (n < 1 || n > 16 || n + 1 > namesize) return false;
  std::memcpy(name, p, n);
  name[n] = '\0';
  p += n;
  if (std::strncmp(p, " (version ", 10) != 0) return false;
  p += 10;
  char* end = nullptr;
  *version = std::strtod(p, &end);
  if (end == p || *version <= 0 || *version >= 100 || *end != ')') return false;
  p = end + 1;
  *goalie = std::strcmp(p, " (goalie))") == 0;
  return *goalie || std::strcmp(p, ")") == 0;
}

// "(clang (ver MIN MAX))".
inline bool parse_clang(const char* text, int* min, int* max) {
  int used = 0;
  return std::sscanf(text, "(clang (ver %d %d))%n", min, max, &used) == 2 && used > 0 && text[used] == '\0';
}

// What a player says: (say "TEXT") or (say TEXT), TEXT of the say
// alphabet; out gets TEXT. False for anything else.
inline bool parse_player_say(const char* text, char* out, size_t outsize) {
  size_t n = std::strlen(text);
  if (n < 7 || std::strncmp(text, "(say ", 5) != 0 || text[n - 1] != ')') return false;
  const char* said = text + 5;
  size_t len = n - 6;
  if (said[0] == '"') {
    if (len < 3 || said[len - 1] != '"') return false;
    said++;
    len -= 2;
  }
  if (len == 0 || len + 1 > outsize) return false;
  for (size_t i = 0; i < len; i++)
    if (say_digit(said[i]) < 0) return false;
  std::memcpy(out, said, len);
  out[len] = '\0';
  return true;
}

// The sense_body of a player who stands still, in today's form (protocol
// 18 and later; older ones get the counters they know, and no capacity
// before 13).
inline void format_sense_body(int time, const ClientBody& b, int says, double version, Text& t) {
  t.clear();
  t.add("(sense_body %d (view_mode high normal) (stamina ", time);
  t.g(b.stamina);
  t.add(" 1");
  if (version >= 13) t.add(" 130600");
  t.add(") (speed 0 0) (head_angle 0) (kick 0) (dash 0) (turn 0) (say %d) (turn_neck 0)", says);
  if (version >= 7) t.add(" (catch 0) (move 0) (change_view 0)");
  if (version >= 8)
    t.add(" (arm (movable 0) (expires 0) (target 0 0) (count 0)) (focus (target none) (count 0))"
          " (tackle (expires 0) (count 0))");
  if (version >= 12) t.add(" (collision none)");
  if (version >= 14) t.add(" (foul (charged 0) (card none))");
  if (version >= 18) t.add(" (focus_point 0 0)");
  t.add(")");
}

// The coach's freeform say as a player hears it.
inline void format_coach_heard(int time, int coach_side, const char* said, bool supported, Text& t) {
  t.clear();
  const char* coach = coach_side == 0 ? "online_coach_left" : "online_coach_right";
  if (supported)
    t.add("(hear %d %s (freeform \"%s\"))", time, coach, said);
  else
    t.add("(hear %d %s (unsupported_clang))", time, coach);
}

}  // namespace standin

#endif
