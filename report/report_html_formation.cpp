// The report page's section of each team's formation: for each period a
// picture of the team's shape in its own frame (its goal on the left,
// attacking to the right), the two teams side by side, and a table of its
// players' home positions and spreads.
#include <cmath>
#include <cstring>

#include "geometry/field.h"
#include "report/report.h"
#include "report/report_html.h"

namespace {

const double kScale = 5;    // pixels a metre
const double kMargin = 5;   // metres around the field's lines: the lines' names above, the direction below
const double kDisc = 1.7;   // a player's disc
const double kLeastSpread = 0.5;  // an ellipse no smaller than this, so that it shows
const char kGround[] = "#f6f6f2";
const char kMarkings[] = "#b0b0b0";
const char kWords[] = "#444";

const double kHalfLength = FIELD_HALF_LENGTH;
const double kHalfWidth = FIELD_HALF_WIDTH;

// The players of a line in the period, ordered across the field (by y);
// their count.
int players_of_line(const FormationPeriod& p, int line, int numbers[FORMATION_NUMBERS]) {
  int count = 0;
  for (int n = 1; n < FORMATION_NUMBERS; n++) {
    if (p.players[n].line != line) continue;
    int at = count++;
    while (at > 0 && p.players[numbers[at - 1]].y > p.players[n].y) {
      numbers[at] = numbers[at - 1];
      at--;
    }
    numbers[at] = n;
  }
  return count;
}

double x_of(const FormationPlayer& player) { return FitForPicture(player.x); }
double y_of(const FormationPlayer& player) { return FitForPicture(player.y); }

// Each line of field players: a faint band over its players' home
// positions along the field, its letter and size above the field ("D 4":
// lines may stand a few metres apart), and a line joining its players
// across the field.
void write_lines(FILE* out, const FormationPeriod& p, const TeamPaint& paint) {
  static const char kLetters[3] = {'D', 'M', 'A'};
  double last_label = -1e9;
  bool raised = false;
  for (int l = 0; l < 3; l++) {
    int numbers[FORMATION_NUMBERS];
    int count = players_of_line(p, FL_Defence + l, numbers);
    if (count == 0) continue;
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < count; i++) {
      lo = fmin(lo, x_of(p.players[numbers[i]]));
      hi = fmax(hi, x_of(p.players[numbers[i]]));
    }
    fprintf(out, "<rect x=\"%.2f\" y=\"%g\" width=\"%.2f\" height=\"%g\" fill=\"%s\" fill-opacity=\"0.35\"/>\n",
            lo - 1, -kHalfWidth, hi - lo + 2, 2 * kHalfWidth, paint.light);
    // Labels of lines closer than a label's width take turns in two rows.
    double centre = (lo + hi) / 2;
    raised = centre - last_label < 5 && !raised;
    last_label = centre;
    fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"2.4\" font-weight=\"bold\" text-anchor=\"middle\" "
                 "fill=\"%s\">%c %d</text>\n",
            centre, -kHalfWidth - (raised ? 2.9 : 0.6), kWords, kLetters[l], count);
    fprintf(out, "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"0.35\" stroke-opacity=\"0.7\" points=\"",
            paint.strong);
    for (int i = 0; i < count; i++)
      fprintf(out, "%s%.2f,%.2f", i > 0 ? " " : "", x_of(p.players[numbers[i]]), y_of(p.players[numbers[i]]));
    fputs("\"/>\n", out);
  }
}

// What a player's marker tells on hovering it.
void write_player_title(FILE* out, int number, const FormationPlayer& player) {
  fprintf(out, "<title>%d, %s: home (%.1f, %.1f), spread %.1f m along the field, %.1f m across</title>", number,
          FormationLineName(player.line), x_of(player), y_of(player), FitForPicture(player.spread_x),
          FitForPicture(player.spread_y));
}

// Every player in the lines: the ellipse of his spread first (under all
// the discs), then his disc with his number; the goalkeeper's disc white.
void write_players(FILE* out, const FormationPeriod& p, const TeamPaint& paint) {
  for (int n = 1; n < FORMATION_NUMBERS; n++) {
    const FormationPlayer& player = p.players[n];
    if (player.line == FL_None) continue;
    fprintf(out, "<ellipse cx=\"%.2f\" cy=\"%.2f\" rx=\"%.2f\" ry=\"%.2f\" fill=\"%s\" fill-opacity=\"0.08\" "
                 "stroke=\"%s\" stroke-width=\"0.15\" stroke-opacity=\"0.45\"/>\n",
            x_of(player), y_of(player), fmax(FitForPicture(player.spread_x), kLeastSpread),
            fmax(FitForPicture(player.spread_y), kLeastSpread), paint.strong, paint.strong);
  }
  for (int n = 1; n < FORMATION_NUMBERS; n++) {
    const FormationPlayer& player = p.players[n];
    if (player.line == FL_None) continue;
    bool keeper = player.line == FL_Goalkeeper;
    fputs("<g>", out);
    write_player_title(out, n, player);
    fprintf(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%g\" fill=\"%s\" stroke=\"%s\" stroke-width=\"0.3\"/>",
            x_of(player), y_of(player), kDisc, keeper ? "#fff" : paint.strong, keeper ? paint.strong : "#fff");
    fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"2.2\" font-weight=\"bold\" text-anchor=\"middle\" "
                 "fill=\"%s\">%d</text></g>\n",
            x_of(player), y_of(player) + 0.8, keeper ? paint.strong : "#fff", n);
  }
}

void write_shape_picture(FILE* out, const MatchReport& r, int side, int index) {
  const FormationPeriod& p = r.formations.team[side].period[index];
  const TeamPaint& paint = PaintOf(r.team[side].colour);
  char id[40], label[80];
  snprintf(id, sizeof id, "formation-%s-%d", SideWord((TeamSide)side), index + 1);
  snprintf(label, sizeof label, "the shape of the %s team in its period %d", SideWord((TeamSide)side), index + 1);
  OpenFieldPicture(out, id, kScale, kMargin, label);
  const double L = kHalfLength + kMargin, W = kHalfWidth + kMargin;
  fprintf(out, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"%s\"/>\n", -L, -W, 2 * L, 2 * W, kGround);
  WriteFieldMarkings(out, kMarkings, 0.25, r.goal_width);
  write_lines(out, p, paint);
  write_players(out, p, paint);
  fprintf(out, "<g font-size=\"2.4\" fill=\"%s\"><text x=\"%g\" y=\"%g\">&#8592; own goal</text>"
               "<text x=\"%g\" y=\"%g\" text-anchor=\"end\">attacks &#8594;</text></g>\n",
          kWords, -kHalfLength, kHalfWidth + 3.2, kHalfLength, kHalfWidth + 3.2);
  fputs("</svg>\n", out);
}

// The home positions and spreads as numbers, folded.
void write_shape_table(FILE* out, const FormationPeriod& p) {
  fprintf(out, "<details><summary>%s and %s of each player</summary>\n<table>\n<tr><th>number</th>"
               "<th class=\"t\">line</th><th>%s (x, y)</th><th>%s along</th><th>across</th></tr>\n",
          GameFigureOf(GF_FormationHome).label, GameFigureOf(GF_FormationSpread).label,
          GameFigureOf(GF_FormationHome).label, GameFigureOf(GF_FormationSpread).label);
  for (int n = 1; n < FORMATION_NUMBERS; n++) {
    const FormationPlayer& player = p.players[n];
    if (player.line == FL_None) continue;
    fprintf(out, "<tr><td>%d</td><td class=\"t\">%s</td><td>(%.1f, %.1f)</td><td>%.1f</td><td>%.1f</td></tr>\n", n,
            FormationLineName(player.line), x_of(player), y_of(player), FitForPicture(player.spread_x),
            FitForPicture(player.spread_y));
  }
  fputs("</table>\n</details>\n", out);
}

void write_team_shapes(FILE* out, const MatchReport& r, int side) {
  const ReportTeamFormation& f = r.formations.team[side];
  fputs("<div>\n<h3>", out);
  WriteSwatch(out, PaintOf(r.team[side].colour).strong);
  WriteHtmlText(out, r.team[side].shown);
  fprintf(out, " (%s)</h3>\n", SideWord((TeamSide)side));
  if (f.count == 0) fputs("<p class=\"note\">not enough play yet</p>\n", out);
  for (int i = 0; i < f.count; i++) {
    const FormationPeriod& p = f.period[i];
    bool known = p.lines[0] != '\0';
    fprintf(out, "<p>%s<b>%s</b> from cycle %d to %d, %d %s", known ? "" : "<span class=\"note\">",
            known ? p.lines : "not enough play yet", p.from, p.to, p.play, GameFigureOf(GF_FormationPlay).label);
    char sent_off[160];
    SentOffText(r.events, (TeamSide)side, p.to, sent_off, sizeof sent_off);
    if (sent_off[0] != '\0') fprintf(out, "; %s", sent_off);
    fputs(known ? ".</p>\n" : ".</span></p>\n", out);
    if (!known) continue;
    write_shape_picture(out, r, side, i);
    write_shape_table(out, p);
  }
  fputs("</div>\n", out);
}

}  // namespace

void WriteFormationSection(FILE* out, const MatchReport& r) {
  fputs("<h2 id=\"formations\">Formations</h2>\n", out);
  fputs("<p>How each team lined up, found by watching it play (in play_on, its player nearest to the ball left out "
        "as he chases it). Each team is drawn as if it attacked to the right (the right team's field turned round). "
        "Discs: the players' home positions, where each stood on average, with their numbers (the goalkeeper's "
        "white); ellipses: how far each ranged, one standard deviation along and across the field; bands and the "
        "lines joining the players: the defence (D), the midfield (M) and the attack (A) with their sizes, the "
        "goalkeeper in none. A new period begins where the team changed its shape; the time line marks each change.</p>\n",
        out);
  fputs("<div class=\"row\">\n", out);
  for (int s = 0; s < 2; s++) write_team_shapes(out, r, s);
  fputs("</div>\n", out);
}
