// types_measure: how well the players' types are found by watching them,
// over text game logs (versions 4 to 6). Each log is replayed twice into
// the type inference: as a coach's global sights would show it (a "k" for
// every kick tried, no word on collisions) and with what the log adds (the
// kicks that took the ball, the collisions). The types that the log
// records serve only to score the claims: each claim is checked against
// the type the player had at the cycle of the claim, and every step at
// which a player's true type left his set of possible types is counted.
//
//   types_measure LOG...
//   types_measure --sights FILE   a coach's saved messages (its -save_log):
//                                 the global sights as they came, scored on
//                                 the coach's own team, whose types the
//                                 server told it
//
// Prints one line per log and way, then the totals; exits 1 when a claim
// was wrong or a true type was excluded.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "coach/typeinference.h"

namespace {

// The server's player states (its game log's hexadecimal field).
const unsigned kStand = 0x1, kKick = 0x2, kKickFault = 0x4, kBallCollide = 0x400,
               kPlayerCollide = 0x800, kTackle = 0x1000, kTackleFault = 0x2000,
               kPostCollide = 0x10000;

struct Frame {
  int cycle;
  bool in_play;
  double ball[4];
  bool present[2][TI_TEAM];
  int type[2][TI_TEAM];
  unsigned state[2][TI_TEAM];
  double p[2][TI_TEAM][4];
};

struct Game {
  TiServer server;
  TiType types[TI_MAX_TYPES];
  int ntypes = 0;
  std::vector<Frame> frames;
  bool sights = false;  // a coach's sights: the right team's types are unknown
};

// The value of "(name value)" inside text, or false.
bool param(const std::string& text, const char* name, double* out) {
  std::string key = std::string("(") + name + " ";
  size_t at = text.find(key);
  if (at == std::string::npos) return false;
  *out = std::strtod(text.c_str() + at + key.size(), nullptr);
  return true;
}

void read_server(const std::string& line, TiServer* s) {
  double v;
  if (param(line, "ball_size", &v)) s->ball_size = v;
  if (param(line, "ball_decay", &v)) s->ball_decay = v;
  if (param(line, "ball_rand", &v)) s->ball_rand = v;
  if (param(line, "ball_speed_max", &v)) s->ball_speed_max = v;
  if (param(line, "player_rand", &v)) s->player_rand = v;
  if (param(line, "prand_factor_l", &v)) s->prand_factor_l = v;
  if (param(line, "prand_factor_r", &v)) s->prand_factor_r = v;
  if (param(line, "player_accel_max", &v)) s->player_accel_max = v;
  if (param(line, "max_dash_power", &v)) s->max_dash_power = v;
  if (param(line, "min_dash_power", &v)) s->min_dash_power = v;
  if (param(line, "slowness_on_top_for_left_team", &v)) s->slowness_on_top_l = v;
  if (param(line, "slowness_on_top_for_right_team", &v)) s->slowness_on_top_r = v;
  if (param(line, "wind_force", &v)) s->wind_force = v;
  if (param(line, "wind_rand", &v)) s->wind_rand = v;
  if (param(line, "tackle_dist", &v)) s->tackle_dist = v;
  if (param(line, "goal_width", &v)) s->goal_width = v;
}

void read_type(const std::string& line, Game* g) {
  double id, v;
  if (!param(line, "id", &id) || id < 0 || id >= TI_MAX_TYPES) return;
  TiType& t = g->types[(int)id];
  if (param(line, "player_speed_max", &v)) t.player_speed_max = v;
  if (param(line, "player_decay", &v)) t.player_decay = v;
  if (param(line, "dash_power_rate", &v)) t.dash_power_rate = v;
  if (param(line, "effort_max", &v)) t.effort_max = v;
  if (param(line, "effort_min", &v)) t.effort_min = v;
  if (param(line, "kickable_margin", &v)) t.kickable_margin = v;
  if (param(line, "player_size", &v)) t.player_size = v;
  if (param(line, "extra_stamina", &v)) t.extra_stamina = v;
  if (param(line, "inertia_moment", &v)) t.inertia_moment = v;
  if (param(line, "kick_rand", &v)) t.kick_rand = v;
  g->ntypes = std::max(g->ntypes, (int)id + 1);
}

// "(show C ((b) x y vx vy) ((l 1) T S x y vx vy ...) ...)"
bool read_show(const char* s, bool in_play, Frame* f) {
  std::memset(f, 0, sizeof *f);
  char* end;
  f->cycle = (int)std::strtol(s + 6, &end, 10);
  f->in_play = in_play;
  const char* b = std::strstr(end, "((b)");
  if (!b) return false;
  b += 4;
  for (int k = 0; k < 4; k++) f->ball[k] = std::strtod(b, (char**)&b);
  const char* at = b;
  while ((at = std::strstr(at, "((")) != nullptr) {
    at += 2;
    char side = *at;
    if (side != 'l' && side != 'r') continue;
    int s_ = side == 'l' ? 0 : 1;
    int unum = (int)std::strtol(at + 1, &end, 10);
    if (unum < 1 || unum > TI_TEAM || *end != ')') continue;
    int type = (int)std::strtol(end + 1, &end, 10);
    unsigned state = (unsigned)std::strtoul(end, &end, 16);
    double v[4];
    for (int k = 0; k < 4; k++) v[k] = std::strtod(end, &end);
    int i = unum - 1;
    f->present[s_][i] = state != 0;
    f->type[s_][i] = type;
    f->state[s_][i] = state;
    for (int k = 0; k < 4; k++) f->p[s_][i][k] = v[k];
    at = end;
  }
  return true;
}

// Hands every line of the file to take, in line, and closes it.
template <typename Take>
void each_line(FILE* in, std::string* line, Take take) {
  int c;
  while ((c = std::fgetc(in)) != EOF) {
    if (c == '\n')
      take();
    else
      line->push_back((char)c);
  }
  take();
  std::fclose(in);
}

bool read_game(const char* path, Game* g) {
  FILE* in = std::fopen(path, "rb");
  if (!in) return false;
  std::string line;
  bool in_play = false;
  auto take = [&]() {
    if (line.compare(0, 14, "(server_param ") == 0) read_server(line, &g->server);
    if (line.compare(0, 14, "(player_param ") == 0) {
      double v;
      if (param(line, "pt_max", &v)) g->server.pt_max = (int)v;
      if (param(line, "allow_mult_default_type", &v)) g->server.allow_mult_default_type = v != 0;
    }
    if (line.compare(0, 13, "(player_type ") == 0) read_type(line, g);
    if (line.compare(0, 10, "(playmode ") == 0) in_play = line.find(" play_on)") != std::string::npos;
    if (line.compare(0, 6, "(show ") == 0) {
      Frame f;
      if (read_show(line.c_str(), in_play, &f)) g->frames.push_back(f);
    }
    line.clear();
  };
  each_line(in, &line, take);
  return g->ntypes > 0 && !g->frames.empty();
}

// A coach's saved messages: "(see_global C ... ((b) x y vx vy) ((p "T" N
// [goalie]) x y vx vy body neck [dir] [k|t|f] [y|r]) ...)", the referee's
// words "(hear C referee MODE)" in the order they came, and the server's
// notices "(change_player_type N T)" (own team, with the type) and
// "(change_player_type N)" (the other team). The own team is the left one.
bool read_sights(const char* path, Game* g) {
  FILE* in = std::fopen(path, "rb");
  if (!in) return false;
  std::string line, own;
  bool in_play = false;
  int type[2][TI_TEAM] = {};
  auto take = [&]() {
    if (line.compare(0, 14, "(server_param ") == 0) read_server(line, &g->server);
    if (line.compare(0, 14, "(player_param ") == 0) {
      double v;
      if (param(line, "pt_max", &v)) g->server.pt_max = (int)v;
      if (param(line, "allow_mult_default_type", &v)) g->server.allow_mult_default_type = v != 0;
    }
    if (line.compare(0, 13, "(player_type ") == 0) read_type(line, g);
    if (line.compare(0, 6, "(hear ") == 0 && line.find(" referee ") != std::string::npos)
      in_play = line.find(" referee play_on)") != std::string::npos;
    if (line.compare(0, 20, "(change_player_type ") == 0) {
      char* end;
      int n = (int)std::strtol(line.c_str() + 20, &end, 10);
      if (n >= 1 && n <= TI_TEAM) {
        if (*end == ' ')
          type[0][n - 1] = (int)std::strtol(end, nullptr, 10);
        else
          type[1][n - 1]++;
      }
    }
    if (line.compare(0, 12, "(see_global ") == 0) {
      Frame f;
      std::memset(&f, 0, sizeof f);
      const char* s = line.c_str();
      char* end;
      f.cycle = (int)std::strtol(s + 12, &end, 10);
      f.in_play = in_play;
      const char* b = std::strstr(end, "((b)");
      if (!b) {
        line.clear();
        return;
      }
      b += 4;
      for (int k = 0; k < 4; k++) f.ball[k] = std::strtod(b, (char**)&b);
      const char* at = b;
      while ((at = std::strstr(at, "((p \"")) != nullptr) {
        at += 5;
        const char* q = std::strchr(at, '"');
        if (!q) break;
        std::string team(at, q - at);
        if (own.empty()) own = team;
        int side = team == own ? 0 : 1;
        int unum = (int)std::strtol(q + 1, &end, 10);
        if (unum < 1 || unum > TI_TEAM) continue;
        const char* close = std::strchr(end, ')');
        if (!close) break;
        double v[6];
        end = (char*)close + 1;
        for (int k = 0; k < 6; k++) v[k] = std::strtod(end, &end);
        unsigned state = kStand;
        while (*end == ' ') {
          end++;
          if (*end == 'k') state |= kKick;
          if (*end == 't') state |= kTackle;
          while (*end && *end != ' ' && *end != ')') end++;
        }
        int i = unum - 1;
        f.present[side][i] = true;
        f.state[side][i] = state;
        // The other team's types are unknown: each change gives a new number.
        f.type[side][i] = type[side][i];
        for (int k = 0; k < 4; k++) f.p[side][i][k] = v[k];
        at = end;
      }
      g->frames.push_back(f);
    }
    line.clear();
  };
  each_line(in, &line, take);
  g->sights = true;
  return g->ntypes > 0 && !g->frames.empty();
}

struct Result {
  int players = 0;  // field players who moved
  int found = 0;    // of them, with a claim at the end
  int claims = 0;   // all claims made, keepers included
  int wrong = 0;
  int lost = 0;     // steps at which a true type left a player's set
  std::vector<int> cycles;  // cycles of play to the claim, per found field player
  int play_cycles = 0;
};

Result run(const Game& g, bool log_flags) {
  Result r;
  TypeInference ti;
  ti.Setup(g.server, g.types, g.ntypes, g.sights ? TiPrecision::Sight() : TiPrecision::Log());
  const Frame* last = nullptr;
  double path[2][TI_TEAM] = {};
  int play_at[20000] = {};  // cycles of play before each cycle
  int play = 0, last_cycle = -1;
  bool had_truth_lost[2][TI_TEAM] = {};
  for (const Frame& f : g.frames) {
    if (f.cycle != last_cycle && f.cycle >= 0 && f.cycle < 20000) {
      play_at[f.cycle] = play;
      if (f.in_play) play++;
      last_cycle = f.cycle;
    }
    TiFrame t;
    t.cycle = f.cycle;
    t.in_play = f.in_play;
    t.ball_known = true;
    t.ball_pos = Vector((float)f.ball[0], (float)f.ball[1]);
    t.ball_vel = Vector((float)f.ball[2], (float)f.ball[3]);
    t.collisions_known = log_flags;
    for (int s = 0; s < 2; s++)
      for (int i = 0; i < TI_TEAM; i++) {
        TiPlayer& p = t.player[s][i];
        unsigned st = f.state[s][i];
        p.present = f.present[s][i];
        p.pos = Vector((float)f.p[s][i][0], (float)f.p[s][i][1]);
        p.vel = Vector((float)f.p[s][i][2], (float)f.p[s][i][3]);
        if (st & (kKick | kKickFault)) p.flags |= TI_KICK;
        if (st & (kTackle | kTackleFault)) p.flags |= TI_TACKLE;
        if (log_flags && (st & kKick) && !(st & kKickFault)) p.flags |= TI_KICK_OK;
        if (log_flags && (st & (kBallCollide | kPlayerCollide | kPostCollide))) p.flags |= TI_COLLIDED;
        TeamSide side = s == 0 ? TS_Left : TS_Right;
        // The server's notice of a change of type.
        if (last && last->present[s][i] && last->type[s][i] != f.type[s][i]) ti.Reopen(side, i + 1);
        if (last && f.in_play && last->present[s][i] && p.present)
          path[s][i] += std::hypot(f.p[s][i][0] - last->p[s][i][0], f.p[s][i][1] - last->p[s][i][1]);
      }
    ti.Observe(t);
    for (int s = 0; s < 2; s++)
      for (int i = 0; i < TI_TEAM; i++) {
        TeamSide side = s == 0 ? TS_Left : TS_Right;
        if (g.sights && s == 1) continue;
        if (f.present[s][i] && !(ti.Possible(side, i + 1) & (1u << f.type[s][i])) && !had_truth_lost[s][i]) {
          had_truth_lost[s][i] = true;
          r.lost++;
        }
      }
    TeamSide cs;
    int cu, ct;
    while (ti.TakeNewClaim(&cs, &cu, &ct)) {
      if (g.sights && cs == TS_Right) continue;
      r.claims++;
      if (std::getenv("TYPES_MEASURE_TRACE")) {
        const TiEvidence& e = ti.Evidence(cs, cu);
        std::printf("  claim %c%d type %d (true %d) at %d: decay %d accel %d speed %d kick %d unique %d skipped %d\n",
                    cs == TS_Left ? 'l' : 'r', cu, ct, f.type[cs][cu - 1], f.cycle, e.decay, e.accel, e.speed,
                    e.kick, e.unique, e.skipped);
      }
      if (f.type[cs][cu - 1] != ct) r.wrong++;
    }
    last = &f;
  }
  r.play_cycles = play;
  for (int s = 0; s < (g.sights ? 1 : 2); s++)
    for (int i = 1; i < TI_TEAM; i++) {
      TeamSide side = s == 0 ? TS_Left : TS_Right;
      if (path[s][i] < 5.0) continue;
      r.players++;
      int c = ti.ClaimCycle(side, i + 1);
      if (ti.Claim(side, i + 1) < 0 && std::getenv("TYPES_MEASURE_TRACE")) {
        const TiEvidence& e = ti.Evidence(side, i + 1);
        std::printf("  not found %c%d: possible %#x (true %d), moved %.0f m, skipped %d\n", s ? 'r' : 'l', i + 1,
                    ti.Possible(side, i + 1), g.frames.back().type[s][i], path[s][i], e.skipped);
      }
      if (ti.Claim(side, i + 1) < 0 || c < 0 || c >= 20000) continue;
      r.found++;
      r.cycles.push_back(play_at[c] + 1);
    }
  return r;
}

void print(const char* name, const char* way, Result r) {
  std::sort(r.cycles.begin(), r.cycles.end());
  int median = r.cycles.empty() ? -1 : r.cycles[(r.cycles.size() - 1) / 2];
  int worst = r.cycles.empty() ? -1 : r.cycles.back();
  std::printf("%-28s %-6s %5d %7d/%-3d %5.0f%% %7d %6d %6d %6d %5d\n", name, way, r.play_cycles, r.found,
              r.players, r.players ? 100.0 * r.found / r.players : 0.0, median, worst, r.claims,
              r.wrong, r.lost);
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("%-28s %-6s %5s %11s %6s %7s %6s %6s %6s %5s\n", "log", "way", "play", "found/moved",
              "share", "median", "worst", "claims", "wrong", "lost");
  Result total[2];
  bool bad = false;
  for (int a = 1; a < argc; a++) {
    Game g;
    bool sights = std::strcmp(argv[a], "--sights") == 0 && a + 1 < argc;
    if (sights) a++;
    if (!(sights ? read_sights(argv[a], &g) : read_game(argv[a], &g))) {
      std::fprintf(stderr, "types_measure: cannot read %s\n", argv[a]);
      return 2;
    }
    const char* base = std::strrchr(argv[a], '/');
    base = base ? base + 1 : argv[a];
    for (int w = 0; w < (g.sights ? 1 : 2); w++) {
      Result r = run(g, w == 1);
      print(base, w ? "log" : "sight", r);
      bad = bad || r.wrong || r.lost;
      Result& t = total[w];
      t.players += r.players;
      t.found += r.found;
      t.claims += r.claims;
      t.wrong += r.wrong;
      t.lost += r.lost;
      t.play_cycles += r.play_cycles;
      for (int c : r.cycles) t.cycles.push_back(c);
    }
  }
  print("all", "sight", total[0]);
  if (total[1].play_cycles) print("all", "log", total[1]);
  return bad ? 1 : 0;
}
