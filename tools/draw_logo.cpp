// draw_logo: draws the project's logo, a badge of 256 x 64 pixels (a ring
// about a chevron and a ball, the wordmark VANTORELLA over a rule), and
// writes it as an XPM file (what -team_graphic sends) and as a PNG picture
// of it: build/draw_logo docs/vantorella-logo.xpm docs/vantorella-logo.png
// Every shape is a set of round-ended strokes; each pixel is sampled 8 x 8
// times and its colour snapped to a few blends of three colours, so that
// the edges are smooth with few colours (nine today).
#include <cmath>
#include <cstdio>
#include <vector>

#include "utils/png.h"
#include "utils/xpm.h"

namespace {

const int kWidth = 256, kHeight = 64;

struct Point {
  double x, y;
};
struct Stroke {
  Point a, b;
  double width;
  int ink;  // 1 white, 2 gold
};

struct Rgb {
  double r, g, b;
};
const Rgb kNavy = {0x12, 0x2b, 0x52}, kWhite = {0xff, 0xff, 0xff}, kGold = {0xf0, 0xb4, 0x3c};

std::vector<Stroke> strokes;

void Line(Point a, Point b, double width, int ink) { strokes.push_back({a, b, width, ink}); }

// A polyline through the points.
void Path(const std::vector<Point>& points, double width, int ink) {
  for (size_t i = 1; i < points.size(); i++) Line(points[i - 1], points[i], width, ink);
}

// An arc of an ellipse about c, from angle a0 to a1 (radians, y down).
void Arc(Point c, double rx, double ry, double a0, double a1, double width, int ink) {
  std::vector<Point> points;
  const int steps = 64;
  for (int i = 0; i <= steps; i++) {
    double a = a0 + (a1 - a0) * i / steps;
    points.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
  Path(points, width, ink);
}

double SegmentDistance(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// One letter of the wordmark at x (its left), top y, cap height h, stroke
// t, width w; returns its advance.
double Letter(char c, double x, double y, double h, double t, double w) {
  const double s = t / 2;  // the stroke's half: where its centre line runs
  const double l = x + s, r = x + w - s, top = y + s, bottom = y + h - s, mid = x + w / 2;
  switch (c) {
    case 'V':
      Path({{l, top}, {mid, bottom}, {r, top}}, t, 1);
      break;
    case 'A':
      Path({{l, bottom}, {mid, top}, {r, bottom}}, t, 1);
      Line({l + (mid - l) * 0.38, y + h * 0.66}, {r - (r - mid) * 0.38, y + h * 0.66}, t * 0.9, 1);
      break;
    case 'N':
      Path({{l, bottom}, {l, top}, {r, bottom}, {r, top}}, t, 1);
      break;
    case 'T':
      Line({l, top}, {r, top}, t, 1);
      Line({mid, top}, {mid, bottom}, t, 1);
      break;
    case 'O':
      Arc({mid, y + h / 2}, w / 2 - s, h / 2 - s, 0, 2 * M_PI, t, 1);
      break;
    case 'R': {
      double bowl = y + h * 0.56, radius = (bowl - top) / 2, bx = r - radius;
      Line({l, top}, {l, bottom}, t, 1);
      Line({l, top}, {bx, top}, t, 1);
      Arc({bx, top + radius}, radius, radius, -M_PI / 2, M_PI / 2, t, 1);
      Line({bx, bowl}, {l, bowl}, t, 1);
      Line({bx - radius * 0.3, bowl}, {r, bottom}, t, 1);
      break;
    }
    case 'E':
      Path({{r, top}, {l, top}, {l, bottom}, {r, bottom}}, t, 1);
      Line({l, y + h / 2}, {r - t * 0.6, y + h / 2}, t, 1);
      break;
    case 'L':
      Path({{l, top}, {l, bottom}, {r, bottom}}, t, 1);
      break;
    default:
      break;
  }
  return w;
}

void Draw() {
  // The emblem: a gold ring about a white chevron under a gold ball.
  const Point centre = {33, 32};
  Arc(centre, 24.5, 24.5, 0, 2 * M_PI, 3.6, 2);
  Path({{centre.x - 11, centre.y - 6}, {centre.x, centre.y + 12}, {centre.x + 11, centre.y - 6}}, 5.2, 1);
  Line({centre.x, centre.y - 12}, {centre.x, centre.y - 12}, 7.0, 2);
  // The wordmark, spread over the space right of the emblem, on a rule.
  const char kWord[] = "VANTORELLA";
  const double widths[] = {17, 17, 16, 16, 19, 15.5, 13.5, 13, 13, 17};
  const double left = 70, right = 248, h = 22, t = 4.0, top = 15;
  double sum = 0;
  for (double w : widths) sum += w;
  double gap = (right - left - sum) / 9;
  double x = left;
  for (int i = 0; i < 10; i++) x += Letter(kWord[i], x, top, h, t, widths[i]) + gap;
  Line({left + 1, 47}, {right - 1, 47}, 2.2, 2);
}

// The ink of a point: 0 the badge's ground, 1 white, 2 gold; -1 outside
// the badge (a rectangle with rounded corners).
int InkAt(Point p) {
  const double radius = 12;
  double cx = p.x < radius ? radius : p.x > kWidth - radius ? kWidth - radius : p.x;
  double cy = p.y < radius ? radius : p.y > kHeight - radius ? kHeight - radius : p.y;
  if ((p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) > radius * radius) return -1;
  int ink = 0;
  for (const Stroke& s : strokes)
    if (SegmentDistance(p, s.a, s.b) <= s.width / 2) ink = ink == 0 || s.ink == 2 ? s.ink : ink;
  return ink;
}

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

XpmPixel Pixel(Rgb c) {
  auto byte = [](double v) { return (XpmPixel)std::lround(v < 0 ? 0 : v > 255 ? 255 : v); };
  return 0xff000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: draw_logo XPM_FILE PNG_FILE\n");
    return 2;
  }
  Draw();
  // The colours a pixel may take: the ground, white and gold, and blends
  // of the ground with each and of the two.
  std::vector<Rgb> palette = {kNavy, kWhite, kGold};
  for (double t : {0.25, 0.5, 0.75}) palette.push_back(Mix(kNavy, kWhite, t));
  for (double t : {0.33, 0.67}) palette.push_back(Mix(kNavy, kGold, t));
  palette.push_back(Mix(kWhite, kGold, 0.5));
  std::vector<XpmPixel> pixels((size_t)kWidth * kHeight);
  const int n = 8;
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) {
      Rgb sum = {0, 0, 0};
      int inside = 0;
      for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
          int ink = InkAt({x + (i + 0.5) / n, y + (j + 0.5) / n});
          if (ink < 0) continue;
          Rgb c = ink == 0 ? kNavy : ink == 1 ? kWhite : kGold;
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
          inside++;
        }
      XpmPixel& out = pixels[(size_t)y * kWidth + x];
      // A pixel of the corners' edge is in the badge or out of it.
      if (inside * 2 < n * n) {
        out = XPM_NONE;
        continue;
      }
      Rgb mean = {sum.r / inside, sum.g / inside, sum.b / inside};
      const Rgb* best = &palette[0];
      double best_d = 1e18;
      for (const Rgb& c : palette) {
        double d = (c.r - mean.r) * (c.r - mean.r) + (c.g - mean.g) * (c.g - mean.g) + (c.b - mean.b) * (c.b - mean.b);
        if (d < best_d) {
          best_d = d;
          best = &c;
        }
      }
      out = Pixel(*best);
    }
  FILE* xpm = fopen(argv[1], "w");
  if (xpm == nullptr || !WriteXpm(xpm, pixels.data(), kWidth, kHeight, "vantorella_logo") || fclose(xpm) != 0) {
    fprintf(stderr, "draw_logo: cannot write %s\n", argv[1]);
    return 1;
  }
  std::vector<unsigned char> png;
  FILE* file = fopen(argv[2], "wb");
  if (file == nullptr || !EncodePng(pixels.data(), kWidth, kHeight, &png) ||
      fwrite(png.data(), 1, png.size(), file) != png.size() || fclose(file) != 0) {
    fprintf(stderr, "draw_logo: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
