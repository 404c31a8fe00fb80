// The match report as one page: pictures drawn as inline SVG, tables for
// the rest; it needs nothing from the network and runs no script. Every
// picture of the field is in the field's frame: metres, the left team
// attacking toward positive x, y growing downward as the monitor shows it.
#include <cmath>
#include <cstring>

#include "geometry/field.h"
#include "report/logo.h"
#include "report/report.h"
#include "report/report_html.h"

namespace {

// The shot picture is the page's first element, at its top left corner
// (the body has no margin), at a fixed scale: the field point (x, y) is the
// pixel ((x + FIELD_HALF_LENGTH + FIELD_PICTURE_MARGIN) * kShotScale, (y +
// FIELD_HALF_WIDTH + FIELD_PICTURE_MARGIN) * kShotScale). The browser test
// holds the same numbers and colours.
const double kShotScale = 10;  // pixels a metre
// kGrass fills the field inside its lines; kGrassOutside fills the margin around it.
const char kGrass[] = "#5a9a4a";
const char kGrassOutside[] = "#4b8a3d";
const char kLine[] = "#ffffff";
const char kScoredRing[] = "#ffd700";
// A shot's marker: a disc of its side's colour; a ring around it when a
// goal followed.
const double kShotRadius = 0.7;
// The ring's inner edge lies at 1.2 - 0.35 / 2 = 1.025 m, outside the 0.7 m disc, so grass shows
// between the disc and the ring.
const double kScoredRingRadius = 1.2;
const double kScoredRingWidth = 0.35;
const double kMarkingWidth = 0.2;

// The play_on band on the time line, and its swatch in the legend above it.
const char kPlayOnLight[] = "#b4dcab";

// The page being written: the model, and the colours of the left side, the
// right side and no side (each team keeps its colour whatever its side).
struct Page {
  FILE* out;
  const MatchReport& r;
  // Indexed by side index: 0 is the left team's paint, 1 the right team's and 2 grey. A side_index
  // result can be used directly.
  const TeamPaint* paint[3];
  const char* colour(int c) const { return paint[c]->strong; }
  const char* light(int c) const { return paint[c]->light; }
  // shown falls back to "left" or "right", so a name is never empty.
  const char* name(int c) const { return r.team[c].shown; }
};

const double kHalfLength = FIELD_HALF_LENGTH;
const double kHalfWidth = FIELD_HALF_WIDTH;

// Anything other than TS_Left or TS_Right maps to 2, the grey paint.
int side_index(TeamSide side) { return side == TS_Left ? 0 : side == TS_Right ? 1 : 2; }

// Where the ball's path from pos along vel leaves the box |x| <= half_x,
// |y| <= half_y; pos itself when the ball does not move or is outside.
Vector path_exit(Vector pos, Vector vel, double half_x, double half_y) {
  // Each moving component gives the time at which it reaches its wall, and the smallest of these
  // wins. Example: pos (40, 0), vel (2, 1), half_x 62, half_y 40 give 11 and 40, so the exit is
  // (62, 11).
  double t = INFINITY;
  if (vel.x > 0) t = fmin(t, (half_x - pos.x) / vel.x);
  if (vel.x < 0) t = fmin(t, (-half_x - pos.x) / vel.x);
  if (vel.y > 0) t = fmin(t, (half_y - pos.y) / vel.y);
  if (vel.y < 0) t = fmin(t, (-half_y - pos.y) / vel.y);
  // A ball that does not move leaves t infinite, and a wall already behind the ball gives t <= 0.
  // Both cases return pos.
  if (!std::isfinite(t) || t <= 0) return pos;
  return Vector(pos.x + vel.x * t, pos.y + vel.y * t);
}

// The page's only style sheet, written inline. Class t left-aligns a text cell, row lays blocks
// side by side and lets them wrap, note greys remarks, and sw is the colour swatch.
const char kStyle[] =
    "body{margin:0;font:15px/1.4 system-ui,-apple-system,'Segoe UI',Roboto,sans-serif;color:#222;"
    "background:#fff}\n"
    "svg{display:block}\n"
    "main{max-width:1240px;padding:8px 20px 40px}\n"
    "h1{font-size:26px;margin:12px 0 4px}\n"
    "h2{font-size:19px;margin:28px 0 8px;border-bottom:1px solid #ccc;padding-bottom:3px}\n"
    "h3{font-size:16px;margin:14px 0 4px}\n"
    "table{border-collapse:collapse;margin:6px 0 10px}\n"
    "th,td{border:1px solid #ccc;padding:3px 8px;text-align:right}\n"
    "th{background:#f2f2f2}\n"
    "td.t,th.t{text-align:left}\n"
    ".row{display:flex;flex-wrap:wrap;gap:24px;align-items:flex-start}\n"
    ".note{color:#555}\n"
    ".sw{display:inline-block;width:12px;height:12px;border:1px solid #777;vertical-align:-1px;"
    "margin:0 4px 0 10px}\n";

// ---- pictures of the field ----

// A rectangle of the field from its corner (x, y).
void field_rect(FILE* out, double x, double y, double width, double height, const char* fill = nullptr) {
  // With no fill attribute, the rectangle takes its fill from the enclosing group. The field
  // markings rely on this by drawing inside a group with fill none.
  fprintf(out, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"", x, y, width, height);
  if (fill != nullptr) fprintf(out, " fill=\"%s\"", fill);
  fputs("/>\n", out);
}

// A map of the regions: the field on a light ground, FIELD_MAP_MARGIN
// around it.
void open_map(FILE* out, const char* id, const char* label) {
  // The light ground covers the margin as well as the field.
  const double L = kHalfLength + FIELD_MAP_MARGIN, W = kHalfWidth + FIELD_MAP_MARGIN;
  // Every map is drawn at 5 pixels a metre.
  OpenFieldPicture(out, id, 5, FIELD_MAP_MARGIN, label);
  fprintf(out, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"#f6f6f2\"/>\n", -L, -W, 2 * L, 2 * W);
}

// Arrowheads in each side's colour, named PREFIX-0, -1 and -2.
void write_arrowheads(const Page& page, const char* prefix) {
  FILE* out = page.out;
  fputs("<defs>", out);
  // There is one marker for each of the three paints, so a line of side c ends with
  // url(#PREFIX-c). The prefix keeps the ids of the shot picture and the goalkeeper picture apart
  // on one page.
  for (int s = 0; s < 3; s++)
    fprintf(out,
            "<marker id=\"%s-%d\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"5\" "
            "markerHeight=\"5\" orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"%s\"/></marker>",
            prefix, s, page.colour(s));
  fputs("</defs>\n", out);
}

// A grass field with its lines: the shot picture and the goalkeeper's.
void open_pitch(FILE* out, double goal_width, const char* id, double scale, const char* label) {
  // The margin grass goes down first, then the field on top of it, then the lines last so they lie
  // above both.
  const double L = kHalfLength, W = kHalfWidth, M = FIELD_PICTURE_MARGIN;
  OpenFieldPicture(out, id, scale, M, label);
  field_rect(out, -L - M, -W - M, 2 * (L + M), 2 * (W + M), kGrassOutside);
  field_rect(out, -L, -W, 2 * L, 2 * W, kGrass);
  WriteFieldMarkings(out, kLine, kMarkingWidth, goal_width);
}

void write_shot_picture(const Page& page) {
  FILE* out = page.out;
  const MatchReport& r = page.r;
  // Drawn at kShotScale, which keeps the pixel formula above true.
  open_pitch(out, r.goal_width, "shots", kShotScale, "every shot of the game on the field");
  write_arrowheads(page, "shot");
  // The heading sits 1.3 m above the top touch line, in the margin.
  fprintf(out, "<text x=\"%g\" y=\"%g\" font-size=\"2\" fill=\"#fff\">Shots: ", -kHalfLength, -kHalfWidth - 1.3);
  WriteHtmlText(out, page.name(0));
  fprintf(out, " (left, attacks &#8594;) %d : %d ", r.team[0].score, r.team[1].score);
  WriteHtmlText(out, page.name(1));
  fprintf(out, " (right, attacks &#8592;)</text>\n");
  // Only the recorded shots are drawn; shots.count may be larger.
  int shown = r.shots.recorded;
  // The paths first, so that no path hides a marker.
  for (int i = 0; i < shown; i++) {
    const ShotRecord& s = r.shots.shot[i];
    // FitForPicture turns non-finite values into 0 and clamps the rest to ±999. A wild record
    // therefore cannot put inf or nan into an attribute.
    Vector from(FitForPicture(s.pos.x), FitForPicture(s.pos.y));
    // A shot's line runs through the goal to the picture's edge (0.5 m
    // inside it, to leave room for the arrowhead).
    Vector to = path_exit(from, Vector(FitForPicture(s.vel.x), FitForPicture(s.vel.y)), kHalfLength + FIELD_PICTURE_MARGIN - 0.5,
                          kHalfWidth + FIELD_PICTURE_MARGIN - 0.5);
    // A path shorter than half a metre gets no line, only its marker. This covers a still ball, or
    // one already at the picture's edge.
    if (from.dist(to) < 0.5) continue;
    int c = side_index(s.side);
    // A shot with no goal gets a dashed line and a scoring shot a solid one. The arrowhead's id
    // matches the line's side colour.
    fprintf(out,
            "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"0.25\" "
            "stroke-dasharray=\"%s\" marker-end=\"url(#shot-%d)\"/>\n",
            from.x, from.y, to.x, to.y, page.colour(c), s.scored ? "none" : "1 0.6", c);
  }
  // The second pass draws every marker, so each marker lies above every path.
  for (int i = 0; i < shown; i++) {
    const ShotRecord& s = r.shots.shot[i];
    int c = side_index(s.side);
    // The title is the marker's tooltip. For an unknown kicker (side index 2) it says so, with no
    // name or number.
    fprintf(out, "<g><title>cycle %d, %s", s.time, c < 2 ? "" : "kicker unknown");
    if (c < 2) WriteHtmlText(out, page.name(c));
    // A number of 0 or less stands for an unknown player and is left out.
    if (c < 2 && s.number > 0) fprintf(out, " %d", s.number);
    fprintf(out, ", %s</title>", s.scored ? "goal" : "no goal");
    fprintf(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\" fill=\"%s\"/>", FitForPicture(s.pos.x), FitForPicture(s.pos.y), kShotRadius,
            page.colour(c));
    if (s.scored)
      fprintf(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\"/>",
              FitForPicture(s.pos.x), FitForPicture(s.pos.y), kScoredRingRadius, kScoredRing, kScoredRingWidth);
    fputs("</g>\n", out);
  }
  // The legend in the bottom margin: markers on a line 2 m below the
  // field, their words half a metre lower.
  const double mark_y = kHalfWidth + 2, text_y = mark_y + 0.5;
  // The legend places the two teams 22 m apart, starting at the left goal line. The ring's entry
  // is at x = -6.5 and the line's note at x = 10.
  fprintf(out, "<g font-size=\"1.5\" fill=\"#fff\">");
  for (int c = 0; c < 2; c++) {
    double x = -kHalfLength + 22 * c;
    fprintf(out, "<circle cx=\"%.2f\" cy=\"%g\" r=\"%.2f\" fill=\"%s\"/><text x=\"%.2f\" y=\"%g\">", x + 1, mark_y,
            kShotRadius, page.colour(c), x + 2.4, text_y);
    WriteHtmlText(out, page.name(c));
    fputs("</text>", out);
  }
  // The legend's ring is drawn 0.3 m smaller than the one on the markers.
  fprintf(out,
          "<circle cx=\"-6.5\" cy=\"%g\" r=\"%.2f\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\"/>"
          "<text x=\"-4.6\" y=\"%g\">a goal followed</text>",
          mark_y, kScoredRingRadius - 0.3, kScoredRing, kScoredRingWidth, text_y);
  fprintf(out, "<text x=\"10\" y=\"%g\">line: the ball's direction after the kick (dashed: no goal)</text>", text_y);
  fputs("</g>\n</svg>\n", out);
}

// The kicks of the opponents' goalkeeper after his catches.
void write_goalkeeper_picture(const Page& page) {
  FILE* out = page.out;
  const MatchReport& r = page.r;
  const ReportGoalkeeper& g = r.goalkeeper;
  open_pitch(out, r.goal_width, "goalkeeper", 8, "the kicks of the opponents' goalkeeper");
  write_arrowheads(page, "gk");
  // The section calls this picture only when a side was watched, so c is 0 or 1 here.
  int c = side_index(g.side);
  // A ball left alone travels |v| / (1 - decay).
  double decay = r.ball_decay > 0 && r.ball_decay < 1 ? r.ball_decay : 0.94;
  // Clusters are drawn first, beneath the kicks. A cluster's radius is 1.5 m plus 1.2 m per kick,
  // with at most 10 kicks counted, so the largest is 13.5 m.
  for (int i = 0; i < g.clusters; i++) {
    const KickClusterInfo& k = g.cluster[i];
    fprintf(out, "<g><title>cluster %d: %d kick%s", i + 1, k.count, k.count == 1 ? "" : "s");
    if (k.same_receiver && k.receiver > 0) fprintf(out, ", all to number %d", k.receiver);
    fprintf(out, "</title><circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\" fill=\"#fff\" fill-opacity=\"0.25\" "
                 "stroke=\"#fff\" stroke-width=\"0.2\"/></g>\n",
            FitForPicture(k.centre.x), FitForPicture(k.centre.y), 1.5 + 1.2 * (k.count > 10 ? 10 : k.count));
  }
  for (int i = 0; i < g.recorded; i++) {
    const GoalieKickInfo& k = g.record[i];
    Vector hold(FitForPicture(k.hold_pos.x), FitForPicture(k.hold_pos.y)), kick(FitForPicture(k.kick_pos.x), FitForPicture(k.kick_pos.y));
    Vector vel(FitForPicture(k.kick_vel.x), FitForPicture(k.kick_vel.y));
    double reach = vel.mod() / (1 - decay);
    // The arrow ends where the ball would leave the field or stop, whichever comes first. Example:
    // kick at (30, 0), vel (2, 0), decay 0.94: the reach is 33.3 m but the goal line is 22.5 m
    // away, so the arrow stops at the line.
    Vector end = path_exit(kick, vel, kHalfLength, kHalfWidth);
    // vel / |vel| is the direction of the kick; scaled by reach, it gives the point where the ball
    // would stop.
    if (kick.dist(end) > reach && vel.mod() > 0) end = kick + vel * (float)(reach / vel.mod());
    fprintf(out, "<g><title>cycle %d: held at (%.1f, %.1f), kicked from (%.1f, %.1f)", k.time, hold.x, hold.y,
            kick.x, kick.y);
    if (k.receiver > 0) fprintf(out, " to number %d", k.receiver);
    fputs("</title>", out);
    // The dashed white line runs from where he held the ball to where he kicked it.
    fprintf(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#fff\" stroke-width=\"0.2\" "
                 "stroke-dasharray=\"0.6 0.4\"/>",
            hold.x, hold.y, kick.x, kick.y);
    // Kicks whose path would be shorter than half a metre get no arrow.
    if (kick.dist(end) >= 0.5)
      fprintf(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"0.3\" "
                   "marker-end=\"url(#gk-%d)\"/>",
              kick.x, kick.y, end.x, end.y, page.colour(c), c);
    fprintf(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.8\" fill=\"none\" stroke=\"#fff\" stroke-width=\"0.25\"/>",
            hold.x, hold.y);
    fprintf(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"0.8\" fill=\"%s\" stroke=\"#fff\" stroke-width=\"0.15\"/>",
            kick.x, kick.y, page.colour(c));
    // The receiver's number sits just past the arrow's end, up and to the right.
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
  // title and label go into the markup as they are; the maps build them only from numbers.
  fprintf(out, "<g><title>%s</title><rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"%s\" "
               "fill-opacity=\"%.2f\"/>",
          title, r.left, r.top, r.right - r.left, r.bottom - r.top, fill, opacity);
  // Smaller letters in the narrow regions by the goals.
  double size = fmin(2.0, (r.right - r.left) / 3.2);
  // Text y is the baseline, so moving it down by a third of the font size brings the label's
  // middle near the region's centre.
  fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"%.2f\" text-anchor=\"middle\" fill=\"%s\">%s</text></g>\n",
          (r.left + r.right) / 2, (r.top + r.bottom) / 2 + size / 3, size, label_colour, label);
}

// Regions 0 to 10 are the whole field, its halves and eight larger pieces; the maps use 11 onward.
const int kFirstFineRegion = 11;

void write_presence_map(FILE* out, const MatchReport& r) {
  const ReportRegion* region = r.regions.region;
  open_map(out, "ball-presence", "where the ball was");
  // most starts at 1, so a game with no ball cycles divides by 1, not 0. The busiest region gets
  // opacity 0.85 and the others get their share of it: 200 cycles against a top of 400 gives
  // 0.425.
  int most = 1;
  for (int i = kFirstFineRegion; i < NUM_REGIONS; i++)
    if (region[i].ball > most) most = region[i].ball;
  // The percentages are of region 0, the whole field, so the 28 tiles' labels add up to about 100.
  int all = region[0].ball;
  for (int i = kFirstFineRegion; i < NUM_REGIONS; i++) {
    int n = region[i].ball;
    double opacity = 0.85 * n / most;
    char label[16], title[64];
    snprintf(label, sizeof label, "%.0f%%", all > 0 ? 100.0 * n / all : 0.0);
    snprintf(title, sizeof title, "region %d: %d cycles", i, n);
    // Labels are white on dark tiles (opacity above 0.45) and dark on light ones.
    write_region(out, region[i].area, "#1d6b34", opacity, label, opacity > 0.45 ? "#fff" : "#222", title);
  }
  WriteFieldMarkings(out, "#777", 0.25, r.goal_width);
  fputs("</svg>\n", out);
}

// White for an even share, toward the colour of the team that had the
// ball more (its own colour, whatever its side), lightened enough to read a
// label on it.
void possession_colour(const Page& page, double left_share, char* colour, size_t size) {
  // The base colour is the paint of the side with the larger share; an exact half picks the left
  // side's.
  const int* side = page.paint[left_share >= 0.5 ? 0 : 1]->rgb;
  // strength runs from 0.1 at an even share to 0.7 when one side had every cycle. Each channel
  // moves that part of the way from white toward the team's colour. Example: a left share of 0.75
  // gives 0.4, and a channel of 43 becomes 255 - 212 × 0.4 ≈ 170.
  double strength = 0.1 + 0.6 * fabs(2 * left_share - 1);
  int rgb[3];
  for (int k = 0; k < 3; k++) rgb[k] = (int)lround(255 + (side[k] - 255) * strength);
  snprintf(colour, size, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
}

void write_possession_map(const Page& page) {
  FILE* out = page.out;
  const MatchReport& report = page.r;
  const ReportRegion* region = report.regions.region;
  open_map(out, "region-possession", "which side had the ball last in each region");
  for (int i = kFirstFineRegion; i < NUM_REGIONS; i++) {
    int l = region[i].last_near[TS_Left], r = region[i].last_near[TS_Right];
    // A region where neither side was ever last near the ball keeps the grey and a dash.
    char colour[8] = "#e4e4e4", label[16] = "-", title[80];
    if (l + r > 0) {
      double share = (double)l / (l + r);
      possession_colour(page, share, colour, sizeof colour);
      // Two whole percentages with the left side first: a share of 0.6 reads "60:40".
      snprintf(label, sizeof label, "%.0f:%.0f", 100 * share, 100 - 100 * share);
    }
    snprintf(title, sizeof title, "region %d: left %d cycles, right %d cycles", i, l, r);
    write_region(out, region[i].area, colour, 1, label, "#222", title);
  }
  WriteFieldMarkings(out, "#777", 0.25, report.goal_width);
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

// Cycles outside the axis are clamped to its ends, so a band reaching past the game's last cycle
// stops at the right edge.
double time_x(const TimeAxis& axis, double time) {
  double t = (time - axis.first) / axis.span;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return kLineLeft + t * (kLineRight - kLineLeft);
}

// A stoppage takes the light colour of the side its mode is for, or grey for a mode that is no
// side's.
const char* band_colour(const Page& page, int mode) {
  if (mode == PM_Play_On) return kPlayOnLight;
  return page.light(side_index(PlayModeSide(mode)));
}

// A step of 1, 2 or 5 times a power of ten giving at most a dozen ticks.
long long tick_step(double span) {
  // Each power of ten tries 2 and then 5 times itself, and otherwise moves on to 10 times.
  // Example: a span of 6000 fails at 2, 5, 20 and 50 steps with 10 and 100, then 500 gives exactly
  // 12, so the step is 500. A span of 12 or less keeps a step of 1.
  long long step = 1;
  for (long long power = 1; span / step > 12; power *= 10) {
    if (span / (2 * power) <= 12) return 2 * power;
    if (span / (5 * power) <= 12) return 5 * power;
    step = 10 * power;
  }
  return step;
}

// Under the bands, a row per team: its periods in its light colour with
// their lines, a bar of its colour at each change of shape.
void write_shape_rows(const Page& page, const TimeAxis& axis) {
  FILE* out = page.out;
  for (int s = 0; s < 2; s++) {
    const ReportTeamFormation& f = page.r.formations.team[s];
    // The two rows sit 16 pixels apart from y 94, below the cards and substitutions at y 79 to 90.
    const int top = 94 + 16 * s, height = 12;
    for (int i = 0; i < f.count; i++) {
      const FormationPeriod& p = f.period[i];
      // A period lasts until the next one begins, and the last lasts to its own last cycle plus
      // one. The sum is done in long long so that to + 1 cannot overflow.
      long long end = i + 1 < f.count ? f.period[i + 1].from : (long long)p.to + 1;
      double x0 = time_x(axis, p.from), x1 = time_x(axis, (double)end);
      // An empty lines string marks a period with too little play. It is drawn at 0.4 opacity and
      // its title says so.
      bool known = p.lines[0] != '\0';
      fprintf(out, "<g><title>");
      WriteHtmlText(out, page.name(s));
      fprintf(out, ": %s from cycle %d</title><rect x=\"%.2f\" y=\"%d\" width=\"%.2f\" height=\"%d\" fill=\"%s\" "
                   "fill-opacity=\"%s\"/>",
              known ? p.lines : "not enough play yet", p.from, x0, top, x1 - x0 > 0 ? x1 - x0 : 0, height,
              page.light(s), known ? "1" : "0.4");
      // The lines are written inside the period only when it is at least 40 pixels wide.
      if (known && x1 - x0 >= 40)
        fprintf(out, "<text x=\"%.2f\" y=\"%d\" text-anchor=\"middle\" font-size=\"11\" fill=\"#222\">%s</text>",
                (x0 + x1) / 2, top + 10, p.lines);
      // A change of shape: a bar across the bands and in the row.
      if (i > 0)
        fprintf(out, "<rect x=\"%.2f\" y=\"34\" width=\"3\" height=\"40\" fill=\"%s\"/><rect x=\"%.2f\" "
                     "y=\"%d\" width=\"3\" height=\"%d\" fill=\"%s\"/>",
                x0 - 1.5, page.colour(s), x0 - 1.5, top, height, page.colour(s));
      fputs("</g>\n", out);
    }
  }
}

void write_time_line(const Page& page) {
  FILE* out = page.out;
  const ReportGame& game = page.r.game;
  const ReportPlayModes& m = page.r.modes;
  const ReportEvents& ev = page.r.events;
  // span is last - first + 1, worked out in double. If last comes before first the span falls
  // below 1 and is raised to 1, which keeps time_x from dividing by zero.
  TimeAxis axis = {(double)game.first, (double)game.last - game.first + 1};
  if (axis.span < 1) axis.span = 1;
  fprintf(out, "<svg id=\"time-line\" width=\"%d\" height=\"180\" viewBox=\"0 0 %d 180\" role=\"img\" "
               "aria-label=\"play modes, goals and shapes over the game\" font-size=\"12\">\n",
          kLineWidth, kLineWidth);
  // The grey ground shows wherever no recorded band covers the game, such as before the first
  // recorded change of mode.
  fprintf(out, "<rect x=\"%d\" y=\"34\" width=\"%d\" height=\"40\" fill=\"#eee\"/>\n", kLineLeft,
          kLineRight - kLineLeft);
  int shown = m.recorded;
  for (int i = 0; i < shown; i++) {
    long long start = m.change[i].time;
    // Each band runs from its change to the next one, and the last band runs to the game's end. A
    // band that ends up with no width is skipped: two changes at one cycle, or both ends clamped
    // to one edge.
    long long end = i + 1 < shown ? m.change[i + 1].time : (long long)game.last + 1;
    double x0 = time_x(axis, (double)start), x1 = time_x(axis, (double)end);
    if (x1 <= x0) continue;
    fprintf(out, "<rect x=\"%.2f\" y=\"34\" width=\"%.2f\" height=\"40\" fill=\"%s\"><title>%s, cycles %lld to %lld"
                 "</title></rect>\n",
            x0, x1 - x0, band_colour(page, m.change[i].mode), PlayModeName(m.change[i].mode), start, end - 1);
  }
  // The ends of the halves before the last.
  for (int i = 0; i < m.half_ends; i++) {
    long long t = m.half_end[i];
    // A half end at or outside the game's first and last cycles draws nothing.
    if (m.half_number[i] >= m.normal_halves || t <= game.first || t >= game.last) continue;
    fprintf(out, "<line x1=\"%.2f\" y1=\"30\" x2=\"%.2f\" y2=\"78\" stroke=\"#555\" stroke-dasharray=\"3 3\"/>\n",
            time_x(axis, (double)t), time_x(axis, (double)t));
  }
  // goals alternates the label rows. Even-numbered goals get a line from y 30 and a label at y 26;
  // odd-numbered goals get a line from y 16 and a label at y 12.
  int goals = 0;
  for (int i = 0; i < ev.recorded; i++) {
    const MatchEvent& e = ev.event[i];
    double x = time_x(axis, e.time);
    int c = side_index(e.side);
    if (e.kind == ME_Goal || e.kind == ME_OwnGoal) {
      // Labels of goals close together take turns in two rows.
      fprintf(out, "<g><title>cycle %d: %s, %d : %d</title><line x1=\"%.2f\" y1=\"%d\" x2=\"%.2f\" y2=\"78\" "
                   "stroke=\"%s\" stroke-width=\"2\"/><text x=\"%.2f\" y=\"%d\" text-anchor=\"middle\" "
                   "font-weight=\"bold\" fill=\"%s\">%d:%d</text></g>\n",
              e.time, MatchEventNameOf(e.kind).words, e.from, e.to, x, goals % 2 ? 16 : 30, x, page.colour(c), x, goals % 2 ? 12 : 26,
              page.colour(c), e.from, e.to);
      goals++;
    } else {
      // Cards use fixed yellow and red. A substitution takes its side's colour.
      const char* fill = e.kind == ME_Yellow ? "#f2c200" : e.kind == ME_Red ? "#d40000" : page.colour(c);
      fprintf(out, "<g><title>cycle %d: %s, ", e.time, MatchEventNameOf(e.kind).words);
      if (c < 2) WriteHtmlText(out, page.name(c));
      fprintf(out, " %d</title>", e.number);
      // A substitution is a triangle pointing up beneath the bands; a card is an 8 by 11 rectangle
      // centred on its cycle.
      if (e.kind == ME_Substitution) {
        fprintf(out, "<path d=\"M%.2f,80 l5,10 l-10,0 z\" fill=\"%s\"/></g>\n", x, fill);
      } else {
        fprintf(out, "<rect x=\"%.2f\" y=\"79\" width=\"8\" height=\"11\" fill=\"%s\" stroke=\"#333\" "
                     "stroke-width=\"0.5\"/></g>\n",
                x - 4, fill);
      }
    }
  }
  write_shape_rows(page, axis);
  // The axis, in cycles.
  fprintf(out, "<line x1=\"%d\" y1=\"132\" x2=\"%d\" y2=\"132\" stroke=\"#333\"/>\n", kLineLeft, kLineRight);
  long long step = tick_step(axis.span);
  // The first tick is the first multiple of step at or after game.first. Example: first 1 with
  // step 500 gives 500.
  long long t = ((long long)game.first + step - 1) / step * step;
  // For a negative first, the rounding-up form would skip a multiple, so division toward zero is
  // used instead. Example: first -120 with step 50 gives -100, where the other form gives -50.
  if (game.first < 0) t = (long long)game.first / step * step;
  for (; t <= game.last; t += step) {
    double x = time_x(axis, (double)t);
    fprintf(out, "<line x1=\"%.2f\" y1=\"132\" x2=\"%.2f\" y2=\"137\" stroke=\"#333\"/>"
                 "<text x=\"%.2f\" y=\"151\" text-anchor=\"middle\" fill=\"#333\">%lld</text>\n",
            x, x, x, t);
  }
  fprintf(out, "<text x=\"%d\" y=\"172\" text-anchor=\"middle\" fill=\"#555\">cycle</text>\n",
          (kLineLeft + kLineRight) / 2);
  fputs("</svg>\n", out);
}

// ---- tables ----

// A team's colour and name; side index 2 is a side nobody knows.
void team_label(const Page& page, int c) {
  // Side index 2 shows the grey swatch with the word "unknown".
  WriteSwatch(page.out, page.colour(c));
  WriteHtmlText(page.out, c < 2 ? page.name(c) : "unknown");
}

// A share as a percentage, or a dash when undefined (negative).
void share_cell(FILE* out, double share) {
  // A negative share means the figure is undefined, as when KickPrecision or KickRecall returns
  // -1.
  if (share < 0) {
    fputs("<td>&ndash;</td>", out);
  } else {
    fprintf(out, "<td>%.1f %%</td>", 100 * share);
  }
}

void count_cell(FILE* out, int value) {
  // Callers pass -1 for an unknown value, which shows as a dash.
  if (value < 0) {
    fputs("<td>&ndash;</td>", out);
  } else {
    fprintf(out, "<td>%d</td>", value);
  }
}

void team_header(const Page& page) {
  FILE* out = page.out;
  fputs("<tr><th class=\"t\"></th>", out);
  for (int s = 0; s < 2; s++) {
    fputs("<th>", out);
    WriteSwatch(out, page.colour(s));
    WriteHtmlText(out, page.name(s));
    fprintf(out, " (%s)</th>", s == 0 ? "left" : "right");
  }
  fputs("</tr>\n", out);
}

void pair_row(FILE* out, const char* label, int left, int right) {
  fprintf(out, "<tr><td class=\"t\">%s</td><td>%d</td><td>%d</td></tr>\n", label, left, right);
}

// The teams' table: the score, then every figure of a team in its order.
void write_teams(const Page& page) {
  FILE* out = page.out;
  const MatchReport& r = page.r;
  const ReportTeam* t = r.team;
  fputs("<h2>Teams</h2>\n<table>\n", out);
  team_header(page);
  // The score row is always shown. The penalties row appears only when both teams have a count,
  // since -1 means there was no shoot-out.
  pair_row(out, GameFigureOf(GF_Score).label, t[0].score, t[1].score);
  if (t[0].penalties >= 0 && t[1].penalties >= 0)
    pair_row(out, GameFigureOf(GF_Penalties).label, t[0].penalties, t[1].penalties);
  for (int k = 0; k < TF_COUNT; k++) {
    const TeamFigureDef& def = TeamFigureOf(k);
    // Figures that count kicks carry a note on where the kicks came from.
    fprintf(out, "<tr><td class=\"t\">%s%s</td>", def.def.label,
            !def.kick_source ? "" : KickSourceNote(r.game));
    for (int s = 0; s < 2; s++) {
      // Share figures print as percentages; every other figure is cast to int.
      if (def.format == FF_Share) {
        share_cell(out, t[s].figure[k]);
      } else {
        count_cell(out, (int)t[s].figure[k]);
      }
    }
    fputs("</tr>\n", out);
    // Kicks both teams could have made are each team's: the count says how many.
    if (def.kick_source && !r.game.kicks_from_log)
      pair_row(out, GameFigureOf(GF_KicksEither).label, r.game.kicks_either, r.game.kicks_either);
  }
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
  // A note is added when more items were seen than recorded.
  if (count > recorded) fprintf(out, "<p class=\"note\">%d %s; the first %d are recorded.</p>\n", count, what, recorded);
  return true;
}

void write_shot_table(const Page& page) {
  FILE* out = page.out;
  const ReportShots& shots = page.r.shots;
  if (!list_heading(out, "Shots", shots.count, MAX_SHOTS, "No shot.", "shots")) return;
  fputs("<table>\n<tr><th>cycle</th><th class=\"t\">team</th><th>player</th><th>from x</th><th>from y</th>"
        "<th>speed</th><th class=\"t\">at the goal</th><th class=\"t\">goal followed</th></tr>\n",
        out);
  for (int i = 0; i < shots.recorded; i++) {
    const ShotRecord& s = shots.shot[i];
    int c = side_index(s.side);
    fprintf(out, "<tr><td>%d</td><td class=\"t\">", s.time);
    team_label(page, c);
    fputs("</td>", out);
    // A number of 0 or less stands for an unknown player and shows as a dash.
    count_cell(out, s.number > 0 ? s.number : -1);
    // Position and speed go through FitForPicture, so a non-finite value shows as 0. A scoring
    // shot is marked as an own goal when the kicker's side is the side whose goal it went into.
    fprintf(out, "<td>%.1f</td><td>%.1f</td><td>%.2f</td><td class=\"t\">%s</td><td class=\"t\">%s%s</td></tr>\n",
            FitForPicture(s.pos.x), FitForPicture(s.pos.y), FitForPicture(s.vel.mod()), s.goal == TS_Left ? "left" : "right",
            s.scored ? "yes" : "no", s.scored && s.side == s.goal ? " (own goal)" : "");
  }
  fputs("</table>\n", out);
}

// The type found by watching and the cycle of the claim, beside the true type.
void inferred_cell(FILE* out, const ReportPlayer& p) {
  // A type not found shows a dash; a found one shows as "type (cycle of the claim)".
  if (p.type_inferred < 0) {
    count_cell(out, -1);
    return;
  }
  fprintf(out, "<td>%d (%d)</td>", p.type_inferred, p.type_inferred_cycle);
}

void write_players(const Page& page) {
  FILE* out = page.out;
  const ReportPlayers& players = page.r.players;
  fputs("<h2>Players</h2>\n<div class=\"row\">\n", out);
  for (int s = 0; s < 2; s++) {
    fputs("<table>\n<tr><th colspan=\"7\" class=\"t\">", out);
    WriteSwatch(out, page.colour(s));
    WriteHtmlText(out, page.name(s));
    fputs("</th></tr>\n<tr><th>number</th><th>type</th><th>type found (cycle)</th><th>kicks</th><th>passes</th><th>lost</th>"
          "<th class=\"t\">card</th></tr>\n",
          out);
    // Rows run by uniform number, players.count of them for each team.
    for (int i = 0; i < players.count; i++) {
      const ReportPlayer& p = players.player[s][i];
      fprintf(out, "<tr><td>%d%s</td>", p.number, p.goalkeeper ? " (goalkeeper)" : "");
      count_cell(out, p.type);
      inferred_cell(out, p);
      fprintf(out, "<td>%d</td><td>%d</td><td>%d</td><td class=\"t\">%s</td></tr>\n", p.kicks, p.passes, p.lost,
              p.card == CARD_RED      ? MatchEventNameOf(ME_Red).key
              : p.card == CARD_YELLOW ? MatchEventNameOf(ME_Yellow).key
                                      : "");
    }
    fputs("</table>\n", out);
  }
  fputs("</div>\n", out);
}

// The modes of one side, the two sides' counts side by side; then the
// modes of nobody's.
void write_set_pieces(const Page& page) {
  FILE* out = page.out;
  const int* count = page.r.modes.count;
  fputs("<h2>Set pieces and stoppages</h2>\n<div class=\"row\">\n<table>\n", out);
  team_header(page);
  int rows = 0;
  // Only the left side's modes are walked, each paired through PlayModeForSide with the right
  // side's mode of the same kind, so each kind gets one row. Mode 0 is skipped.
  for (int m = 1; m < PM_No_Mode_End; m++) {
    if (PlayModeSide(m) != TS_Left) continue;
    int right_count = count[PlayModeForSide(m, TS_Right)];
    // A kind that neither side had is left out.
    if (count[m] == 0 && right_count == 0) continue;
    pair_row(out, PlayModeOf(m).kind, count[m], right_count);
    rows++;
  }
  if (rows == 0) fputs("<tr><td class=\"t\" colspan=\"3\">none</td></tr>\n", out);
  fputs("</table>\n<table>\n<tr><th class=\"t\">mode of neither side</th><th>times begun</th></tr>\n", out);
  for (int m = 1; m < PM_No_Mode_End; m++) {
    if (count[m] > 0 && PlayModeSide(m) == TS_None)
      fprintf(out, "<tr><td class=\"t\">%s</td><td>%d</td></tr>\n", PlayModeName(m), count[m]);
  }
  fputs("</table>\n</div>\n", out);
}

void write_events(const Page& page) {
  FILE* out = page.out;
  const ReportEvents& events = page.r.events;
  if (!list_heading(out, "Events", events.count, MAX_MATCH_EVENTS, "No goal, card or substitution.", "events"))
    return;
  fputs("<table>\n<tr><th>cycle</th><th class=\"t\">event</th><th class=\"t\">team</th><th>player</th>"
        "<th class=\"t\"></th></tr>\n",
        out);
  for (int i = 0; i < events.recorded; i++) {
    const MatchEvent& e = events.event[i];
    int c = side_index(e.side);
    fprintf(out, "<tr><td>%d</td><td class=\"t\">%s</td><td class=\"t\">", e.time, MatchEventNameOf(e.kind).words);
    team_label(page, c);
    fputs("</td>", out);
    // Goals show the score after them, substitutions show the types before and after (-1 reads
    // "unknown"), and cards show only the player's number.
    if (e.kind == ME_Goal || e.kind == ME_OwnGoal) {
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

void region_row(FILE* out, const ReportRegion& r, int i) {
  const Rectangle& a = r.area;
  fprintf(out, "<tr><td>%d</td><td>%.1f to %.1f</td><td>%.1f to %.1f</td>", i, a.left, a.right, a.top, a.bottom);
  // The columns are the ball cycles, then left and right for last near, handovers and turnovers.
  fprintf(out, "<td>%d</td><td>%d</td><td>%d</td><td>%d</td><td>%d</td><td>%d</td><td>%d</td></tr>\n", r.ball,
          r.last_near[TS_Left], r.last_near[TS_Right], r.handovers[TS_Left], r.handovers[TS_Right],
          r.turnovers[TS_Left], r.turnovers[TS_Right]);
}

// A label of the figures' table, named for the left side, for the right
// side: its first "left" becomes "right".
void right_label(FILE* out, const char* label) {
  // The label is named for the left side. Example: "last near, left" becomes "last near, right". A
  // label without "left" is repeated unchanged.
  const char* left = strstr(label, "left");
  if (left == nullptr) {
    fprintf(out, "<th>%s</th>", label);
    return;
  }
  // Prints the text before "left", then "right", then the rest after its four letters.
  fprintf(out, "<th>%.*sright%s</th>", (int)(left - label), label, left + 4);
}

void region_table(FILE* out, const ReportRegions& regions, int first, int end) {
  fputs("<table>\n<tr><th>region</th><th>x</th><th>y</th>", out);
  fprintf(out, "<th>%s</th>", GameFigureOf(GF_RegionBall).label);
  // Each per-side figure gets two columns, the left side's then the right side's.
  for (int f : {GF_RegionLastNear, GF_RegionHandovers, GF_RegionTurnovers}) {
    fprintf(out, "<th>%s</th>", GameFigureOf(f).label);
    right_label(out, GameFigureOf(f).label);
  }
  fputs("</tr>\n", out);
  // Rows run from first up to end, with end itself left out.
  for (int i = first; i < end; i++) region_row(out, regions.region[i], i);
  fputs("</table>\n", out);
}

void write_regions(const Page& page) {
  FILE* out = page.out;
  fputs("<h2>Where the ball was</h2>\n<div class=\"row\">\n<div>\n", out);
  fputs("<p>Cycles with the ball in each region, of all cycles with the ball on the field.</p>\n", out);
  write_presence_map(out, page.r);
  fputs("</div>\n<div>\n<p>Which side had the ball last there: ", out);
  WriteSwatch(out, page.colour(0));
  WriteHtmlText(out, page.name(0));
  fputs(" : ", out);
  WriteSwatch(out, page.colour(1));
  WriteHtmlText(out, page.name(1));
  fputs(", per cent.</p>\n", out);
  write_possession_map(page);
  fputs("</div>\n</div>\n", out);
  fputs("<p>The whole field, its halves and eight larger pieces:</p>\n", out);
  // Regions 0 to 10 are shown openly; the 28 fine regions that tile the maps are folded inside
  // details.
  region_table(out, page.r.regions, 0, kFirstFineRegion);
  fputs("<details><summary>The 28 regions of the maps</summary>\n", out);
  region_table(out, page.r.regions, kFirstFineRegion, NUM_REGIONS);
  fputs("</details>\n", out);
}

// The point goes through FitForPicture, like the pictures, so the table and the picture show the
// same numbers.
void point_cell(FILE* out, Vector v) { fprintf(out, "<td>(%.1f, %.1f)</td>", FitForPicture(v.x), FitForPicture(v.y)); }

void write_goalkeeper(const Page& page) {
  FILE* out = page.out;
  const ReportGoalkeeper& g = page.r.goalkeeper;
  fputs("<h2>The opponents' goalkeeper</h2>\n", out);
  int c = side_index(g.side);
  // With no side watched there is neither goalkeeper nor kick to show.
  if (c == 2) {
    fputs("<p class=\"note\">No side was watched.</p>\n", out);
    return;
  }
  fputs("<p>", out);
  team_label(page, c);
  fprintf(out, " (%s): ", c == 0 ? "left" : "right");
  // number stays -1 until a catch followed by his free kick identified him.
  if (g.number < 0) {
    fputs("the goalkeeper was not identified (no catch followed by his free kick).</p>\n", out);
  } else {
    int kicks = g.kicks;
    fprintf(out, "number %d, %d kick%s after catches, %.1f cycles on the ball each, %d across the middle.",
            g.number, kicks, kicks == 1 ? "" : "s", kicks > 0 ? (double)g.hold_cycles / kicks : 0.0, g.crossing);
    // There were more kicks than the record array holds.
    if (kicks > MAX_GOALIE_KICKS) fprintf(out, " The first %d are recorded.", MAX_GOALIE_KICKS);
    fputs("</p>\n", out);
  }
  // With no records there is no picture and no table; the note appears only once he was
  // identified.
  if (g.recorded == 0) {
    if (g.number >= 0) fputs("<p class=\"note\">No kick of the goalkeeper recorded.</p>\n", out);
    return;
  }
  fputs("<p>Circles: where he held the ball; discs: where he kicked it; lines: the ball's way until it would "
        "stop; numbers: the receivers; large circles: the clusters of his kicks, by their number.</p>\n",
        out);
  write_goalkeeper_picture(page);
  fputs("<div class=\"row\">\n<table>\n<tr><th>cycle</th><th>held at</th><th>kicked from</th><th>velocity</th>"
        "<th>receiver</th><th>cluster</th></tr>\n",
        out);
  for (int i = 0; i < g.recorded; i++) {
    const GoalieKickInfo& k = g.record[i];
    fprintf(out, "<tr><td>%d</td>", k.time);
    point_cell(out, k.hold_pos);
    point_cell(out, k.kick_pos);
    point_cell(out, k.kick_vel);
    count_cell(out, k.receiver > 0 ? k.receiver : -1);
    // Clusters are numbered from 0 in the record and shown from 1, as in the cluster table.
    fprintf(out, "<td>%d</td></tr>\n", k.cluster + 1);
  }
  fputs("</table>\n<table>\n<tr><th>cluster</th><th>centre</th><th>kicks</th><th class=\"t\">receiver</th></tr>\n",
        out);
  for (int i = 0; i < g.clusters; i++) {
    const KickClusterInfo& k = g.cluster[i];
    fprintf(out, "<tr><td>%d</td>", i + 1);
    point_cell(out, k.centre);
    fprintf(out, "<td>%d</td><td class=\"t\">", k.count);
    // This distinguishes one known receiver for every kick, the same unknown receiver for every
    // kick, and kicks to different players.
    if (k.same_receiver && k.receiver > 0) {
      fprintf(out, "all to number %d", k.receiver);
    } else {
      fputs(k.same_receiver ? "nobody found" : "different players", out);
    }
    fputs("</td></tr>\n", out);
  }
  fputs("</table>\n</div>\n", out);
}

void write_detection(FILE* out, const ReportKickDetection& d) {
  // The rows are in the order of score: left, right, then kicks either side could have made.
  static const char* const kNames[3] = {"left", "right", "either side"};
  fputs("<h2>Kick detection</h2>\n", out);
  // The log told no kicks, so there is nothing to score detection against.
  if (!d.scored) {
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
    const KickScore& k = d.score[s];
    fprintf(out, "<tr><td class=\"t\">%s</td><td>%d</td><td>%d</td><td>%d</td>", kNames[s], k.detected, k.counted,
            k.matched);
    share_cell(out, KickPrecision(k));
    share_cell(out, KickRecall(k));
    fputs("</tr>\n", out);
  }
  fputs("</table>\n", out);
}

void write_parameters(FILE* out, const ReportParameters& parameters) {
  fputs("<h2>Parameters</h2>\n<table>\n<tr><th>parameter</th><th>value</th><th>from</th></tr>\n", out);
  for (int i = 0; i < parameters.count; i++) {
    const ReportParameter& p = parameters.parameter[i];
    fprintf(out, "<tr><td class=\"t\">%s</td><td>", p.name);
    if (p.integer) {
      // Integer parameters go through long long so they print with no decimals; the rest use %g.
      fprintf(out, "%lld", (long long)p.value);
    } else {
      fprintf(out, "%g", p.value);
    }
    fprintf(out, "</td><td class=\"t\">%s</td></tr>\n", p.source);
  }
  fputs("</table>\n", out);
}

void write_source(FILE* out, const MatchReport& r) {
  const ReportSource& source = r.source;
  fputs("<h2>Source</h2>\n<table>\n<tr><td class=\"t\">game</td><td class=\"t\">", out);
  WriteHtmlText(out, source.format);
  // A live session has an empty path, so only the format shows.
  if (source.path[0] != '\0') {
    fputs(": ", out);
    WriteHtmlText(out, source.path);
  }
  fprintf(out, "</td></tr>\n<tr><td class=\"t\">cycles</td><td class=\"t\">%d to %d, %d frames, %d of play_on"
               "</td></tr>\n",
          r.game.first, r.game.last, r.game.frames, r.game.play_on);
  fprintf(out, "<tr><td class=\"t\">own side</td><td class=\"t\">%s</td></tr>\n", SideWord(r.game.own_side));
  fputs("<tr><td class=\"t\">final result message</td><td class=\"t\">", out);
  if (r.game.result_message) {
    fputs("<code>", out);
    WriteHtmlText(out, r.game.result_text);
    fputs("</code>", out);
  } else {
    fputs("none", out);
  }
  fputs("</td></tr>\n", out);
  // The kick marks are checked first, because kicks_from_log is set along with them; then the
  // bits, then the log's counters.
  fprintf(out, "<tr><td class=\"t\">kicks from</td><td class=\"t\">%s</td></tr>\n",
          r.game.kicks_from_marks ? "the sights' kick marks"
          : r.game.kicks_from_bits  ? "the players' kick bits in the log"
          : r.game.kicks_from_log ? "the log's counters"
                                  : "the coach's detection");
  fputs("<tr><td class=\"t\">message for the players</td><td class=\"t\"><code>", out);
  WriteHtmlText(out, r.message_for_players);
  fputs("</code></td></tr>\n</table>\n", out);
}

}  // namespace

void WriteSwatch(FILE* out, const char* colour) {
  fprintf(out, "<span class=\"sw\" style=\"background:%s\"></span>", colour);
}

double FitForPicture(double v) {
  // NaN and infinities become 0. Finite values are clamped to ±999, so a printed coordinate stays
  // short.
  if (!std::isfinite(v)) return 0;
  return v < -999 ? -999 : v > 999 ? 999 : v;
}

void OpenFieldPicture(FILE* out, const char* id, double scale, double margin, const char* label) {
  // The SVG size in pixels is the field plus its margin times scale, while the viewBox is in
  // metres, so drawing code uses metres throughout. A margin of 3 at scale 10 widens the picture
  // by 60 pixels.
  double w = 2 * (kHalfLength + margin), h = 2 * (kHalfWidth + margin);
  fprintf(out,
          "<svg id=\"%s\" width=\"%.0f\" height=\"%.0f\" viewBox=\"%.2f %.2f %.2f %.2f\" "
          "role=\"img\" aria-label=\"%s\">\n",
          id, w * scale, h * scale, -kHalfLength - margin, -kHalfWidth - margin, w, h, label);
}

void WriteFieldMarkings(FILE* out, const char* colour, double width, double goal_width) {
  const double L = kHalfLength, W = kHalfWidth, arc = FIELD_CORNER_ARC_RADIUS;
  // A goal width outside (0, 60), such as 0 when unknown, falls back to FIELD_GOAL_WIDTH.
  double g = goal_width > 0 && goal_width < 60 ? goal_width : FIELD_GOAL_WIDTH;
  fprintf(out, "<g fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\">\n", colour, width);
  field_rect(out, -L, -W, 2 * L, 2 * W);
  fprintf(out, "<line x1=\"0\" y1=\"%g\" x2=\"0\" y2=\"%g\"/>\n", -W, W);
  fprintf(out, "<circle cx=\"0\" cy=\"0\" r=\"%g\"/>\n", FIELD_CENTRE_CIRCLE_RADIUS);
  // s is -1 for the left end and +1 for the right. Both areas reach into the field from the goal
  // line, and the goal lies outside it.
  for (int s = -1; s <= 1; s += 2) {
    // Penalty area, goal area and goal of the side at x = s * L.
    double line = s * L;
    const double pl = FIELD_PENALTY_AREA_LENGTH, pw = FIELD_PENALTY_AREA_HALF_WIDTH;
    const double gl = FIELD_GOAL_AREA_LENGTH, gw = FIELD_GOAL_AREA_HALF_WIDTH;
    // At the left end the rectangle starts on the line; at the right end it starts pl before it,
    // so both reach into the field.
    fprintf(out, "<rect x=\"%.2f\" y=\"%g\" width=\"%g\" height=\"%g\"/>\n", s < 0 ? line : line - pl, -pw, pl, 2 * pw);
    fprintf(out, "<rect x=\"%.2f\" y=\"%g\" width=\"%g\" height=\"%g\"/>\n", s < 0 ? line : line - gl, -gw, gl, 2 * gw);
    fprintf(out, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%g\" height=\"%.2f\"/>\n",
            s < 0 ? line - FIELD_GOAL_DEPTH : line, -g / 2, FIELD_GOAL_DEPTH, g);
    // Each end gets two corner arcs. Each arc runs from arc metres along the touch line to arc
    // metres along the goal line, and the sweep flag makes it bend into the field.
    fprintf(out, "<path d=\"M%.2f,%g A%g,%g 0 0 %d %.2f,%g M%.2f,%g A%g,%g 0 0 %d %.2f,%g\"/>\n", line + -s * arc, -W,
            arc, arc, s < 0 ? 1 : 0, line, -W + arc, line + -s * arc, W, arc, arc, s < 0 ? 0 : 1, line, W - arc);
  }
  fputs("</g>\n", out);
  // The centre spot and the two penalty spots are filled discs in the line colour.
  fprintf(out, "<g fill=\"%s\"><circle cx=\"0\" cy=\"0\" r=\"0.3\"/><circle cx=\"%g\" cy=\"0\" r=\"0.3\"/>"
               "<circle cx=\"%g\" cy=\"0\" r=\"0.3\"/></g>\n",
          colour, -FIELD_PENALTY_SPOT_X, FIELD_PENALTY_SPOT_X);
}

void WriteHtmlReport(FILE* out, const MatchReport& r) {
  // Each team's paint comes from its own colour, placed at its side's index, with grey at index 2.
  Page page = {out, r, {&PaintOf(r.team[0].colour), &PaintOf(r.team[1].colour), &PaintOf(TC_Grey)}};
  const ReportTeam* t = r.team;

  // The policy lets the page fetch nothing and run no script. It allows only inline styles and
  // data: images, which the logos are.
  fputs("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
        "img-src data:\">\n<title>",
        out);
  WriteHtmlText(out, t[0].shown);
  fprintf(out, " %d : %d ", t[0].score, t[1].score);
  WriteHtmlText(out, t[1].shown);
  fprintf(out, " - Vantorella match report</title>\n<style>\n%s</style>\n</head><body>\n", kStyle);
  // The shot picture comes before main, at the page's top left, as its pixel formula assumes.
  write_shot_picture(page);

  fputs("<main>\n<h1>", out);
  WriteSwatch(out, page.colour(0));
  WriteHtmlText(out, t[0].shown);
  fprintf(out, " %d : %d ", t[0].score, t[1].score);
  WriteHtmlText(out, t[1].shown);
  WriteSwatch(out, page.colour(1));
  fputs("</h1>\n", out);
  const char* const names[2] = {t[0].shown, t[1].shown};
  WriteTeamLogos(out, r.logos, names);
  fputs("<p class=\"note\">", out);
  WriteHtmlText(out, r.source.format);
  if (r.source.path[0] != '\0') {
    fputs(": ", out);
    WriteHtmlText(out, r.source.path);
  }
  fprintf(out, "; cycles %d to %d, %d in play.</p>\n", r.game.first, r.game.last, r.game.play_on);
  char ending[400];
  LogEndingText(r.source, ending, sizeof ending);
  if (ending[0] != '\0') {
    // "log" when there is a path and "game" for a live session, as LogEndingText's wording
    // expects.
    fprintf(out, "<p class=\"note\"><b>The %s is ", r.source.path[0] ? "log" : "game");
    WriteHtmlText(out, ending);
    fputs("</b>: the figures are of what was read.</p>\n", out);
  }

  write_teams(page);
  write_shot_table(page);
  fputs("<h2>Time line</h2>\n<p>Play modes:", out);
  WriteSwatch(out, kPlayOnLight);
  fputs(PlayModeName(PM_Play_On), out);
  for (int s = 0; s < 2; s++) {
    WriteSwatch(out, page.light(s));
    fputs("stoppage for ", out);
    WriteHtmlText(out, page.name(s));
  }
  WriteSwatch(out, page.light(2));
  fputs("other stoppage; lines: goals with the score after them; below: cards and substitutions, then each team's "
        "shape (its lines, a bar at each change; see <a href=\"#formations\">Formations</a>).",
        out);
  // The time line shows only the recorded changes of mode.
  if (r.modes.changes > MAX_MODE_CHANGES) fprintf(out, " The first %d changes of mode are recorded.", MAX_MODE_CHANGES);
  fputs("</p>\n", out);
  write_time_line(page);
  write_events(page);
  write_players(page);
  // The formations section is written by its own function, between players and set pieces.
  WriteFormationSection(out, r);
  write_set_pieces(page);
  write_regions(page);
  write_goalkeeper(page);
  write_detection(out, r.detection);
  write_parameters(out, r.parameters);
  write_source(out, r);
  fputs("</main>\n</body></html>\n", out);
}
