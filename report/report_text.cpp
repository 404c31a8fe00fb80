// The match report's summary: a dozen lines for a person at a terminal.
#include <cstring>

#include "report/report.h"

namespace {

// A column of the two sides' figures, after a label of 26 characters.
void row(FILE* out, const char* label, const char* left, const char* right) {
  // The label is padded to 26 characters and the left figure to 24; longer ones push the next
  // column right rather than being cut.
  fprintf(out, "  %-26s %-24s %s\n", label, left, right);
}

void share_text(const KickScore& score, char* text, size_t size) {
  double precision = KickPrecision(score), recall = KickRecall(score);
  // KickPrecision and KickRecall are negative when nothing can be compared.
  if (precision < 0 || recall < 0) {
    snprintf(text, size, "no kicks to compare");
    return;
  }
  snprintf(text, size, "precision %.2f, recall %.2f", precision, recall);
}

// text = join(text, part) ("%s / %s"), or part when join is null.
void join_into(char* text, size_t size, const char* join, const char* part) {
  char before[160];
  // text is both the destination and an argument of snprintf below, so its old contents are copied
  // out first; overlapping buffers in snprintf are undefined.
  snprintf(before, sizeof before, "%s", text);
  if (join == nullptr) {
    snprintf(text, size, "%s", part);
  } else {
    snprintf(text, size, join, before, part);
  }
}

void figure_text(const TeamFigureDef& def, double value, char* text, size_t size) {
  if (def.format == FF_Share) {
    // A share as a rounded percentage: 0.537 is printed "54 %".
    snprintf(text, size, "%.0f %%", 100 * value);
  } else {
    snprintf(text, size, "%d", (int)value);
  }
}

// The teams' table: one row per figure, or figures joined in one row
// ("passes / balls lost").
void write_team_figures(FILE* out, const MatchReport& r) {
  // label and the two cells accumulate one row until a figure that does not join; flush then
  // prints it.
  char label[160] = "", cell[2][80] = {"", ""};
  bool kick_source = false;
  auto flush = [&]() {
    // Nothing pending, as at the first figure.
    if (label[0] == '\0') return;
    row(out, label, cell[0], cell[1]);
    // Kicks both teams could have made are counted for each.
    if (kick_source && !r.game.kicks_from_log) {
      char either[32];
      snprintf(either, sizeof either, "%d", r.game.kicks_either);
      char words[80];
      snprintf(words, sizeof words, "  %s", GameFigureOf(GF_KicksEither).label);
      row(out, words, either, either);
    }
    label[0] = cell[0][0] = cell[1][0] = '\0';
    kick_source = false;
  };
  for (int k = 0; k < TF_COUNT; k++) {
    const TeamFigureDef& def = TeamFigureOf(k);
    // Only figures flagged for the summary appear here.
    if (!(def.shown & FS_Summary)) continue;
    // A figure with no join starts a new row; one with a join is added to the pending row. For
    // example, "passes" then "balls lost" with SJ_Slash make the label "passes / balls lost" and
    // the cells "12 / 3".
    const char* join = def.join == SJ_Slash ? "%s / %s" : def.join == SJ_Brackets ? "%s (%s)" : nullptr;
    if (join == nullptr) flush();
    char words[96];
    snprintf(words, sizeof words, "%s%s", def.def.label,
             !def.kick_source ? "" : KickSourceNote(r.game));
    // Remembered until flush, so the row of kicks either side could have made follows the whole
    // row containing a kick-source figure.
    kick_source = kick_source || def.kick_source;
    for (int s = 0; s < 2; s++) {
      char value[32];
      figure_text(def, r.team[s].figure[k], value, sizeof value);
      join_into(cell[s], sizeof cell[s], join, value);
    }
    join_into(label, sizeof label, join, words);
  }
  // Prints the last pending row.
  flush();
}

void write_goalkeeper(FILE* out, const MatchReport& r) {
  const ReportGoalkeeper& g = r.goalkeeper;
  const ReportTeam* team = TeamOnSide(r, g.side);
  // No line at all when the goalkeeper's side names no team.
  if (team == nullptr) return;
  const char* where = SideWord(g.side);
  if (g.number < 0) {
    fprintf(out, "  goalkeeper of %s (%s): not identified (no catch followed by his free kick)\n", team->name, where);
    return;
  }
  fprintf(out, "  goalkeeper of %s (%s), number %d: %d kick%s after catches, %.1f cycles on the ball each, "
               "%d across the middle\n",
          team->name, where, g.number, g.kicks, g.kicks == 1 ? "" : "s",
          g.kicks > 0 ? (double)g.hold_cycles / g.kicks : 0.0, g.crossing);
  for (int i = 0; i < g.clusters; i++) {
    const KickClusterInfo& c = g.cluster[i];
    char receiver[40] = "to different players";
    // Three cases: every kick went to one found player; every kick had the same receiver but none
    // was found; the kicks went to different players.
    if (c.same_receiver && c.receiver > 0) {
      snprintf(receiver, sizeof receiver, "all to number %d", c.receiver);
    } else if (c.same_receiver) {
      snprintf(receiver, sizeof receiver, "to nobody found");
    }
    fprintf(out, "    kicked from near (%.1f, %.1f): %d, %s\n", c.centre.x, c.centre.y, c.count, receiver);
  }
}

// One line: each team's substitutions, with the player and the cycle of
// each (of the events recorded).
void write_substitutions(FILE* out, const MatchReport& r) {
  fputs("  substitutions:", out);
  for (int s = 0; s < 2; s++) {
    int count = 0;
    // The count is found first because it is printed before the list; the comparison adds 1 or 0.
    for (int i = 0; i < r.events.recorded; i++)
      count += r.events.event[i].kind == ME_Substitution && r.events.event[i].side == s;
    fprintf(out, "%s %s %d", s == 0 ? "" : ";", r.team[s].shown, count);
    // Each entry's lead-in: " (" before the first, ", " before the rest; the bracket is closed
    // only if something was listed.
    const char* open = " (";
    for (int i = 0; i < r.events.recorded; i++) {
      const MatchEvent& e = r.events.event[i];
      if (e.kind != ME_Substitution || e.side != s) continue;
      fprintf(out, "%splayer %d at cycle %d", open, e.number, e.time);
      open = ", ";
    }
    if (count > 0) fputc(')', out);
  }
  fputc('\n', out);
}

// One line per team: the types found by watching, by which cycle, and
// where the records know the types, how many claims were wrong.
void write_types_found(FILE* out, const MatchReport& r) {
  for (const ReportTeam& t : r.team) {
    fprintf(out, "  types found by watching, %s: %d", t.shown, t.types_found);
    // The cycle is shown only when some types were found.
    if (t.types_found > 0) fprintf(out, " by cycle %d", t.types_found_by);
    if (t.types_known) {
      fprintf(out, "; %d claim%s checked against the known types, %d wrong", t.type_claims_checked,
              t.type_claims_checked == 1 ? "" : "s", t.type_claims_wrong);
    }
    fputc('\n', out);
  }
}

// One line per team: its lines in each period, from the cycle it began,
// with its cycles of play; "not enough play yet" where it was too little.
void write_formations(FILE* out, const MatchReport& r) {
  for (int s = 0; s < 2; s++) {
    const ReportTeamFormation& f = r.formations.team[s];
    fprintf(out, "  formation found by watching, %s:", r.team[s].shown);
    if (f.count == 0) fputs(" not enough play yet", out);
    for (int i = 0; i < f.count; i++) {
      const FormationPeriod& p = f.period[i];
      char sent_off[160];
      // Players sent off up to the period's last cycle are noted with the period.
      SentOffText(r.events, (TeamSide)s, p.to, sent_off, sizeof sent_off);
      fprintf(out, "%s %s from cycle %d (%d %s%s%s)", i > 0 ? "," : "",
              p.lines[0] != '\0' ? p.lines : "not enough play yet", p.from, p.play,
              GameFigureOf(GF_FormationPlay).label, sent_off[0] != '\0' ? "; " : "", sent_off);
    }
    fputc('\n', out);
  }
}

}  // namespace

void WriteSummary(FILE* out, const MatchReport& r) {
  const ReportSource& source = r.source;
  const ReportTeam* t = r.team;
  fprintf(out, "%s %d : %d %s", t[0].shown, t[0].score, t[1].score, t[1].shown);
  // Penalties are shown only when both counts are known (not negative).
  if (t[0].penalties >= 0 && t[1].penalties >= 0) fprintf(out, " (penalties %d : %d)", t[0].penalties, t[1].penalties);
  // An empty path means the game was not read from a log; no ": " is printed then.
  fprintf(out, "\n  %s%s%s, cycles %d to %d, %d in play\n", source.format, source.path[0] ? ": " : "", source.path,
          r.game.first, r.game.last, r.game.play_on);
  char ending[400];
  LogEndingText(source, ending, sizeof ending);
  // A line only when LogEndingText gives some text.
  if (ending[0] != '\0')
    fprintf(out, "  the %s is %s: the figures are of what was read\n", source.path[0] ? "log" : "game", ending);

  char left[64], right[64];
  snprintf(left, sizeof left, "%s (left)", t[0].shown);
  snprintf(right, sizeof right, "%s (right)", t[1].shown);
  row(out, "", left, right);
  write_team_figures(out, r);

  write_substitutions(out, r);
  write_types_found(out, r);
  write_formations(out, r);
  write_goalkeeper(out, r);
  char sources[640];
  ParameterSourcesLine(r.parameters, sources, sizeof sources);
  const char* all = source.path[0] ? "all from the log" : "all from the server";
  // An empty sources line means no parameter was taken elsewhere.
  fprintf(out, "  parameters: %s\n", sources[0] ? sources : all);
  if (r.detection.scored) {
    char text[3][64];
    // Score 2 is the one of either side, printed first, then left and right.
    for (int s = 0; s < 3; s++) share_text(r.detection.score[s], text[s], sizeof text[s]);
    fprintf(out, "  kick detection against the %s: %s; left %s; right %s\n", r.game.kicks_from_marks ? "marks" : "log",
            text[2], text[0], text[1]);
  }
}
