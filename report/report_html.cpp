// The match report as one page: pictures drawn as inline SVG, tables for
// the rest; it needs nothing from the network and runs no script. Every
// picture of the field is in the field's frame: metres, the left team
// attacking toward positive x, y growing downward as the monitor shows it.
#include <cmath>
#include <cstring>

#include "report/logo.h"
#include "report/report.h"

namespace {

// The shot picture is the page's first element, at its top left corner
// (the body has no margin), at a fixed scale: the field point (x, y) is the
// pixel ((x + 52.5 + kShotMargin) * kShotScale, (y + 34 + kShotMargin) *
// kShotScale). The browser test holds the same numbers and colours.
const double kShotScale = 10;  // pixels a metre
const double kShotMargin = 4;  // metres around the field's lines
const char kGrass[] = "#5a9a4a";
const char kGrassOutside[] = "#4b8a3d";
const char kLine[] = "#ffffff";
const char kScoredRing[] = "#ffd700";
// A shot's marker: a disc of its side's colour; a ring around it when a
// goal followed.
const double kShotRadius = 0.7;
const double kScoredRingRadius = 1.2;
const double kScoredRingWidth = 0.35;
const double kMarkingWidth = 0.2;

// Lighter ones than the teams' colours (TeamColourText) for the time line's bands and the tables' swatches.
const char* const kTeamLight[3] = {"#a9c4f0", "#f2b0ab", "#d0d0d0"};
// The colours of the left side, the right side and no side in the page
// being written: each team keeps its colour whatever its side.
const char* kSideColour[3];
const char* kSideLight[3];
const char kPlayOnLight[] = "#b4dcab";

const double kHalfLength = 52.5;
const double kHalfWidth = 34;

int side_index(TeamSide side) { return side == TS_Left ? 0 : side == TS_Right ? 1 : 2; }

// A coordinate fit for an attribute: numbers that are none become 0, and
// wild ones are held to a range the pictures can show.
double fit(double v) {
  if (!std::isfinite(v)) return 0;
  return v < -999 ? -999 : v > 999 ? 999 : v;
}

// Where the ball's path from pos along vel leaves the box |x| <= half_x,
// |y| <= half_y; pos itself when the ball does not move or is outside.
Vector path_exit(Vector pos, Vector vel, double half_x, double half_y) {
  double t = INFINITY;
  if (vel.x > 0) t = fmin(t, (half_x - pos.x) / vel.x);
  if (vel.x < 0) t = fmin(t, (-half_x - pos.x) / vel.x);
  if (vel.y > 0) t = fmin(t, (half_y - pos.y) / vel.y);
  if (vel.y < 0) t = fmin(t, (-half_y - pos.y) / vel.y);
  if (!std::isfinite(t) || t <= 0) return pos;
  return Vector(pos.x + vel.x * t, pos.y + vel.y * t);
}

const char kStyle[] =
    "body{margin:0;font:15px/1.4 system-ui,-apple-system,'Segoe UI',Roboto,sans-serif;color:#222;"
    "background:#fff}\n"
    "svg{display:block}\n"
    "main{max-width:1240px;padding:8px 20px 40px}\n"
    "h1{font-size:26px;margin:12px 0 4px}\n"
    "h2{font-size:19px;margin:28px 0 8px;border-bottom:1px solid #ccc;padding-bottom:3px}\n"
    "table{border-collapse:collapse;margin:6px 0 10px}\n"
    "th,td{border:1px solid #ccc;padding:3px 8px;text-align:right}\n"
    "th{background:#f2f2f2}\n"
    "td.t,th.t{text-align:left}\n"
    ".row{display:flex;flex-wrap:wrap;gap:24px;align-items:flex-start}\n"
    ".note{color:#555}\n"
    ".sw{display:inline-block;width:12px;height:12px;border:1px solid #777;vertical-align:-1px;"
    "margin:0 4px 0 10px}\n";

// ---- pictures of the field ----

// Opens a picture of the whole field with margin metres around it.
void open_field(FILE* out, const char* id, double scale, double margin, const char* label) {
  double w = 2 * (kHalfLength + margin), h = 2 * (kHalfWidth + margin);
  fprintf(out,
          "<svg id=\"%s\" width=\"%.0f\" height=\"%.0f\" viewBox=\"%.2f %.2f %.2f %.2f\" "
          "role=\"img\" aria-label=\"%s\">\n",
          id, w * scale, h * scale, -kHalfLength - margin, -kHalfWidth - margin, w, h, label);
}

// The field's lines, goals and spots.
void write_markings(FILE* out, const char* colour, double width, double goal_width) {
  double g = goal_width > 0 && goal_width < 60 ? goal_width : 14.02;
  fprintf(out, "<g fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\">\n", colour, width);
  fprintf(out, "<rect x=\"-52.5\" y=\"-34\" width=\"105\" height=\"68\"/>\n");
  fprintf(out, "<line x1=\"0\" y1=\"-34\" x2=\"0\" y2=\"34\"/>\n");
  fprintf(out, "<circle cx=\"0\" cy=\"0\" r=\"9.15\"/>\n");
  for (int s = -1; s <= 1; s += 2) {
    // Penalty area, goal area and goal of the side at x = s * 52.5.
    double line = s * kHalfLength;
    fprintf(out, "<rect x=\"%.2f\" y=\"-20.16\" width=\"16.5\" height=\"40.32\"/>\n", s < 0 ? line : line - 16.5);
    fprintf(out, "<rect x=\"%.2f\" y=\"-9.16\" width=\"5.5\" height=\"18.32\"/>\n", s < 0 ? line : line - 5.5);
    fprintf(out, "<rect x=\"%.2f\" y=\"%.2f\" width=\"2.44\" height=\"%.2f\"/>\n", s < 0 ? line - 2.44 : line,
            -g / 2, g);
    fprintf(out, "<path d=\"M%.2f,-34 A1,1 0 0 %d %.2f,-33 M%.2f,34 A1,1 0 0 %d %.2f,33\"/>\n", line + -s * 1.0,
            s < 0 ? 1 : 0, line, line + -s * 1.0, s < 0 ? 0 : 1, line);
  }
  fputs("</g>\n", out);
  fprintf(out, "<g fill=\"%s\"><circle cx=\"0\" cy=\"0\" r=\"0.3\"/><circle cx=\"-41.5\" cy=\"0\" r=\"0.3\"/>"
               "<circle cx=\"41.5\" cy=\"0\" r=\"0.3\"/></g>\n",
          colour);
}

// Arrowheads in each side's colour, named PREFIX-0, -1 and -2.
void write_arrowheads(FILE* out, const char* prefix) {
  fputs("<defs>", out);
  for (int s = 0; s < 3; s++)
    fprintf(out,
            "<marker id=\"%s-%d\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"5\" "
            "markerHeight=\"5\" orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"%s\"/></marker>",
            prefix, s, kSideColour[s]);
  fputs("</defs>\n", out);
}

// A grass field with its lines: the shot picture and the goalkeeper's.
void open_pitch(FILE* out, const CoachInfo& coach, const char* id, double scale, const char* label) {
  open_field(out, id, scale, kShotMargin, label);
  fprintf(out, "<rect x=\"-56.5\" y=\"-38\" width=\"113\" height=\"76\" fill=\"%s\"/>\n", kGrassOutside);
  fprintf(out, "<rect x=\"-52.5\" y=\"-34\" width=\"105\" height=\"68\" fill=\"%s\"/>\n", kGrass);
  write_markings(out, kLine, kMarkingWidth, coach.goal_width);
}

void write_shot_picture(FILE* out, const CoachInfo& coach, const SideFigures f[2]) {
  const GameAnalysis& a = coach.analysis;
  open_pitch(out, coach, "shots", kShotScale, "every shot of the game on the field");
  write_arrowheads(out, "shot");
  fprintf(out, "<text x=\"-52.5\" y=\"-35.3\" font-size=\"2\" fill=\"#fff\">Shots: ");
  WriteHtmlText(out, f[0].name);
  fprintf(out, " (left, attacks &#8594;) %d : %d ", f[0].score, f[1].score);
  WriteHtmlText(out, f[1].name);
  fprintf(out, " (right, attacks &#8592;)</text>\n");
  int shown = a.num_shots < MAX_SHOTS ? a.num_shots : MAX_SHOTS;
  // The paths first, so that no path hides a marker.
  for (int i = 0; i < shown; i++) {
    const ShotRecord& s = a.shots[i];
    Vector from(fit(s.pos.x), fit(s.pos.y));
    // A shot's line runs through the goal to the picture's edge (0.5 m
    // inside it, to leave room for the arrowhead).
    Vector to = path_exit(from, Vector(fit(s.vel.x), fit(s.vel.y)), kHalfLength + kShotMargin - 0.5,
                          kHalfWidth + kShotMargin - 0.5);
    if (from.dist(to) < 0.5) continue;
    int c = side_index(s.side);
    fprintf(out,
            "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"0.25\" "
            "stroke-dasharray=\"%s\" marker-end=\"url(#shot-%d)\"/>\n",
            from.x, from.y, to.x, to.y, kSideColour[c], s.scored ? "none" : "1 0.6", c);
  }
  for (int i = 0; i < shown; i++) {
    const ShotRecord& s = a.shots[i];
    int c = side_index(s.side);
    fprintf(out, "<g><title>cycle %d, %s", s.time, c < 2 ? "" : "kicker unknown");
    if (c < 2) WriteHtmlText(out, f[c].name);
    if (c < 2 && s.number > 0) fprintf(out, " %d", s.number);
    fprintf(out, ", %s</title>", s.scored ? "goal" : "no goal");
    fprintf(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\" fill=\"%s\"/>", fit(s.pos.x), fit(s.pos.y), kShotRadius,
            kSideColour[c]);
    if (s.scored)
      fprintf(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\"/>",
              fit(s.pos.x), fit(s.pos.y), kScoredRingRadius, kScoredRing, kScoredRingWidth);
    fputs("</g>\n", out);
  }
  // The legend in the bottom margin.
  fprintf(out, "<g font-size=\"1.5\" fill=\"#fff\">");
  for (int c = 0; c < 2; c++) {
    double x = -52.5 + 22 * c;
    fprintf(out, "<circle cx=\"%.2f\" cy=\"36\" r=\"%.2f\" fill=\"%s\"/><text x=\"%.2f\" y=\"36.5\">", x + 1,
            kShotRadius, kSideColour[c], x + 2.4);
    WriteHtmlText(out, f[c].name);
    fputs("</text>", out);
  }
  fprintf(out,
          "<circle cx=\"-6.5\" cy=\"36\" r=\"%.2f\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\"/>"
          "<text x=\"-4.6\" y=\"36.5\">a goal followed</text>",
          kScoredRingRadius - 0.3, kScoredRing, kScoredRingWidth);
  fputs("<text x=\"10\" y=\"36.5\">line: the ball's direction after the kick (dashed: no goal)</text>", out);
  fputs("</g>\n</svg>\n", out);
}

// The kicks of the opponents' goalkeeper after his catches.
void write_goalkeeper_picture(FILE* out, const CoachInfo& coach, int records) {
  open_pitch(out, coach, "goalkeeper", 8, "the kicks of the opponents' goalkeeper");
  write_arrowheads(out, "gk");
  int c = side_index(coach.their_side);
  // A ball left alone travels |v| / (1 - decay).
  double decay = coach.ball_decay > 0 && coach.ball_decay < 1 ? coach.ball_decay : 0.94;
  for (int i = 0; i < coach.num_kick_clusters && i < MAX_KICK_CLUSTERS; i++) {
    const KickClusterInfo& k = coach.kick_clusters[i];
    fprintf(out, "<g><title>cluster %d: %d kick%s", i + 1, k.count, k.count == 1 ? "" : "s");
    if (k.same_receiver && k.receiver > 0) fprintf(out, ", all to number %d", k.receiver);
    fprintf(out, "</title><circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\" fill=\"#fff\" fill-opacity=\"0.25\" "
                 "stroke=\"#fff\" stroke-width=\"0.2\"/></g>\n",
            fit(k.centre.x), fit(k.centre.y), 1.5 + 1.2 * (k.count > 10 ? 10 : k.count));
  }
  for (int i = 0; i < records; i++) {
    const GoalieKickInfo& k = coach.goalie_kicks[i];
    Vector hold(fit(k.hold_pos.x), fit(k.hold_pos.y)), kick(fit(k.kick_pos.x), fit(k.kick_pos.y));
    Vector vel(fit(k.kick_vel.x), fit(k.kick_vel.y));
    double reach = vel.mod() / (1 - decay);
    Vector end = path_exit(kick, vel, kHalfLength, kHalfWidth);
    if (kick.dist(end) > reach && vel.mod() > 0) end = kick + vel * (float)(reach / vel.mod());
    fprintf(out, "<g><title>cycle %d: held at (%.1f, %.1f), kicked from (%.1f, %.1f)", k.time, hold.x, hold.y,
            kick.x, kick.y);
    if (k.receiver > 0) fprintf(out, " to number %d", k.receiver);
    fputs("</title>", out);
    fprintf(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#fff\" stroke-width=\"0.2\" "
                 "stroke-dasharray=\"0.6 0.4\"/>",
            hold.x, hold.y, kick.x, kick.y);
    if (kick.dist(end) >= 0.5)
      fprintf(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"0.3\" "
                   "marker-end=\"url(#gk-%d)\"/>",
              kick.x, kick.y, end.x, end.y, kSideColour[c], c);
    fprintf(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.8\" fill=\"none\" stroke=\"#fff\" stroke-width=\"0.25\"/>",
            hold.x, hold.y);
    fprintf(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.8\" fill=\"%s\" stroke=\"#fff\" stroke-width=\"0.15\"/>",
            kick.x, kick.y, kSideColour[c]);
    if (k.receiver > 0)
      fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"2.2\" fill=\"#fff\" font-weight=\"bold\">%d</text>",
              end.x + 0.8, end.y - 0.8, k.receiver);
    fputs("</g>\n", out);
  }
  fputs("</svg>\n", out);
}

// One of the 28 small regions (indices 11 to 38, which tile the field)
// shaded, with a label at its centre.
void write_region(FILE* out, const Rectangle& r, const char* fill, double opacity, const char* label,
                  const char* label_colour, const char* title) {
  fprintf(out, "<g><title>%s</title><rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"%s\" "
               "fill-opacity=\"%.2f\"/>",
          title, r.left, r.top, r.right - r.left, r.bottom - r.top, fill, opacity);
  // Smaller letters in the narrow regions by the goals.
  double size = fmin(2.0, (r.right - r.left) / 3.2);
  fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"%.2f\" text-anchor=\"middle\" fill=\"%s\">%s</text></g>\n",
          (r.left + r.right) / 2, (r.top + r.bottom) / 2 + size / 3, size, label_colour, label);
}

const int kFirstFineRegion = 11;

void write_presence_map(FILE* out, const CoachInfo& coach) {
  open_field(out, "ball-presence", 5, 2, "where the ball was");
  fputs("<rect x=\"-54.5\" y=\"-36\" width=\"109\" height=\"72\" fill=\"#f6f6f2\"/>\n", out);
  int most = 1;
  for (int i = kFirstFineRegion; i < NUM_REGIONS; i++)
    if (coach.region_stats[i][0] > most) most = coach.region_stats[i][0];
  int all = coach.region_stats[0][0];
  for (int i = kFirstFineRegion; i < NUM_REGIONS; i++) {
    int n = coach.region_stats[i][0];
    double opacity = 0.85 * n / most;
    char label[16], title[64];
    snprintf(label, sizeof label, "%.0f%%", all > 0 ? 100.0 * n / all : 0.0);
    snprintf(title, sizeof title, "region %d: %d cycles", i, n);
    write_region(out, coach.regions[i], "#1d6b34", opacity, label, opacity > 0.45 ? "#fff" : "#222", title);
  }
  write_markings(out, "#777", 0.25, coach.goal_width);
  fputs("</svg>\n", out);
}

// White for an even share, toward the colour of the side that had the
// ball more, lightened enough to read a label on it.
void possession_colour(double left_share, char* colour, size_t size) {
  static const int kRgb[2][3] = {{0x2b, 0x6c, 0xd4}, {0xd7, 0x33, 0x2b}};
  const int* side = kRgb[left_share >= 0.5 ? 0 : 1];
  double strength = 0.1 + 0.6 * fabs(2 * left_share - 1);
  int rgb[3];
  for (int k = 0; k < 3; k++) rgb[k] = (int)lround(255 + (side[k] - 255) * strength);
  snprintf(colour, size, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
}

void write_possession_map(FILE* out, const CoachInfo& coach) {
  open_field(out, "region-possession", 5, 2, "which side had the ball last in each region");
  fputs("<rect x=\"-54.5\" y=\"-36\" width=\"109\" height=\"72\" fill=\"#f6f6f2\"/>\n", out);
  for (int i = kFirstFineRegion; i < NUM_REGIONS; i++) {
    int l = coach.region_stats[i][1], r = coach.region_stats[i][2];
    char colour[8] = "#e4e4e4", label[16] = "-", title[80];
    if (l + r > 0) {
      double share = (double)l / (l + r);
      possession_colour(share, colour, sizeof colour);
      snprintf(label, sizeof label, "%.0f:%.0f", 100 * share, 100 - 100 * share);
    }
    snprintf(title, sizeof title, "region %d: left %d cycles, right %d cycles", i, l, r);
    write_region(out, coach.regions[i], colour, 1, label, "#222", title);
  }
  write_markings(out, "#777", 0.25, coach.goal_width);
  fputs("</svg>\n", out);
}

// ---- the time line ----

const int kLineWidth = 1200, kLineLeft = 40, kLineRight = 1180;

// Times come from outside (a game log may hold any cycle numbers), so the
// axis works in double and long long: no difference of two cycles
// overflows.
struct TimeAxis {
  double first;
  double span;  // cycles, at least 1
};

double time_x(const TimeAxis& axis, double time) {
  double t = (time - axis.first) / axis.span;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return kLineLeft + t * (kLineRight - kLineLeft);
}

const char* band_colour(int mode) {
  if (mode == PM_Play_On) return kPlayOnLight;
  TeamSide s = PlayModeSide(mode);
  return kSideLight[s == TS_None ? 2 : s];
}

// A step of 1, 2 or 5 times a power of ten giving at most a dozen ticks.
long long tick_step(double span) {
  long long step = 1;
  for (long long power = 1; span / step > 12; power *= 10) {
    if (span / (2 * power) <= 12) return 2 * power;
    if (span / (5 * power) <= 12) return 5 * power;
    step = 10 * power;
  }
  return step;
}

void write_time_line(FILE* out, const CoachInfo& coach, const SideFigures f[2]) {
  const GameAnalysis& a = coach.analysis;
  TimeAxis axis = {(double)a.first_time, (double)a.last_time - a.first_time + 1};
  if (axis.span < 1) axis.span = 1;
  fprintf(out, "<svg id=\"time-line\" width=\"%d\" height=\"150\" viewBox=\"0 0 %d 150\" role=\"img\" "
               "aria-label=\"play modes and goals over the game\" font-size=\"12\">\n",
          kLineWidth, kLineWidth);
  fprintf(out, "<rect x=\"%d\" y=\"34\" width=\"%d\" height=\"40\" fill=\"#eee\"/>\n", kLineLeft,
          kLineRight - kLineLeft);
  int shown = a.num_modes < MAX_MODE_CHANGES ? a.num_modes : MAX_MODE_CHANGES;
  for (int i = 0; i < shown; i++) {
    long long start = a.modes[i].time;
    long long end = i + 1 < shown ? a.modes[i + 1].time : (long long)a.last_time + 1;
    double x0 = time_x(axis, (double)start), x1 = time_x(axis, (double)end);
    if (x1 <= x0) continue;
    fprintf(out, "<rect x=\"%.2f\" y=\"34\" width=\"%.2f\" height=\"40\" fill=\"%s\"><title>%s, cycles %lld to %lld"
                 "</title></rect>\n",
            x0, x1 - x0, band_colour(a.modes[i].mode), PlayModeName(a.modes[i].mode), start, end - 1);
  }
  // The ends of the halves.
  for (int h = 1; coach.half_time > 0 && h < coach.nr_normal_halfs; h++) {
    long long t = (long long)h * coach.half_time;
    if (t <= a.first_time || t >= a.last_time) continue;
    fprintf(out, "<line x1=\"%.2f\" y1=\"30\" x2=\"%.2f\" y2=\"78\" stroke=\"#555\" stroke-dasharray=\"3 3\"/>\n",
            time_x(axis, (double)t), time_x(axis, (double)t));
  }
  int events = a.num_events < MAX_MATCH_EVENTS ? a.num_events : MAX_MATCH_EVENTS;
  int goals = 0;
  for (int i = 0; i < events; i++) {
    const MatchEvent& e = a.events[i];
    double x = time_x(axis, e.time);
    int c = side_index(e.side);
    if (e.kind == ME_Goal) {
      // Labels of goals close together take turns in two rows.
      fprintf(out, "<g><title>cycle %d: goal, %d : %d</title><line x1=\"%.2f\" y1=\"%d\" x2=\"%.2f\" y2=\"78\" "
                   "stroke=\"%s\" stroke-width=\"2\"/><text x=\"%.2f\" y=\"%d\" text-anchor=\"middle\" "
                   "font-weight=\"bold\" fill=\"%s\">%d:%d</text></g>\n",
              e.time, e.from, e.to, x, goals % 2 ? 16 : 30, x, kSideColour[c], x, goals % 2 ? 12 : 26,
              kSideColour[c], e.from, e.to);
      goals++;
    } else {
      const char* fill = e.kind == ME_Yellow ? "#f2c200" : e.kind == ME_Red ? "#d40000" : kSideColour[c];
      const char* what = e.kind == ME_Yellow ? "yellow card" : e.kind == ME_Red ? "red card" : "substitution";
      fprintf(out, "<g><title>cycle %d: %s, ", e.time, what);
      if (c < 2) WriteHtmlText(out, f[c].name);
      fprintf(out, " %d</title>", e.number);
      if (e.kind == ME_Substitution) {
        fprintf(out, "<path d=\"M%.2f,80 l5,10 l-10,0 z\" fill=\"%s\"/></g>\n", x, fill);
      } else {
        fprintf(out, "<rect x=\"%.2f\" y=\"79\" width=\"8\" height=\"11\" fill=\"%s\" stroke=\"#333\" "
                     "stroke-width=\"0.5\"/></g>\n",
                x - 4, fill);
      }
    }
  }
  // The axis, in cycles.
  fprintf(out, "<line x1=\"%d\" y1=\"100\" x2=\"%d\" y2=\"100\" stroke=\"#333\"/>\n", kLineLeft, kLineRight);
  long long step = tick_step(axis.span);
  long long t = ((long long)a.first_time + step - 1) / step * step;
  if (a.first_time < 0) t = (long long)a.first_time / step * step;
  for (; t <= a.last_time; t += step) {
    double x = time_x(axis, (double)t);
    fprintf(out, "<line x1=\"%.2f\" y1=\"100\" x2=\"%.2f\" y2=\"105\" stroke=\"#333\"/>"
                 "<text x=\"%.2f\" y=\"119\" text-anchor=\"middle\" fill=\"#333\">%lld</text>\n",
            x, x, x, t);
  }
  fprintf(out, "<text x=\"%d\" y=\"140\" text-anchor=\"middle\" fill=\"#555\">cycle</text>\n",
          (kLineLeft + kLineRight) / 2);
  fputs("</svg>\n", out);
}

// ---- tables ----

void swatch(FILE* out, const char* colour) {
  fprintf(out, "<span class=\"sw\" style=\"background:%s\"></span>", colour);
}

// A team's colour and name; side index 2 is a side nobody knows.
void team_label(FILE* out, const SideFigures f[2], int c) {
  swatch(out, kSideColour[c]);
  WriteHtmlText(out, c < 2 ? f[c].name : "unknown");
}

// A share as a percentage, or a dash when undefined (negative).
void share_cell(FILE* out, double share) {
  if (share < 0) {
    fputs("<td>&ndash;</td>", out);
  } else {
    fprintf(out, "<td>%.1f %%</td>", 100 * share);
  }
}

void count_cell(FILE* out, int value) {
  if (value < 0) {
    fputs("<td>&ndash;</td>", out);
  } else {
    fprintf(out, "<td>%d</td>", value);
  }
}

void team_header(FILE* out, const SideFigures f[2]) {
  fputs("<tr><th class=\"t\"></th>", out);
  for (int s = 0; s < 2; s++) {
    fputs("<th>", out);
    swatch(out, kSideColour[s]);
    WriteHtmlText(out, f[s].name);
    fprintf(out, " (%s)</th>", s == 0 ? "left" : "right");
  }
  fputs("</tr>\n", out);
}

void pair_row(FILE* out, const char* label, int left, int right) {
  fprintf(out, "<tr><td class=\"t\">%s</td><td>%d</td><td>%d</td></tr>\n", label, left, right);
}

void write_teams(FILE* out, const CoachInfo& coach, const SideFigures f[2]) {
  const GameAnalysis& a = coach.analysis;
  fputs("<h2>Teams</h2>\n<table>\n", out);
  team_header(out, f);
  pair_row(out, "score", f[0].score, f[1].score);
  if (a.penalties[0] >= 0 && a.penalties[1] >= 0) pair_row(out, "penalty shoot-out", a.penalties[0], a.penalties[1]);
  pair_row(out, "cycles of play_on on the ball", f[0].possession, f[1].possession);
  fputs("<tr><td class=\"t\">possession in play</td>", out);
  share_cell(out, f[0].possession + f[1].possession > 0 ? f[0].possession_share : -1);
  share_cell(out, f[0].possession + f[1].possession > 0 ? f[1].possession_share : -1);
  fputs("</tr>\n", out);
  pair_row(out, a.kick_truth ? "kicks (the log's count)" : "kicks (detected)", f[0].kicks, f[1].kicks);
  // Kicks both teams could have made are each team's: the count says how many.
  if (!a.kick_truth) pair_row(out, "of them, kicks either team could have made", a.either_kicks, a.either_kicks);
  pair_row(out, "passes", f[0].passes, f[1].passes);
  pair_row(out, "balls lost", f[0].lost, f[1].lost);
  pair_row(out, "shots at the goal it attacks", f[0].shots, f[1].shots);
  pair_row(out, "goals from them", f[0].goals_from_shots, f[1].goals_from_shots);
  fputs("</table>\n", out);
}

// The heading of a list of records and a note when it is empty or holds
// only the first of them; FALSE when it is empty.
bool list_heading(FILE* out, const char* title, int count, int recorded, const char* none, const char* what) {
  fprintf(out, "<h2>%s</h2>\n", title);
  if (count == 0) {
    fprintf(out, "<p class=\"note\">%s</p>\n", none);
    return false;
  }
  if (count > recorded) fprintf(out, "<p class=\"note\">%d %s; the first %d are recorded.</p>\n", count, what, recorded);
  return true;
}

void write_shot_table(FILE* out, const CoachInfo& coach, const SideFigures f[2]) {
  const GameAnalysis& a = coach.analysis;
  if (!list_heading(out, "Shots", a.num_shots, MAX_SHOTS, "No shot.", "shots")) return;
  fputs("<table>\n<tr><th>cycle</th><th class=\"t\">team</th><th>player</th><th>from x</th><th>from y</th>"
        "<th>speed</th><th class=\"t\">at the goal</th><th class=\"t\">goal followed</th></tr>\n",
        out);
  for (int i = 0; i < a.num_shots && i < MAX_SHOTS; i++) {
    const ShotRecord& s = a.shots[i];
    int c = side_index(s.side);
    fprintf(out, "<tr><td>%d</td><td class=\"t\">", s.time);
    team_label(out, f, c);
    fputs("</td>", out);
    count_cell(out, s.number > 0 ? s.number : -1);
    fprintf(out, "<td>%.1f</td><td>%.1f</td><td>%.2f</td><td class=\"t\">%s</td><td class=\"t\">%s%s</td></tr>\n",
            fit(s.pos.x), fit(s.pos.y), fit(s.vel.mod()), s.goal == TS_Left ? "left" : "right",
            s.scored ? "yes" : "no", s.scored && s.side == s.goal ? " (own goal)" : "");
  }
  fputs("</table>\n", out);
}

// The type found by watching and the cycle of the claim, beside the true type.
void inferred_cell(FILE* out, const TypeInference& watch, TeamSide side, int number) {
  int type = watch.Claim(side, number);
  if (type < 0) {
    count_cell(out, -1);
    return;
  }
  fprintf(out, "<td>%d (%d)</td>", type, watch.ClaimCycle(side, number));
}

void write_players(FILE* out, const CoachInfo& coach, const SideFigures f[2]) {
  const GameAnalysis& a = coach.analysis;
  fputs("<h2>Players</h2>\n<div class=\"row\">\n", out);
  for (int s = 0; s < 2; s++) {
    fputs("<table>\n<tr><th colspan=\"7\" class=\"t\">", out);
    swatch(out, kSideColour[s]);
    WriteHtmlText(out, f[s].name);
    fputs("</th></tr>\n<tr><th>number</th><th>type</th><th>type found (cycle)</th><th>kicks</th><th>passes</th><th>lost</th>"
          "<th class=\"t\">card</th></tr>\n",
          out);
    for (int n = 1; n <= coach.team_size && n < ANALYSIS_PLAYERS; n++) {
      bool goalie = coach.goalie_known && coach.their_side == (TeamSide)s && coach.their_goalie == n;
      fprintf(out, "<tr><td>%d%s</td>", n, goalie ? " (goalkeeper)" : "");
      count_cell(out, a.types[s][n]);
      inferred_cell(out, coach.type_watch, (TeamSide)s, n);
      char card = coach.cards[s][n];
      fprintf(out, "<td>%d</td><td>%d</td><td>%d</td><td class=\"t\">%s</td></tr>\n", a.kicks[s][n],
              a.passes[s][n], a.lost[s][n], card == CARD_RED ? "red" : card == CARD_YELLOW ? "yellow" : "");
    }
    fputs("</table>\n", out);
  }
  fputs("</div>\n", out);
}

// The modes of one side, the two sides' counts side by side; then the
// modes of nobody's.
void write_set_pieces(FILE* out, const GameAnalysis& a, const SideFigures f[2]) {
  fputs("<h2>Set pieces and stoppages</h2>\n<div class=\"row\">\n<table>\n", out);
  team_header(out, f);
  int rows = 0;
  for (int m = 1; m < PM_No_Mode_End; m++) {
    if (PlayModeSide(m) != TS_Left) continue;
    int right_count = a.mode_count[PlayModeForSide(m, TS_Right)];
    if (a.mode_count[m] == 0 && right_count == 0) continue;
    pair_row(out, PlayModeOf(m).kind, a.mode_count[m], right_count);
    rows++;
  }
  if (rows == 0) fputs("<tr><td class=\"t\" colspan=\"3\">none</td></tr>\n", out);
  fputs("</table>\n<table>\n<tr><th class=\"t\">mode of neither side</th><th>times begun</th></tr>\n", out);
  for (int m = 1; m < PM_No_Mode_End; m++) {
    if (a.mode_count[m] > 0 && PlayModeSide(m) == TS_None)
      fprintf(out, "<tr><td class=\"t\">%s</td><td>%d</td></tr>\n", PlayModeName(m), a.mode_count[m]);
  }
  fputs("</table>\n</div>\n", out);
}

void write_events(FILE* out, const GameAnalysis& a, const SideFigures f[2]) {
  static const char* const kKinds[] = {"goal", "yellow card", "red card", "substitution"};
  if (!list_heading(out, "Events", a.num_events, MAX_MATCH_EVENTS, "No goal, card or substitution.", "events"))
    return;
  fputs("<table>\n<tr><th>cycle</th><th class=\"t\">event</th><th class=\"t\">team</th><th>player</th>"
        "<th class=\"t\"></th></tr>\n",
        out);
  for (int i = 0; i < a.num_events && i < MAX_MATCH_EVENTS; i++) {
    const MatchEvent& e = a.events[i];
    int c = side_index(e.side);
    fprintf(out, "<tr><td>%d</td><td class=\"t\">%s</td><td class=\"t\">", e.time, kKinds[e.kind]);
    team_label(out, f, c);
    fputs("</td>", out);
    if (e.kind == ME_Goal) {
      fprintf(out, "<td></td><td class=\"t\">score %d : %d</td></tr>\n", e.from, e.to);
    } else if (e.kind == ME_Substitution) {
      fprintf(out, "<td>%d</td><td class=\"t\">type ", e.number);
      e.from >= 0 ? fprintf(out, "%d", e.from) : fputs("unknown", out);
      fputs(" &#8594; ", out);
      e.to >= 0 ? fprintf(out, "%d", e.to) : fputs("unknown", out);
      fputs("</td></tr>\n", out);
    } else {
      fprintf(out, "<td>%d</td><td></td></tr>\n", e.number);
    }
  }
  fputs("</table>\n", out);
}

void region_row(FILE* out, const CoachInfo& coach, int i) {
  const Rectangle& r = coach.regions[i];
  fprintf(out, "<tr><td>%d</td><td>%.1f to %.1f</td><td>%.1f to %.1f</td>", i, r.left, r.right, r.top, r.bottom);
  fprintf(out, "<td>%d</td><td>%d</td><td>%d</td><td>%d</td><td>%d</td><td>%d</td><td>%d</td></tr>\n",
          coach.region_stats[i][0], coach.region_stats[i][1], coach.region_stats[i][2], coach.region_passes[i][1],
          coach.region_passes[i][2], coach.region_losses[i][1], coach.region_losses[i][2]);
}

void region_table(FILE* out, const CoachInfo& coach, int first, int end) {
  fputs("<table>\n<tr><th>region</th><th>x</th><th>y</th><th>cycles with the ball</th><th>left had it last</th>"
        "<th>right had it last</th><th>passes left</th><th>passes right</th><th>losses left</th>"
        "<th>losses right</th></tr>\n",
        out);
  for (int i = first; i < end; i++) region_row(out, coach, i);
  fputs("</table>\n", out);
}

void write_regions(FILE* out, const CoachInfo& coach, const SideFigures f[2]) {
  fputs("<h2>Where the ball was</h2>\n<div class=\"row\">\n<div>\n", out);
  fputs("<p>Cycles with the ball in each region, of all cycles with the ball on the field.</p>\n", out);
  write_presence_map(out, coach);
  fputs("</div>\n<div>\n<p>Which side had the ball last there: ", out);
  swatch(out, kSideColour[0]);
  WriteHtmlText(out, f[0].name);
  fputs(" : ", out);
  swatch(out, kSideColour[1]);
  WriteHtmlText(out, f[1].name);
  fputs(", per cent.</p>\n", out);
  write_possession_map(out, coach);
  fputs("</div>\n</div>\n", out);
  fputs("<p>The whole field, its halves and eight larger pieces:</p>\n", out);
  region_table(out, coach, 0, kFirstFineRegion);
  fputs("<details><summary>The 28 regions of the maps</summary>\n", out);
  region_table(out, coach, kFirstFineRegion, NUM_REGIONS);
  fputs("</details>\n", out);
}

void point_cell(FILE* out, Vector v) { fprintf(out, "<td>(%.1f, %.1f)</td>", fit(v.x), fit(v.y)); }

void write_goalkeeper(FILE* out, const CoachInfo& coach, const SideFigures f[2]) {
  fputs("<h2>The opponents' goalkeeper</h2>\n", out);
  int c = side_index(coach.their_side);
  if (c == 2) {
    fputs("<p class=\"note\">No side was watched.</p>\n", out);
    return;
  }
  fputs("<p>", out);
  team_label(out, f, c);
  fprintf(out, " (%s): ", c == 0 ? "left" : "right");
  if (!coach.goalie_known) {
    fputs("the goalkeeper was not identified (no catch followed by his free kick).</p>\n", out);
  } else {
    int kicks = coach.num_goalie_kicks;
    fprintf(out, "number %d, %d kick%s after catches, %.1f cycles on the ball each, %d across the middle.",
            coach.their_goalie, kicks, kicks == 1 ? "" : "s",
            kicks > 0 ? (double)coach.goalie_hold_cycles / kicks : 0.0, coach.goalie_kicks_crossing);
    if (kicks > MAX_GOALIE_KICKS) fprintf(out, " The first %d are recorded.", MAX_GOALIE_KICKS);
    fputs("</p>\n", out);
  }
  // A record is complete once its hold has ended.
  int records = coach.num_goalie_kicks - (coach.goalie_holding ? 1 : 0);
  records = records < 0 ? 0 : records > MAX_GOALIE_KICKS ? MAX_GOALIE_KICKS : records;
  if (records == 0) {
    if (coach.goalie_known) fputs("<p class=\"note\">No kick of the goalkeeper recorded.</p>\n", out);
    return;
  }
  fputs("<p>Circles: where he held the ball; discs: where he kicked it; lines: the ball's way until it would "
        "stop; numbers: the receivers; large circles: the clusters of his kicks, by their number.</p>\n",
        out);
  write_goalkeeper_picture(out, coach, records);
  fputs("<div class=\"row\">\n<table>\n<tr><th>cycle</th><th>held at</th><th>kicked from</th><th>velocity</th>"
        "<th>receiver</th><th>cluster</th></tr>\n",
        out);
  for (int i = 0; i < records; i++) {
    const GoalieKickInfo& k = coach.goalie_kicks[i];
    fprintf(out, "<tr><td>%d</td>", k.time);
    point_cell(out, k.hold_pos);
    point_cell(out, k.kick_pos);
    point_cell(out, k.kick_vel);
    count_cell(out, k.receiver > 0 ? k.receiver : -1);
    fprintf(out, "<td>%d</td></tr>\n", k.cluster + 1);
  }
  fputs("</table>\n<table>\n<tr><th>cluster</th><th>centre</th><th>kicks</th><th class=\"t\">receiver</th></tr>\n",
        out);
  for (int i = 0; i < coach.num_kick_clusters && i < MAX_KICK_CLUSTERS; i++) {
    const KickClusterInfo& k = coach.kick_clusters[i];
    fprintf(out, "<tr><td>%d</td>", i + 1);
    point_cell(out, k.centre);
    fprintf(out, "<td>%d</td><td class=\"t\">", k.count);
    if (k.same_receiver && k.receiver > 0) {
      fprintf(out, "all to number %d", k.receiver);
    } else {
      fputs(k.same_receiver ? "nobody found" : "different players", out);
    }
    fputs("</td></tr>\n", out);
  }
  fputs("</table>\n</div>\n", out);
}

void write_detection(FILE* out, const GameAnalysis& a) {
  static const char* const kNames[3] = {"left", "right", "either side"};
  fputs("<h2>Kick detection</h2>\n", out);
  if (!a.kick_truth) {
    fputs("<p class=\"note\">The log does not count kicks: the kicks on this page are the coach's "
          "detection.</p>\n",
          out);
    return;
  }
  fputs("<p>The coach's detection against the kicks the log counted, in cycles of play_on.</p>\n<table>\n"
        "<tr><th class=\"t\">kicker</th><th>detected</th><th>counted</th><th>both</th><th>precision</th>"
        "<th>recall</th></tr>\n",
        out);
  for (int s = 0; s < 3; s++) {
    const KickScore& k = a.detection[s];
    fprintf(out, "<tr><td class=\"t\">%s</td><td>%d</td><td>%d</td><td>%d</td>", kNames[s], k.detected, k.counted,
            k.matched);
    share_cell(out, KickPrecision(k));
    share_cell(out, KickRecall(k));
    fputs("</tr>\n", out);
  }
  fputs("</table>\n", out);
}

void write_parameters(FILE* out, const CoachInfo& coach) {
  fputs("<h2>Parameters</h2>\n<table>\n<tr><th>parameter</th><th>value</th><th>from</th></tr>\n", out);
  const char *name, *source;
  double value;
  bool whole;
  for (int i = 0; ReportedParameter(coach, i, &name, &value, &whole, &source); i++) {
    fprintf(out, "<tr><td class=\"t\">%s</td><td>", name);
    if (whole) {
      fprintf(out, "%lld", (long long)value);
    } else {
      fprintf(out, "%g", value);
    }
    fprintf(out, "</td><td class=\"t\">%s</td></tr>\n", source);
  }
  fputs("</table>\n", out);
}

void write_source(FILE* out, const CoachInfo& coach, const ReportSource& source) {
  const GameAnalysis& a = coach.analysis;
  fputs("<h2>Source</h2>\n<table>\n<tr><td class=\"t\">game</td><td class=\"t\">", out);
  WriteHtmlText(out, source.format);
  if (source.path[0] != '\0') {
    fputs(": ", out);
    WriteHtmlText(out, source.path);
  }
  fprintf(out, "</td></tr>\n<tr><td class=\"t\">cycles</td><td class=\"t\">%d to %d, %d frames, %d of play_on"
               "</td></tr>\n",
          a.first_time, a.last_time, a.frames, coach.play_on_count);
  fprintf(out, "<tr><td class=\"t\">own side</td><td class=\"t\">%s</td></tr>\n",
          coach.my_side == TS_Left ? "left" : coach.my_side == TS_Right ? "right" : "none");
  fprintf(out, "<tr><td class=\"t\">final result message</td><td class=\"t\">%s</td></tr>\n",
          a.result_seen ? "yes" : "no");
  fprintf(out, "<tr><td class=\"t\">kicks from</td><td class=\"t\">%s</td></tr>\n",
          a.kick_truth ? "the log's counters" : "the coach's detection");
  char message[1000];
  coach.ComposeCoachMessageComplete(message, sizeof message);
  fputs("<tr><td class=\"t\">message for the players</td><td class=\"t\"><code>", out);
  WriteHtmlText(out, message);
  fputs("</code></td></tr>\n</table>\n", out);
}

}  // namespace

void WriteHtmlReport(FILE* out, const CoachInfo& coach, const ReportSource& source) {
  const GameAnalysis& a = coach.analysis;
  for (int s = 0; s < 3; s++) {
    int c = s < 2 ? TeamColour(coach, (TeamSide)s) : 2;
    kSideColour[s] = TeamColourText(c);
    kSideLight[s] = kTeamLight[c];
  }
  SideFigures f[2];
  GetSideFigures(coach, TS_Left, &f[0]);
  GetSideFigures(coach, TS_Right, &f[1]);

  fputs("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
        "img-src data:\">\n<title>",
        out);
  WriteHtmlText(out, f[0].name);
  fprintf(out, " %d : %d ", f[0].score, f[1].score);
  WriteHtmlText(out, f[1].name);
  fprintf(out, " - Vantorella match report</title>\n<style>\n%s</style>\n</head><body>\n", kStyle);
  write_shot_picture(out, coach, f);

  fputs("<main>\n<h1>", out);
  swatch(out, kSideColour[0]);
  WriteHtmlText(out, f[0].name);
  fprintf(out, " %d : %d ", f[0].score, f[1].score);
  WriteHtmlText(out, f[1].name);
  swatch(out, kSideColour[1]);
  fputs("</h1>\n", out);
  const char* const names[2] = {f[0].name, f[1].name};
  WriteTeamLogos(out, coach.logos, names);
  fputs("<p class=\"note\">", out);
  WriteHtmlText(out, source.format);
  if (source.path[0] != '\0') {
    fputs(": ", out);
    WriteHtmlText(out, source.path);
  }
  fprintf(out, "; cycles %d to %d, %d in play.</p>\n", a.first_time, a.last_time, coach.play_on_count);
  char ending[400];
  LogEndingText(source, ending, sizeof ending);
  if (ending[0] != '\0') {
    fprintf(out, "<p class=\"note\"><b>The %s is ", source.path[0] ? "log" : "game");
    WriteHtmlText(out, ending);
    fputs("</b>: the figures are of what was read.</p>\n", out);
  }

  write_teams(out, coach, f);
  write_shot_table(out, coach, f);
  fputs("<h2>Time line</h2>\n<p>Play modes:", out);
  swatch(out, kPlayOnLight);
  fputs(PlayModeName(PM_Play_On), out);
  for (int s = 0; s < 2; s++) {
    swatch(out, kSideLight[s]);
    fputs("stoppage for ", out);
    WriteHtmlText(out, f[s].name);
  }
  swatch(out, kSideLight[2]);
  fputs("other stoppage; lines: goals with the score after them; below: cards and substitutions.", out);
  if (a.num_modes > MAX_MODE_CHANGES) fprintf(out, " The first %d changes of mode are recorded.", MAX_MODE_CHANGES);
  fputs("</p>\n", out);
  write_time_line(out, coach, f);
  write_events(out, a, f);
  write_players(out, coach, f);
  write_set_pieces(out, a, f);
  write_regions(out, coach, f);
  write_goalkeeper(out, coach, f);
  write_detection(out, a);
  write_parameters(out, coach);
  write_source(out, coach, source);
  fputs("</main>\n</body></html>\n", out);
}
