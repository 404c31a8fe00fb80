// formation_measure: how well the teams' formations are found by watching
// them. Each game is replayed through the coach as a replay runs it (a
// game log) or as the coach saw it live (its saved messages, -save_log on),
// and each team's periods are set against the shapes it truly held:
//
//   formation_measure [--half N] [--truth S:D-M-A]... [--switch S:C:D-M-A]... LOG...
//   formation_measure [...] --sights FILE   a coach's saved messages
//   --trace: each change of a team's period or lines as it happens
//
// S is l or r, C a cycle; a shape D-M-A numbers its players as the
// stand-in does (goalkeeper 1, the defence from 2, then the midfield, then
// the attack). --half: cycles of a half (default: the game's). Printed for
// each game and team: the periods found (cycles, lines, each player's
// line), the lines known at the middle of each half and whether they and
// every field player's line are right, each switch found and how many
// cycles of play after it, and the changes found where the team kept its
// shape. The last line sums them up. Exit status 1 when a game cannot be
// read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "coach/formation.h"
#include "replay/logfile.h"
#include "replay/loginput.h"
#include "session/Memory.h"
#include "session/netif.h"
#include "session/session.h"

namespace {

struct Shape {
  int lines[3];
};

// "D-M-A" with its line of each number, as the stand-in numbers it.
bool parse_shape(const char* text, Shape* out) {
  int d, m, a, used = 0;
  if (std::sscanf(text, "%d-%d-%d%n", &d, &m, &a, &used) != 3 || text[used] != '\0') return false;
  if (d < 0 || m < 0 || a < 0 || d + m + a > 10) return false;
  *out = {{d, m, a}};
  return true;
}

int shape_line(const Shape& s, int n) {
  if (n == 1) return FL_Goalkeeper;
  int first = 2;
  for (int l = 0; l < 3; l++) {
    if (n < first + s.lines[l]) return FL_Defence + l;
    first += s.lines[l];
  }
  return FL_None;
}

struct Truth {
  bool known = false;
  Shape first = {};
  int switch_at = 0;  // 0: none
  Shape then = {};
  const Shape& At(int cycle) const { return switch_at > 0 && cycle >= switch_at ? then : first; }
};

// What the replay saw of one team.
struct Seen {
  int play_at_switch = -1;  // the team's sights of play when its switch came
  int checked[2] = {-1, -1};  // per half: 1 right, 0 wrong, -1 not looked at
  char lines_at[2][FORMATION_LINES] = {};
  bool players_right[2] = {};
  int play_at_period[FORMATION_PERIODS] = {};
};

struct Run {
  bool trace = false;
  char traced[2][FORMATION_LINES] = {};
  int traced_count[2] = {0, 0};
  Memory* coach = nullptr;
  LogSink inner;
  Truth truth[2];
  int half = 0;
  Seen seen[2];
  int periods_seen[2] = {0, 0};
};

int half_length(const Run& r) { return r.half > 0 ? r.half : (r.coach->half_time > 0 ? r.coach->half_time : 3000); }

// After each sight or frame: the lines at the middle of each half, the
// play at a switch and at the start of each period.
void look(Run& r) {
  int now = r.coach->GetTime();
  int half = half_length(r);
  for (int s = 0; s < 2; s++) {
    const TeamFormation& t = r.coach->formation.team[s];
    Seen& seen = r.seen[s];
    const Truth& truth = r.truth[s];
    const FormationPeriod* now_period = t.Current();
    if (r.trace && now_period != nullptr &&
        (t.count != r.traced_count[s] || std::strcmp(now_period->lines, r.traced[s]) != 0)) {
      std::printf("  at %d %c: period %d, %s\n", now, s == 0 ? 'l' : 'r', t.count,
                  now_period->lines[0] ? now_period->lines : "not enough play yet");
      r.traced_count[s] = t.count;
      std::snprintf(r.traced[s], sizeof r.traced[s], "%s", now_period->lines);
    }
    if (truth.switch_at > 0 && seen.play_at_switch < 0 && now >= truth.switch_at) seen.play_at_switch = t.play;
    while (r.periods_seen[s] < t.count) seen.play_at_period[r.periods_seen[s]++] = t.play;
    for (int h = 0; h < 2; h++) {
      int middle = h * half + half / 2;
      if (seen.checked[h] >= 0 || now < middle) continue;
      const FormationPeriod* p = t.Current();
      std::snprintf(seen.lines_at[h], sizeof seen.lines_at[h], "%s", p != nullptr && p->lines[0] ? p->lines : "-");
      if (!truth.known) {
        seen.checked[h] = 0;
        continue;
      }
      const Shape& shape = truth.At(middle);
      // A player sent off has left his line.
      int sizes[3] = {0, 0, 0};
      for (int n = 2; n < FORMATION_NUMBERS; n++) {
        int l = shape_line(shape, n);
        if (l >= FL_Defence && r.coach->cards.shown[s][n] != CARD_RED) sizes[l - FL_Defence]++;
      }
      char want[FORMATION_LINES];
      std::snprintf(want, sizeof want, "%d-%d-%d", sizes[0], sizes[1], sizes[2]);
      bool right = p != nullptr && std::strcmp(p->lines, want) == 0;
      bool players = p != nullptr;
      for (int n = 1; n < FORMATION_NUMBERS && players; n++)
        players = p->players[n].line == (r.coach->cards.shown[s][n] == CARD_RED ? FL_None : shape_line(shape, n));
      seen.checked[h] = right ? 1 : 0;
      seen.players_right[h] = right && players;
    }
  }
}

bool frame_seen(void* context, const ReplayFrame& frame) {
  Run* r = static_cast<Run*>(context);
  bool go_on = r->inner.frame(r->inner.context, frame);
  look(*r);
  return go_on;
}
bool message_seen(void* context, int time, int board, const char* text, size_t length) {
  Run* r = static_cast<Run*>(context);
  return r->inner.message(r->inner.context, time, board, text, length);
}
bool params_seen(void* context, const ParamValues& values) {
  Run* r = static_cast<Run*>(context);
  return r->inner.params(r->inner.context, values);
}

bool replay_log(const char* path, Run& r) {
  Memory* m = NewMemory();
  r.coach = m;
  if (!m->InitializeAll()) return false;
  m->analyze_log = TRUE;
  m->mode_known = TRUE;
  r.inner = ReplaySink(m);
  PrepareReplay(path, m);
  static LogInput input;
  if (!OpenLogInput(&input, path)) return false;
  LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
  int status = ReadLogRecords(&input, format, {&r, frame_seen, message_seen, params_seen});
  CloseLogInput(&input);
  return status == ES_Ok;
}

// A coach's saved messages: each followed by empty lines.
bool replay_sights(const char* path, Run& r) {
  Memory* m = NewMemory();
  r.coach = m;
  char program[] = "coach";
  char* argv[] = {program, nullptr};
  m->GetOptions(1, argv);
  if (!m->Initialize()) return false;
  m->coach_setplays = FALSE;  // it watches and says nothing
  std::ifstream in(path);
  if (!in) return false;
  static char buffer[RECV_BUFSIZE];
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    size_t length = line.size() < (size_t)MAX_RECEIVE ? line.size() : (size_t)MAX_RECEIVE;
    std::memcpy(buffer, line.data(), length);
    buffer[length] = '\0';
    if (handle_datagram(buffer) == ST_Sight) look(r);
  }
  return true;
}

struct Totals {
  int halves = 0, halves_right = 0, halves_players = 0;
  int switches = 0, switches_found = 0, worst_delay = 0;
  int false_changes = 0;
};

void report(const char* name, Run& r, Totals& totals) {
  for (int s = 0; s < 2; s++) {
    const TeamFormation& t = r.coach->formation.team[s];
    const Truth& truth = r.truth[s];
    const Seen& seen = r.seen[s];
    std::printf("%s %c: %d sights of play\n", name, s == 0 ? 'l' : 'r', t.play);
    for (int k = 0; k < t.count; k++) {
      const FormationPeriod& p = t.periods[k];
      std::printf("  period %d: cycles %d-%d, %d of play, %s:", k + 1, p.from, p.to, p.play,
                  p.lines[0] ? p.lines : "not enough play yet");
      for (int n = 1; n < FORMATION_NUMBERS; n++)
        std::printf(" %d:%s(%.0f,%.0f)", n, FormationLineName(p.players[n].line), p.players[n].x, p.players[n].y);
      std::printf("\n");
    }
    for (int h = 0; h < 2; h++) {
      if (seen.checked[h] < 0) continue;
      std::printf("  middle of half %d: %s%s\n", h + 1, seen.lines_at[h],
                  !truth.known ? "" : seen.players_right[h] ? " (right)" : seen.checked[h] ? " (lines right, players not)" : " (wrong)");
      if (!truth.known) continue;
      totals.halves++;
      totals.halves_right += seen.checked[h];
      totals.halves_players += seen.players_right[h] ? 1 : 0;
    }
    if (!truth.known) continue;
    int expected = 1;
    if (truth.switch_at > 0) {
      totals.switches++;
      int found = -1;
      for (int k = 1; k < t.count; k++)
        if (t.periods[k].from >= truth.switch_at) {
          found = k;
          break;
        }
      if (found > 0 && seen.play_at_switch >= 0) {
        int delay = seen.play_at_period[found] - seen.play_at_switch;
        totals.switches_found++;
        if (delay > totals.worst_delay) totals.worst_delay = delay;
        std::printf("  switch at %d found at cycle %d, %d cycles of play after it\n", truth.switch_at,
                    t.periods[found].from, delay);
        expected = 2;
      } else {
        std::printf("  switch at %d not found\n", truth.switch_at);
      }
    }
    if (t.count > expected) {
      totals.false_changes += t.count - expected;
      std::printf("  %d change(s) found where the team kept its shape\n", t.count - expected);
    }
  }
}

bool parse_truth(const char* text, bool with_cycle, Run& r) {
  if ((text[0] != 'l' && text[0] != 'r') || text[1] != ':') return false;
  Truth& t = r.truth[text[0] == 'r'];
  const char* shape = text + 2;
  int cycle = 0;
  if (with_cycle) {
    cycle = std::atoi(shape);
    shape = std::strchr(shape, ':');
    if (shape == nullptr || cycle <= 0) return false;
    shape++;
  }
  Shape s;
  if (!parse_shape(shape, &s)) return false;
  if (with_cycle) {
    t.switch_at = cycle;
    t.then = s;
  } else {
    t.first = s;
  }
  t.known = true;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Run setup;
  std::vector<std::pair<std::string, bool>> games;
  for (int a = 1; a < argc; a++) {
    bool has_value = a + 1 < argc;
    if (std::strcmp(argv[a], "--half") == 0 && has_value) {
      setup.half = std::atoi(argv[++a]);
    } else if (std::strcmp(argv[a], "--truth") == 0 && has_value) {
      if (!parse_truth(argv[++a], false, setup)) return std::fprintf(stderr, "bad --truth %s\n", argv[a]), 2;
    } else if (std::strcmp(argv[a], "--switch") == 0 && has_value) {
      if (!parse_truth(argv[++a], true, setup)) return std::fprintf(stderr, "bad --switch %s\n", argv[a]), 2;
    } else if (std::strcmp(argv[a], "--trace") == 0) {
      setup.trace = true;
    } else if (std::strcmp(argv[a], "--sights") == 0 && has_value) {
      games.push_back({argv[++a], true});
    } else if (argv[a][0] == '-') {
      std::fprintf(stderr, "usage: formation_measure [--half N] [--truth S:D-M-A]... [--switch S:C:D-M-A]... "
                           "[--trace] [--sights FILE] LOG...\n");
      return 2;
    } else {
      games.push_back({argv[a], false});
    }
  }
  // The coach's own lines (types, says) are not this tool's.
  std::fflush(stderr);
  FILE* quiet = std::freopen("/dev/null", "w", stderr);
  (void)quiet;
  Totals totals;
  int status = 0;
  for (const auto& game : games) {
    Run r = setup;
    bool ok = game.second ? replay_sights(game.first.c_str(), r) : replay_log(game.first.c_str(), r);
    if (!ok) {
      std::printf("%s: cannot be read\n", game.first.c_str());
      status = 1;
      continue;
    }
    report(game.first.c_str(), r, totals);
    DeleteMemory(r.coach);
  }
  std::printf("team-halves with the lines right %d / %d, every player's line too %d; switches found %d / %d, "
              "the latest %d cycles of play after; false changes %d\n",
              totals.halves_right, totals.halves, totals.halves_players, totals.switches_found, totals.switches,
              totals.worst_delay, totals.false_changes);
  return status;
}
