// The texts that the stand-in server sends to an online coach, in the form
// of the protocol version that the coach asked for: protocol 7 and later
// get today's forms, 6 and older the old ones.
#ifndef TOOLS_STANDIN_MESSAGES_H
#define TOOLS_STANDIN_MESSAGES_H

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "match.h"

namespace standin {

// A bounded text being built; cut marks that something did not fit.
struct Text {
  char s[4096];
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

// The parameters announced after the init reply, each as a name and a
// value; protocol 7 gets the values alone, in this order.
struct Param {
  const char* name;
  double value;
};

inline void format_params(const char* kind, const Param* p, int n, double version, Text& t) {
  t.clear();
  t.add("(%s%s", kind, version >= 8.0 ? " " : "");
  for (int i = 0; i < n; i++) {
    if (version >= 8.0) {
      t.add("(%s ", p[i].name);
      t.g(p[i].value);
      t.add(")");
    } else {
      t.add(" ");
      t.g(p[i].value);
    }
  }
  t.add(")");
}

inline void format_server_param(double version, int step_ms, double ball_decay, Text& t) {
  const Param p[] = {
      {"goal_width", 14.02},        {"inertia_moment", 5},      {"player_size", 0.3},
      {"player_decay", 0.4},        {"player_rand", 0.1},       {"player_weight", 60},
      {"player_speed_max", 1.05},   {"player_accel_max", 1},    {"stamina_max", 8000},
      {"stamina_inc_max", 45},      {"recover_init", 1},        {"recover_dec_thr", 0.3},
      {"recover_min", 0.5},         {"recover_dec", 0.002},     {"effort_init", 1},
      {"effort_min", 0.6},          {"ball_size", 0.085},       {"ball_decay", ball_decay},
      {"ball_speed_max", 3},        {"ball_accel_max", 2.7},    {"dash_power_rate", 0.006},
      {"kick_power_rate", 0.027},   {"kickable_margin", 0.7},   {"catchable_area_l", 1.2},
      {"catchable_area_w", 1},      {"goalie_max_moves", 2},    {"say_coach_msg_size", 128},
      {"say_coach_cnt_max", 128},   {"send_vi_step", (double)step_ms}, {"simulator_step", (double)step_ms},
      {"subs_max", 3},              {"pt_max", 1}};
  format_params("server_param", p, (int)(sizeof p / sizeof p[0]), version, t);
}

inline void format_player_param(double version, Text& t) {
  const Param p[] = {
      {"player_types", 18},                {"subs_max", 3},
      {"pt_max", 1},                       {"allow_mult_default_type", 0},
      {"player_speed_max_delta_min", 0},   {"player_speed_max_delta_max", 0},
      {"stamina_inc_max_delta_factor", 0}, {"player_decay_delta_min", -0.1},
      {"player_decay_delta_max", 0.1},     {"inertia_moment_delta_factor", 25},
      {"dash_power_rate_delta_min", -0.0012}, {"dash_power_rate_delta_max", 0.0008},
      {"player_size_delta_factor", -100},  {"kickable_margin_delta_min", -0.1},
      {"kickable_margin_delta_max", 0.1},  {"kick_rand_delta_factor", 1},
      {"extra_stamina_delta_min", 0},      {"extra_stamina_delta_max", 50},
      {"effort_max_delta_factor", -0.004}, {"effort_min_delta_factor", -0.004},
      {"random_seed", -1}};
  format_params("player_param", p, (int)(sizeof p / sizeof p[0]), version, t);
}

const int kPlayerTypes = 18;
// The 18 player types of today's server: player_speed_max, stamina_inc_max,
// player_decay, inertia_moment, dash_power_rate, player_size,
// kickable_margin, kick_rand, extra_stamina, effort_max, effort_min.
const double kTypeValues[kPlayerTypes][11] = {
    {1.05, 45, 0.4, 5, 0.006, 0.3, 0.7, 0.1, 50, 1, 0.6},
    {1.05, 50.9655, 0.444787, 6.11968, 0.00500575, 0.3, 0.674637, 0.0746366, 62.9709, 0.948117, 0.548117},
    {1.05, 49.7497, 0.342643, 3.56608, 0.00520838, 0.3, 0.604843, 0.00484307, 57.4243, 0.970303, 0.570303},
    {1.05, 45.1141, 0.412413, 5.31032, 0.00598099, 0.3, 0.700493, 0.100493, 63.0374, 0.94785, 0.54785},
    {1.05, 46.4131, 0.354279, 3.85699, 0.00576448, 0.3, 0.631295, 0.0312953, 53.613, 0.985548, 0.585548},
    {1.05, 41.0042, 0.410515, 5.26289, 0.00666596, 0.3, 0.742958, 0.142958, 68.9819, 0.924072, 0.524072},
    {1.05, 41.3109, 0.361229, 4.03072, 0.00661486, 0.3, 0.657128, 0.0571283, 89.2404, 0.843038, 0.443038},
    {1.05, 42.2836, 0.331233, 3.28082, 0.00645274, 0.3, 0.610057, 0.0100573, 78.6436, 0.885426, 0.485426},
    {1.05, 46.2737, 0.349975, 3.74937, 0.00578772, 0.3, 0.753601, 0.153601, 85.0004, 0.859998, 0.459998},
    {1.05, 47.5439, 0.359909, 3.99774, 0.00557602, 0.3, 0.677395, 0.0773946, 54.0089, 0.983964, 0.583964},
    {1.05, 50.3233, 0.459787, 6.49467, 0.00511278, 0.3, 0.667239, 0.0672388, 75.0005, 0.899998, 0.499998},
    {1.05, 47.3478, 0.326613, 3.16533, 0.0056087, 0.3, 0.655458, 0.0554584, 53.7645, 0.984942, 0.584942},
    {1.05, 44.973, 0.424451, 5.61128, 0.0060045, 0.3, 0.647857, 0.0478574, 79.3436, 0.882626, 0.482626},
    {1.05, 42.1219, 0.410898, 5.27244, 0.00647968, 0.3, 0.654253, 0.0542532, 86.1596, 0.855362, 0.455362},
    {1.05, 47.5591, 0.368432, 4.21079, 0.00557348, 0.3, 0.607523, 0.00752322, 59.1845, 0.963262, 0.563262},
    {1.05, 49.7341, 0.345238, 3.63095, 0.00521098, 0.3, 0.796838, 0.196838, 63.5881, 0.945648, 0.545648},
    {1.05, 51.2333, 0.472235, 6.80588, 0.00496112, 0.3, 0.639775, 0.0397748, 69.3837, 0.922465, 0.522465},
    {1.05, 49.2088, 0.410814, 5.27036, 0.00529853, 0.3, 0.701831, 0.101831, 56.754, 0.972984, 0.572984}};
const char* const kTypeKeys[11] = {
    "player_speed_max", "stamina_inc_max", "player_decay", "inertia_moment",
    "dash_power_rate",  "player_size",     "kickable_margin", "kick_rand",
    "extra_stamina",    "effort_max",      "effort_min"};

inline void format_player_type(int id, double version, Text& t) {
  t.clear();
  if (version >= 8.0) {
    t.add("(player_type (id %d)", id);
    for (int i = 0; i < 11; i++) {
      t.add("(%s ", kTypeKeys[i]);
      t.g(kTypeValues[id][i]);
      t.add(")");
    }
    t.add(")");
  } else {
    t.add("(player_type %d", id);
    for (int i = 0; i < 11; i++) {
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
      const Mover& p = m.pl[s][n];
      const char* goalie = n == 1 ? " goalie" : "";
      if (today)
        t.add(" ((p \"%s\" %d%s) ", teams.name[s], n, goalie);
      else
        t.add(" ((player %s %d%s) ", teams.name[s], n, goalie);
      t.num(p.x, 2);
      t.add(" ");
      t.num(p.y, 2);
      if (today) {
        t.add(" ");
        t.num(p.vx, 3);
        t.add(" ");
        t.num(p.vy, 3);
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
      t.add(")");
    }
  t.add(")");
}

}  // namespace standin

#endif
