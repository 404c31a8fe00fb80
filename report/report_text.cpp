// The match report's summary: a dozen lines for a person at a terminal.
#include "report/report.h"

// A column of the two sides' figures, after a label of 26 characters.
static void row(FILE* out, const char* label, const char* left, const char* right) {
  fprintf(out, "  %-26s %-24s %s\n", label, left, right);
}

static void share_text(const KickScore& score, char* text, size_t size) {
  double precision = KickPrecision(score), recall = KickRecall(score);
  if (precision < 0 || recall < 0) {
    snprintf(text, size, "no kicks to compare");
    return;
  }
  snprintf(text, size, "precision %.2f, recall %.2f", precision, recall);
}

static void write_goalkeeper(FILE* out, const CoachInfo& coach) {
  if (coach.their_side != TS_Left && coach.their_side != TS_Right) return;
  const char* name = coach.their_side == TS_Left ? coach.left_team_name : coach.right_team_name;
  const char* where = coach.their_side == TS_Left ? "left" : "right";
  if (!coach.goalie_known) {
    fprintf(out, "  goalkeeper of %s (%s): not identified (no catch followed by his free kick)\n", name, where);
    return;
  }
  int kicks = coach.num_goalie_kicks;
  fprintf(out, "  goalkeeper of %s (%s), number %d: %d kick%s after catches, %.1f cycles on the ball each, "
               "%d across the middle\n",
          name, where, coach.their_goalie, kicks, kicks == 1 ? "" : "s",
          kicks > 0 ? (double)coach.goalie_hold_cycles / kicks : 0.0, coach.goalie_kicks_crossing);
  for (int i = 0; i < coach.num_kick_clusters && i < MAX_KICK_CLUSTERS; i++) {
    const KickClusterInfo& c = coach.kick_clusters[i];
    char receiver[40] = "to different players";
    if (c.same_receiver && c.receiver > 0) {
      snprintf(receiver, sizeof receiver, "all to number %d", c.receiver);
    } else if (c.same_receiver) {
      snprintf(receiver, sizeof receiver, "to nobody found");
    }
    fprintf(out, "    kicked from near (%.1f, %.1f): %d, %s\n", c.centre.x, c.centre.y, c.count, receiver);
  }
}

// One line: each team's substitutions, with the player and the cycle of
// each (the first ones recorded).
static void write_substitutions(FILE* out, const CoachInfo& coach, const SideFigures f[2]) {
  const GameAnalysis& a = coach.analysis;
  int recorded = a.num_events < MAX_MATCH_EVENTS ? a.num_events : MAX_MATCH_EVENTS;
  fputs("  substitutions:", out);
  for (int s = 0; s < 2; s++) {
    int count = 0;
    for (int i = 0; i < recorded; i++) count += a.events[i].kind == ME_Substitution && a.events[i].side == s;
    fprintf(out, "%s %s %d", s == 0 ? "" : ";", f[s].name, count);
    const char* open = " (";
    for (int i = 0; i < recorded; i++) {
      const MatchEvent& e = a.events[i];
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
static void write_types_found(FILE* out, const CoachInfo& coach, const SideFigures f[2]) {
  const GameAnalysis& a = coach.analysis;
  for (int s = 0; s < 2; s++) {
    TeamSide side = (TeamSide)s;
    int found = 0, last = -1;
    for (int n = 1; n <= coach.team_size && n < ANALYSIS_PLAYERS; n++) {
      if (coach.type_watch.Claim(side, n) < 0) continue;
      found++;
      if (coach.type_watch.ClaimCycle(side, n) > last) last = coach.type_watch.ClaimCycle(side, n);
    }
    fprintf(out, "  types found by watching, %s: %d", f[s].name, found);
    if (found > 0) fprintf(out, " by cycle %d", last);
    bool known = false;
    for (int n = 1; n < ANALYSIS_PLAYERS; n++) known = known || a.types[s][n] >= 0;
    if (known) {
      fprintf(out, "; %d claim%s checked against the known types, %d wrong", a.type_claims_checked[s],
              a.type_claims_checked[s] == 1 ? "" : "s", a.type_claims_wrong[s]);
    }
    fputc('\n', out);
  }
}

void WriteSummary(FILE* out, const CoachInfo& coach, const ReportSource& source) {
  const GameAnalysis& a = coach.analysis;
  SideFigures f[2];
  GetSideFigures(coach, TS_Left, &f[0]);
  GetSideFigures(coach, TS_Right, &f[1]);

  fprintf(out, "%s %d : %d %s", f[0].name, f[0].score, f[1].score, f[1].name);
  if (a.penalties[0] >= 0 && a.penalties[1] >= 0) fprintf(out, " (penalties %d : %d)", a.penalties[0], a.penalties[1]);
  fprintf(out, "\n  %s%s%s, cycles %d to %d, %d in play\n", source.format, source.path[0] ? ": " : "", source.path,
          a.first_time, a.last_time, coach.play_on_count);
  char ending[400];
  LogEndingText(source, ending, sizeof ending);
  if (ending[0] != '\0')
    fprintf(out, "  the %s is %s: the figures are of what was read\n", source.path[0] ? "log" : "game", ending);

  char left[64], right[64];
  snprintf(left, sizeof left, "%s (left)", f[0].name);
  snprintf(right, sizeof right, "%s (right)", f[1].name);
  row(out, "", left, right);
  snprintf(left, sizeof left, "%.0f %%", 100 * f[0].possession_share);
  snprintf(right, sizeof right, "%.0f %%", 100 * f[1].possession_share);
  row(out, "possession in play", left, right);
  snprintf(left, sizeof left, "%d", f[0].kicks);
  snprintf(right, sizeof right, "%d", f[1].kicks);
  row(out, a.kick_truth ? "kicks (the log's count)" : "kicks (detected)", left, right);
  if (!a.kick_truth) {
    // Kicks both teams could have made are counted for each.
    snprintf(left, sizeof left, "%d", a.either_kicks);
    row(out, "  of them, either team's", left, left);
  }
  snprintf(left, sizeof left, "%d / %d", f[0].passes, f[0].lost);
  snprintf(right, sizeof right, "%d / %d", f[1].passes, f[1].lost);
  row(out, "passes / balls lost", left, right);
  snprintf(left, sizeof left, "%d (%d)", f[0].shots, f[0].goals_from_shots);
  snprintf(right, sizeof right, "%d (%d)", f[1].shots, f[1].goals_from_shots);
  row(out, "shots (goals from them)", left, right);

  write_substitutions(out, coach, f);
  write_types_found(out, coach, f);
  write_goalkeeper(out, coach);
  char sources[640];
  ParameterSourcesLine(coach, sources, sizeof sources);
  const char* all = source.path[0] ? "all from the log" : "all from the server";
  fprintf(out, "  parameters: %s\n", sources[0] ? sources : all);
  if (a.kick_truth) {
    char text[3][64];
    for (int s = 0; s < 3; s++) share_text(a.detection[s], text[s], sizeof text[s]);
    fprintf(out, "  kick detection against the log: %s; left %s; right %s\n", text[2], text[0], text[1]);
  }
}
