// The match report as JSON: every figure the coach tracked, in the field's
// frame (metres, the left team attacking toward positive x). The schema is
// report/report.schema.json.
#include <cmath>
#include <cstring>

#include "report/report.h"

namespace {

// Writes the commas and the nesting of one JSON text.
struct Json {
  // The stream every helper writes to.
  FILE* out;
  // The current nesting level, an index into first; 0 is the top level, outside any bracket.
  int depth;
  // For each level, true until a value has been written there, so that separate knows whether a
  // comma is due. Only sixteen levels exist; open stops raising depth at the last one.
  bool first[16];
};

// Writes a comma before every value but the first at the current level, then marks the level as
// having one. For example, the third key of an object gets ",", the first gets nothing.
void separate(Json& j) {
  if (!j.first[j.depth]) fputc(',', j.out);
  j.first[j.depth] = false;
}

// The container counts as one value of its parent, so the comma goes before its bracket. key is
// null for an array's elements and for the top object.
void open(Json& j, const char* key, char bracket) {
  separate(j);
  if (key != nullptr) fprintf(j.out, "\"%s\":", key);
  fputc(bracket, j.out);
  // depth rises only while a slot is left (16 slots, depths 0 to 15); the new level then starts
  // with no value written.
  if (j.depth + 1 < (int)(sizeof j.first / sizeof j.first[0])) j.depth++;
  j.first[j.depth] = true;
}

// No separate call: a closing bracket never takes a comma. depth is not lowered below 0.
void close(Json& j, char bracket) {
  fputc(bracket, j.out);
  if (j.depth > 0) j.depth--;
}

// A null name writes no key, for values that are elements of an array (see half_ends).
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
  // JSON has no NaN or infinity, so those become null. The default "%.4g" keeps four significant
  // digits: 0.123456 is written 0.1235.
  if (std::isfinite(value)) {
    fprintf(j.out, format, value);
  } else {
    fputs("null", j.out);
  }
}

// A place or a velocity: two decimals are a centimetre.
void coordinate(Json& j, const char* name, double value) { number(j, name, value, "%.2f"); }

// A nested object {"x": .., "y": ..}, each to two decimals.
void point(Json& j, const char* name, Vector v) {
  open(j, name, '{');
  coordinate(j, "x", v.x);
  coordinate(j, "y", v.y);
  close(j, '}');
}

// A count that may be unknown (negative).
void count_or_null(Json& j, const char* name, int value) {
  key(j, name);
  // Callers pass -1 to say "none", as with a shot's player number of 0 or less.
  if (value >= 0) {
    fprintf(j.out, "%d", value);
  } else {
    fputs("null", j.out);
  }
}

// As count_or_null, but wide enough for a byte offset into a log.
void byte_or_null(Json& j, const char* name, long long value) {
  key(j, name);
  if (value >= 0) {
    fprintf(j.out, "%lld", value);
  } else {
    fputs("null", j.out);
  }
}

// The quotes are written here; WriteJsonText writes only what goes between them.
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
  // Any other value, TS_None among them, is written as null.
  if (s == TS_Left || s == TS_Right) {
    text(j, name, s == TS_Left ? "left" : "right");
  } else {
    key(j, name);
    fputs("null", j.out);
  }
}

// Indexed by a side 0 or 1; write_teams indexes it with t.side, so each team's side must be one of
// the two.
const char* const kSides[2] = {"left", "right"};

// The team's figures in the order of their table, those of one group in
// one object ("possession": {"cycles", "share"}).
void write_teams(Json& j, const MatchReport& r) {
  open(j, "teams", '{');
  for (const ReportTeam& t : r.team) {
    open(j, kSides[t.side], '{');
    text(j, "name", t.name);
    text(j, "colour", PaintOf(t.colour).strong);
    integer(j, "score", t.score);
    count_or_null(j, "penalties", t.penalties);
    const char* group = nullptr;
    // Figures are walked in TeamFigureOf's order, with a group object kept open while consecutive
    // figures share its name. For example, "possession", "possession", then no group: the first
    // opens "possession", the second joins it, the third closes it. A group's figures must be
    // consecutive, or its key is opened twice.
    for (int k = 0; k < TF_COUNT; k++) {
      const TeamFigureDef& def = TeamFigureOf(k);
      bool same = group != nullptr && def.group != nullptr && strcmp(group, def.group) == 0;
      if (group != nullptr && !same) close(j, '}');
      if (def.group != nullptr && !same) open(j, def.group, '{');
      group = def.group;
      // Shares keep their fraction; every other figure is written as a whole number, truncated by
      // the cast.
      if (def.format == FF_Share) {
        number(j, def.key, t.figure[k]);
      } else {
        integer(j, def.key, (int)t.figure[k]);
      }
    }
    // Closes a group still open when the table ends inside one.
    if (group != nullptr) close(j, '}');
    close(j, '}');
  }
  close(j, '}');
}

void write_detection(Json& j, const ReportKickDetection& d) {
  // Without a scoring, the whole key is null rather than an empty object.
  if (!d.scored) {
    key(j, "kick_detection");
    fputs("null", j.out);
    return;
  }
  // The three scores in the order of d.score: each side's, then kicks either side could have made.
  static const char* const kNames[3] = {"left", "right", "either"};
  open(j, "kick_detection", '{');
  for (int s = 0; s < 3; s++) {
    const KickScore& k = d.score[s];
    open(j, kNames[s], '{');
    integer(j, "detected", k.detected);
    integer(j, "counted", k.counted);
    integer(j, "matched", k.matched);
    double precision = KickPrecision(k), recall = KickRecall(k);
    // A negative precision or recall cannot be computed (share_text prints "no kicks to compare"
    // for it); NaN makes number write null.
    number(j, "precision", precision >= 0 ? precision : NAN);
    number(j, "recall", recall >= 0 ? recall : NAN);
    close(j, '}');
  }
  close(j, '}');
}

void write_shots(Json& j, const ReportShots& shots) {
  open(j, "shots", '{');
  // count can pass MAX_SHOTS while only recorded shots are kept; complete is then false and the
  // list holds just those recorded.
  boolean(j, "complete", shots.count <= MAX_SHOTS);
  open(j, "list", '[');
  for (int i = 0; i < shots.recorded; i++) {
    const ShotRecord& s = shots.shot[i];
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

void write_players(Json& j, const ReportPlayers& players) {
  open(j, "players", '{');
  for (int s = 0; s < 2; s++) {
    open(j, kSides[s], '[');
    // players.count bounds the list of each side alike.
    for (int i = 0; i < players.count; i++) {
      const ReportPlayer& p = players.player[s][i];
      open(j, nullptr, '{');
      integer(j, "number", p.number);
      count_or_null(j, "type", p.type);
      // Found by watching; never read from the log's types.
      count_or_null(j, "type_inferred", p.type_inferred);
      count_or_null(j, "type_inferred_cycle", p.type_inferred_cycle);
      integer(j, "kicks", p.kicks);
      integer(j, "passes", p.passes);
      integer(j, "lost", p.lost);
      // Any other card value gives null; the card's word is the matching match event's key.
      if (p.card == CARD_RED || p.card == CARD_YELLOW) {
        text(j, "card", MatchEventNameOf(p.card == CARD_RED ? ME_Red : ME_Yellow).key);
      } else {
        key(j, "card");
        fputs("null", j.out);
      }
      close(j, '}');
    }
    close(j, ']');
  }
  close(j, '}');
}

void write_regions(Json& j, const ReportRegions& regions) {
  open(j, "regions", '[');
  for (int i = 0; i < NUM_REGIONS; i++) {
    const ReportRegion& r = regions.region[i];
    open(j, nullptr, '{');
    // The region's index, written so a reader can match entries without relying on order.
    integer(j, "index", i);
    number(j, "left", r.area.left);
    number(j, "right", r.area.right);
    number(j, "top", r.area.top);
    number(j, "bottom", r.area.bottom);
    integer(j, "ball", r.ball);
    integer(j, "ball_left", r.last_near[TS_Left]);
    integer(j, "ball_right", r.last_near[TS_Right]);
    integer(j, "handovers_left", r.handovers[TS_Left]);
    integer(j, "handovers_right", r.handovers[TS_Right]);
    integer(j, "turnovers_left", r.turnovers[TS_Left]);
    integer(j, "turnovers_right", r.turnovers[TS_Right]);
    close(j, '}');
  }
  close(j, ']');
}

void write_goalkeeper(Json& j, const ReportGoalkeeper& g) {
  open(j, "goalkeeper", '{');
  side(j, "side", g.side);
  count_or_null(j, "number", g.number);
  integer(j, "kicks", g.kicks);
  integer(j, "hold_cycles", g.hold_cycles);
  integer(j, "crossing", g.crossing);
  open(j, "records", '[');
  for (int i = 0; i < g.recorded; i++) {
    const GoalieKickInfo& k = g.record[i];
    open(j, nullptr, '{');
    integer(j, "time", k.time);
    point(j, "hold", k.hold_pos);
    point(j, "kick", k.kick_pos);
    point(j, "velocity", k.kick_vel);
    // A receiver of 0 or less means none was found, written as null.
    count_or_null(j, "receiver", k.receiver > 0 ? k.receiver : -1);
    integer(j, "cluster", k.cluster);
    close(j, '}');
  }
  close(j, ']');
  open(j, "clusters", '[');
  for (int i = 0; i < g.clusters; i++) {
    const KickClusterInfo& c = g.cluster[i];
    open(j, nullptr, '{');
    coordinate(j, "x", c.centre.x);
    coordinate(j, "y", c.centre.y);
    integer(j, "count", c.count);
    // A receiver is given only when every kick of the cluster went to the same one.
    count_or_null(j, "receiver", c.same_receiver && c.receiver > 0 ? c.receiver : -1);
    close(j, '}');
  }
  close(j, ']');
  close(j, '}');
}

void write_play_modes(Json& j, const ReportPlayModes& m) {
  open(j, "play_modes", '{');
  open(j, "counts", '{');
  // Mode 0 is skipped. Modes with no side are keyed by their full name; sided modes go under
  // by_side below, keyed by their kind.
  for (int mode = 1; mode < PM_No_Mode_End; mode++)
    if (m.count[mode] > 0 && PlayModeSide(mode) == TS_None) integer(j, PlayModeName(mode), m.count[mode]);
  close(j, '}');
  open(j, "by_side", '{');
  for (int s = 0; s < 2; s++) {
    open(j, kSides[s], '{');
    for (int mode = 1; mode < PM_No_Mode_End; mode++) {
      // Zero counts and modes of the other side are left out, so a side with none gets an empty
      // object.
      if (m.count[mode] == 0 || PlayModeSide(mode) != s) continue;
      integer(j, PlayModeOf(mode).kind, m.count[mode]);
    }
    close(j, '}');
  }
  close(j, '}');
  close(j, '}');

  // A sibling of play_modes in the top object, not inside it: play_modes was closed just above.
  open(j, "timeline", '{');
  // As with shots, false when more changes happened than MAX_MODE_CHANGES allowed to be recorded.
  boolean(j, "complete", m.changes <= MAX_MODE_CHANGES);
  open(j, "changes", '[');
  for (int i = 0; i < m.recorded; i++) {
    open(j, nullptr, '{');
    integer(j, "time", m.change[i].time);
    text(j, "mode", PlayModeName(m.change[i].mode));
    close(j, '}');
  }
  close(j, ']');
  open(j, "half_ends", '[');
  // Bare cycle numbers, written with no keys.
  for (int i = 0; i < m.half_ends; i++) integer(j, nullptr, m.half_end[i]);
  close(j, ']');
  close(j, '}');
}

void write_events(Json& j, const ReportEvents& events) {
  open(j, "events", '{');
  boolean(j, "complete", events.count <= MAX_MATCH_EVENTS);
  open(j, "list", '[');
  for (int i = 0; i < events.recorded; i++) {
    const MatchEvent& e = events.event[i];
    open(j, nullptr, '{');
    integer(j, "time", e.time);
    text(j, "kind", MatchEventNameOf(e.kind).key);
    side(j, "side", e.side);
    // For goals, from and to hold the score of each side; every other event names its player
    // instead.
    if (e.kind == ME_Goal || e.kind == ME_OwnGoal) {
      integer(j, "score_left", e.from);
      integer(j, "score_right", e.to);
    } else {
      integer(j, "player", e.number);
    }
    if (e.kind == ME_Substitution) {
      // A substitution additionally has the player types before and after, null when unknown
      // (negative).
      count_or_null(j, "from_type", e.from);
      count_or_null(j, "to_type", e.to);
    }
    close(j, '}');
  }
  close(j, ']');
  close(j, '}');
}

// Each team's periods in its own frame; a period's players are those in
// its lines, none while the lines are not known.
void write_formations(Json& j, const ReportFormations& formations) {
  open(j, "formations", '{');
  for (int s = 0; s < 2; s++) {
    const ReportTeamFormation& f = formations.team[s];
    open(j, kSides[s], '[');
    for (int i = 0; i < f.count; i++) {
      const FormationPeriod& p = f.period[i];
      open(j, nullptr, '{');
      integer(j, "from", p.from);
      integer(j, "to", p.to);
      integer(j, "play", p.play);
      // Empty lines mean the shape was not found; lines is then null and the players array below
      // stays empty.
      if (p.lines[0] != '\0') {
        text(j, "lines", p.lines);
      } else {
        key(j, "lines");
        fputs("null", j.out);
      }
      open(j, "players", '[');
      // Numbers start at 1, and the loop does not run at all while lines is empty. Coordinates are
      // written as found: no range is applied, and non-finite ones become null.
      for (int n = 1; n < FORMATION_NUMBERS && p.lines[0] != '\0'; n++) {
        const FormationPlayer& player = p.players[n];
        if (player.line == FL_None) continue;
        open(j, nullptr, '{');
        integer(j, "number", n);
        text(j, "line", FormationLineName(player.line));
        coordinate(j, "x", player.x);
        coordinate(j, "y", player.y);
        coordinate(j, "spread_x", player.spread_x);
        coordinate(j, "spread_y", player.spread_y);
        close(j, '}');
      }
      close(j, ']');
      close(j, '}');
    }
    close(j, ']');
  }
  close(j, '}');
}

void write_parameters(Json& j, const ReportParameters& parameters) {
  open(j, "parameters", '{');
  for (int i = 0; i < parameters.count; i++) {
    const ReportParameter& p = parameters.parameter[i];
    // Integer parameters are cast to int; the others are written with four significant digits.
    if (p.integer) {
      integer(j, p.name, (int)p.value);
    } else {
      number(j, p.name, p.value);
    }
  }
  close(j, '}');
  // The same names again, each mapped to where its value came from.
  open(j, "parameter_sources", '{');
  for (int i = 0; i < parameters.count; i++) text(j, parameters.parameter[i].name, parameters.parameter[i].source);
  close(j, '}');
}

}  // namespace

void WriteJsonReport(FILE* out, const MatchReport& r) {
  const ReportSource& source = r.source;
  // Only first[0] starts true; open sets each deeper level's flag when it is entered.
  Json j = {out, 0, {true}};
  open(j, nullptr, '{');
  text(j, "report", "Vantorella match report");
  integer(j, "schema_version", 1);
  open(j, "source", '{');
  text(j, "path", source.path);
  text(j, "format", source.format);
  const char* ending = LogEndingName(source);
  text(j, "ending", ending);
  // The cut cycle is given only for a log whose ending is "cut".
  count_or_null(j, "cut_at_cycle", strcmp(ending, "cut") == 0 ? source.cut_at : -1);
  // The damage fields carry values only when the log is damaged and a byte offset is known;
  // otherwise they are false or null.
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
  // 0 unless the ending is "damaged"; the first malformed byte is also given only when there was
  // at least one malformed record.
  integer(j, "malformed_records", damaged ? source.malformed : 0);
  byte_or_null(j, "first_malformed_at_byte", damaged && source.malformed > 0 ? source.first_malformed_at : -1);
  count_or_null(j, "stopped_at_cycle", source.stopped_at);
  close(j, '}');
  side(j, "own_side", r.game.own_side);
  boolean(j, "result_message", r.game.result_message);
  open(j, "cycles", '{');
  integer(j, "first", r.game.first);
  integer(j, "last", r.game.last);
  integer(j, "frames", r.game.frames);
  // Keyed by the name of the play_on mode: the cycles spent in play.
  integer(j, PlayModeName(PM_Play_On), r.game.play_on);
  close(j, '}');
  write_teams(j, r);
  // Marks take precedence over the log; with neither, the kicks come from detection.
  text(j, "kicks_from", r.game.kicks_from_marks ? "marks" : r.game.kicks_from_log ? "log" : "detection");
  // Detected kicks that players of both teams could have made.
  count_or_null(j, "kicks_either", r.game.kicks_from_log ? -1 : r.game.kicks_either);
  write_detection(j, r.detection);
  write_shots(j, r.shots);
  write_players(j, r.players);
  write_regions(j, r.regions);
  write_goalkeeper(j, r.goalkeeper);
  write_play_modes(j, r.modes);
  write_events(j, r.events);
  write_formations(j, r.formations);
  write_parameters(j, r.parameters);
  text(j, "message_for_players", r.message_for_players);
  close(j, '}');
  // A newline after the closing brace ends the text.
  fputc('\n', out);
}
