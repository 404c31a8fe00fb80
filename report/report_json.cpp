// The match report as JSON: every figure the coach tracked, in the field's
// frame (metres, the left team attacking toward positive x). The schema is
// report/report.schema.json.
#include <cmath>
#include <cstring>

#include "report/report.h"

namespace {

// Writes the commas and the nesting of one JSON text.
struct Json {
  FILE* out;
  int depth;
  bool first[16];
};

void separate(Json& j) {
  if (!j.first[j.depth]) fputc(',', j.out);
  j.first[j.depth] = false;
}

void open(Json& j, const char* key, char bracket) {
  separate(j);
  if (key != nullptr) fprintf(j.out, "\"%s\":", key);
  fputc(bracket, j.out);
  if (j.depth + 1 < (int)(sizeof j.first / sizeof j.first[0])) j.depth++;
  j.first[j.depth] = true;
}

void close(Json& j, char bracket) {
  fputc(bracket, j.out);
  if (j.depth > 0) j.depth--;
}

void key(Json& j, const char* name) {
  separate(j);
  if (name != nullptr) fprintf(j.out, "\"%s\":", name);
}

void integer(Json& j, const char* name, int value) {
  key(j, name);
  fprintf(j.out, "%d", value);
}

// A number in the given format, or null for a value that is no number.
void number(Json& j, const char* name, double value, const char* format = "%.4g") {
  key(j, name);
  if (std::isfinite(value)) {
    fprintf(j.out, format, value);
  } else {
    fputs("null", j.out);
  }
}

// A place or a velocity: two decimals are a centimetre.
void coordinate(Json& j, const char* name, double value) { number(j, name, value, "%.2f"); }

void point(Json& j, const char* name, Vector v) {
  open(j, name, '{');
  coordinate(j, "x", v.x);
  coordinate(j, "y", v.y);
  close(j, '}');
}

// A count that may be unknown (negative).
void count_or_null(Json& j, const char* name, int value) {
  key(j, name);
  if (value >= 0) {
    fprintf(j.out, "%d", value);
  } else {
    fputs("null", j.out);
  }
}

void byte_or_null(Json& j, const char* name, long long value) {
  key(j, name);
  if (value >= 0) {
    fprintf(j.out, "%lld", value);
  } else {
    fputs("null", j.out);
  }
}

void text(Json& j, const char* name, const char* value) {
  key(j, name);
  fputc('"', j.out);
  WriteJsonText(j.out, value);
  fputc('"', j.out);
}

void boolean(Json& j, const char* name, bool value) {
  key(j, name);
  fputs(value ? "true" : "false", j.out);
}

// "left", "right", or null for no side.
void side(Json& j, const char* name, TeamSide s) {
  if (s == TS_Left || s == TS_Right) {
    text(j, name, s == TS_Left ? "left" : "right");
  } else {
    key(j, name);
    fputs("null", j.out);
  }
}

const char* const kSides[2] = {"left", "right"};

void write_teams(Json& j, const CoachInfo& coach) {
  const GameAnalysis& a = coach.analysis;
  open(j, "teams", '{');
  for (int s = 0; s < 2; s++) {
    SideFigures f;
    GetSideFigures(coach, (TeamSide)s, &f);
    open(j, kSides[s], '{');
    text(j, "name", s == 0 ? coach.left_team_name : coach.right_team_name);
    text(j, "colour", TeamColourText(TeamColour(coach, (TeamSide)s)));
    integer(j, "score", f.score);
    count_or_null(j, "penalties", a.penalties[s]);
    open(j, "possession", '{');
    integer(j, "cycles", f.possession);
    number(j, "share", f.possession_share);
    close(j, '}');
    integer(j, "kicks", f.kicks);
    integer(j, "passes", f.passes);
    integer(j, "lost", f.lost);
    integer(j, "shots", f.shots);
    integer(j, "goals_from_shots", f.goals_from_shots);
    close(j, '}');
  }
  close(j, '}');
}

void write_detection(Json& j, const GameAnalysis& a) {
  if (!a.kick_truth) {
    key(j, "kick_detection");
    fputs("null", j.out);
    return;
  }
  static const char* const kNames[3] = {"left", "right", "either"};
  open(j, "kick_detection", '{');
  for (int s = 0; s < 3; s++) {
    const KickScore& k = a.detection[s];
    open(j, kNames[s], '{');
    integer(j, "detected", k.detected);
    integer(j, "counted", k.counted);
    integer(j, "matched", k.matched);
    double precision = KickPrecision(k), recall = KickRecall(k);
    number(j, "precision", precision >= 0 ? precision : NAN);
    number(j, "recall", recall >= 0 ? recall : NAN);
    close(j, '}');
  }
  close(j, '}');
}

void write_shots(Json& j, const GameAnalysis& a) {
  open(j, "shots", '{');
  boolean(j, "complete", a.num_shots <= MAX_SHOTS);
  open(j, "list", '[');
  for (int i = 0; i < a.num_shots && i < MAX_SHOTS; i++) {
    const ShotRecord& s = a.shots[i];
    open(j, nullptr, '{');
    integer(j, "time", s.time);
    side(j, "side", s.side);
    count_or_null(j, "player", s.number > 0 ? s.number : -1);
    coordinate(j, "x", s.pos.x);
    coordinate(j, "y", s.pos.y);
    coordinate(j, "vx", s.vel.x);
    coordinate(j, "vy", s.vel.y);
    side(j, "goal", s.goal);
    boolean(j, "scored", s.scored);
    close(j, '}');
  }
  close(j, ']');
  close(j, '}');
}

void write_players(Json& j, const CoachInfo& coach) {
  const GameAnalysis& a = coach.analysis;
  open(j, "players", '{');
  for (int s = 0; s < 2; s++) {
    open(j, kSides[s], '[');
    for (int n = 1; n <= coach.team_size && n < ANALYSIS_PLAYERS; n++) {
      open(j, nullptr, '{');
      integer(j, "number", n);
      count_or_null(j, "type", a.types[s][n]);
      // Found by watching; never read from the log's types.
      count_or_null(j, "type_inferred", coach.type_watch.Claim((TeamSide)s, n));
      count_or_null(j, "type_inferred_cycle", coach.type_watch.ClaimCycle((TeamSide)s, n));
      integer(j, "kicks", a.kicks[s][n]);
      integer(j, "passes", a.passes[s][n]);
      integer(j, "lost", a.lost[s][n]);
      char card = coach.cards[s][n];
      key(j, "card");
      fputs(card == CARD_RED ? "\"red\"" : card == CARD_YELLOW ? "\"yellow\"" : "null", j.out);
      close(j, '}');
    }
    close(j, ']');
  }
  close(j, '}');
}

void write_regions(Json& j, const CoachInfo& coach) {
  open(j, "regions", '[');
  for (int i = 0; i < NUM_REGIONS; i++) {
    const Rectangle& r = coach.regions[i];
    open(j, nullptr, '{');
    integer(j, "index", i);
    number(j, "left", r.left);
    number(j, "right", r.right);
    number(j, "top", r.top);
    number(j, "bottom", r.bottom);
    integer(j, "ball", coach.region_stats[i][0]);
    integer(j, "ball_left", coach.region_stats[i][1]);
    integer(j, "ball_right", coach.region_stats[i][2]);
    integer(j, "passes_left", coach.region_passes[i][1]);
    integer(j, "passes_right", coach.region_passes[i][2]);
    integer(j, "losses_left", coach.region_losses[i][1]);
    integer(j, "losses_right", coach.region_losses[i][2]);
    close(j, '}');
  }
  close(j, ']');
}

void write_goalkeeper(Json& j, const CoachInfo& coach) {
  open(j, "goalkeeper", '{');
  side(j, "side", coach.their_side);
  count_or_null(j, "number", coach.goalie_known ? coach.their_goalie : -1);
  integer(j, "kicks", coach.num_goalie_kicks);
  integer(j, "hold_cycles", coach.goalie_hold_cycles);
  integer(j, "crossing", coach.goalie_kicks_crossing);
  open(j, "records", '[');
  // A record is complete once its hold has ended.
  int complete = coach.num_goalie_kicks - (coach.goalie_holding ? 1 : 0);
  for (int i = 0; i < complete && i < MAX_GOALIE_KICKS; i++) {
    const GoalieKickInfo& k = coach.goalie_kicks[i];
    open(j, nullptr, '{');
    integer(j, "time", k.time);
    point(j, "hold", k.hold_pos);
    point(j, "kick", k.kick_pos);
    point(j, "velocity", k.kick_vel);
    count_or_null(j, "receiver", k.receiver > 0 ? k.receiver : -1);
    integer(j, "cluster", k.cluster);
    close(j, '}');
  }
  close(j, ']');
  open(j, "clusters", '[');
  for (int i = 0; i < coach.num_kick_clusters && i < MAX_KICK_CLUSTERS; i++) {
    const KickClusterInfo& c = coach.kick_clusters[i];
    open(j, nullptr, '{');
    coordinate(j, "x", c.centre.x);
    coordinate(j, "y", c.centre.y);
    integer(j, "count", c.count);
    count_or_null(j, "receiver", c.same_receiver && c.receiver > 0 ? c.receiver : -1);
    close(j, '}');
  }
  close(j, ']');
  close(j, '}');
}

void write_play_modes(Json& j, const CoachInfo& coach) {
  const GameAnalysis& a = coach.analysis;
  open(j, "play_modes", '{');
  open(j, "counts", '{');
  for (int m = 1; m < PM_No_Mode_End; m++)
    if (a.mode_count[m] > 0 && PlayModeSide(m) == TS_None) integer(j, PlayModeName(m), a.mode_count[m]);
  close(j, '}');
  open(j, "by_side", '{');
  for (int s = 0; s < 2; s++) {
    open(j, kSides[s], '{');
    for (int m = 1; m < PM_No_Mode_End; m++) {
      if (a.mode_count[m] == 0 || PlayModeSide(m) != s) continue;
      integer(j, PlayModeOf(m).kind, a.mode_count[m]);
    }
    close(j, '}');
  }
  close(j, '}');
  close(j, '}');

  open(j, "timeline", '{');
  boolean(j, "complete", a.num_modes <= MAX_MODE_CHANGES);
  open(j, "changes", '[');
  for (int i = 0; i < a.num_modes && i < MAX_MODE_CHANGES; i++) {
    open(j, nullptr, '{');
    integer(j, "time", a.modes[i].time);
    text(j, "mode", PlayModeName(a.modes[i].mode));
    close(j, '}');
  }
  close(j, ']');
  // The cycles at which the halves end, by the half's length in use.
  open(j, "half_ends", '[');
  for (int h = 1; coach.half_time > 0 && h <= coach.nr_normal_halfs; h++) {
    long long t = (long long)h * coach.half_time;
    if (t < a.first_time || t > a.last_time) continue;
    integer(j, nullptr, (int)t);
  }
  close(j, ']');
  close(j, '}');
}

void write_events(Json& j, const GameAnalysis& a) {
  static const char* const kKinds[] = {"goal", "yellow", "red", "substitution"};
  open(j, "events", '{');
  boolean(j, "complete", a.num_events <= MAX_MATCH_EVENTS);
  open(j, "list", '[');
  for (int i = 0; i < a.num_events && i < MAX_MATCH_EVENTS; i++) {
    const MatchEvent& e = a.events[i];
    open(j, nullptr, '{');
    integer(j, "time", e.time);
    text(j, "kind", kKinds[e.kind]);
    side(j, "side", e.side);
    if (e.kind == ME_Goal) {
      integer(j, "score_left", e.from);
      integer(j, "score_right", e.to);
    } else {
      integer(j, "player", e.number);
    }
    if (e.kind == ME_Substitution) {
      count_or_null(j, "from_type", e.from);
      count_or_null(j, "to_type", e.to);
    }
    close(j, '}');
  }
  close(j, ']');
  close(j, '}');
}

void write_parameters(Json& j, const CoachInfo& coach) {
  open(j, "parameters", '{');
  const char *name, *source;
  double value;
  bool whole;
  for (int i = 0; ReportedParameter(coach, i, &name, &value, &whole, &source); i++) {
    if (whole) {
      integer(j, name, (int)value);
    } else {
      number(j, name, value);
    }
  }
  close(j, '}');
  open(j, "parameter_sources", '{');
  for (int i = 0; ReportedParameter(coach, i, &name, &value, &whole, &source); i++) text(j, name, source);
  close(j, '}');
}

}  // namespace

void WriteJsonReport(FILE* out, const CoachInfo& coach, const ReportSource& source) {
  const GameAnalysis& a = coach.analysis;
  Json j = {out, 0, {true}};
  open(j, nullptr, '{');
  text(j, "report", "Vantorella match report");
  integer(j, "schema_version", 1);
  open(j, "source", '{');
  text(j, "path", source.path);
  text(j, "format", source.format);
  const char* ending = LogEndingName(source);
  text(j, "ending", ending);
  count_or_null(j, "cut_at_cycle", strcmp(ending, "cut") == 0 ? source.cut_at : -1);
  bool fault = strcmp(ending, "damaged") == 0 && source.damaged_at >= 0;
  byte_or_null(j, "damaged_at_byte", fault ? source.damaged_at : -1);
  boolean(j, "damaged_in_compressed_file", fault && source.damaged_packed);
  boolean(j, "damage_before_byte", fault && source.damage_before);
  if (fault && source.damage[0] != '\0') {
    text(j, "damage", source.damage);
  } else {
    key(j, "damage");
    fputs("null", j.out);
  }
  count_or_null(j, "read_to_cycle", fault ? source.read_to : -1);
  bool damaged = strcmp(ending, "damaged") == 0;
  integer(j, "malformed_records", damaged ? source.malformed : 0);
  byte_or_null(j, "first_malformed_at_byte", damaged && source.malformed > 0 ? source.first_malformed_at : -1);
  count_or_null(j, "stopped_at_cycle", source.stopped_at);
  close(j, '}');
  side(j, "own_side", coach.my_side);
  boolean(j, "result_message", a.result_seen);
  open(j, "cycles", '{');
  integer(j, "first", a.first_time);
  integer(j, "last", a.last_time);
  integer(j, "frames", a.frames);
  integer(j, PlayModeName(PM_Play_On), coach.play_on_count);
  close(j, '}');
  write_teams(j, coach);
  text(j, "kicks_from", a.kick_truth ? "log" : "detection");
  // Detected kicks that players of both teams could have made.
  count_or_null(j, "kicks_either", a.kick_truth ? -1 : a.either_kicks);
  write_detection(j, a);
  write_shots(j, a);
  write_players(j, coach);
  write_regions(j, coach);
  write_goalkeeper(j, coach);
  write_play_modes(j, coach);
  write_events(j, a);
  write_parameters(j, coach);
  char message[1000];
  coach.ComposeCoachMessageComplete(message, sizeof message);
  text(j, "message_for_players", message);
  close(j, '}');
  fputc('\n', out);
}
