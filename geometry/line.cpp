// Lines a*x + b*y + c = 0 and their crossings with lines, circles and
// rectangle borders.
#include <cmath>
#include <cstdio>

#include "geometry/geometry.h"

// The closeness below which coordinates count as equal and a point counts as on a line.
static const double kTolerance = 0.001;

void Line::LineFromTwoPoints(Vector p1, Vector p2) {
  // Nearly equal x values make a vertical line, written with a = 1 and b = 0. Otherwise b is fixed
  // at 1 and a is the negated slope. For example, (0,0) and (2,4) give a = -2, b = 1, c = 0, which
  // is y = 2x.
  if (std::fabs(p2.x - p1.x) < kTolerance) {
    if (std::fabs(p2.y - p1.y) < kTolerance) my_error("LineFromTwoPoints: points can not be the same!");
    a = 1;
    b = 0;
  } else {
    a = -(p2.y - p1.y) / (p2.x - p1.x);
    b = 1;
  }
  c = -(a * p2.x + b * p2.y);
}

void Line::LineFromRay(Vector origin, Vector dir) {
  if (std::fabs(dir.x) < kTolerance && std::fabs(dir.y) < kTolerance) {
    my_error("LineFromRay: dir can not be zero");
  }
  // The ray becomes the line through origin and origin + dir, and its direction along that line is
  // lost.
  LineFromTwoPoints(origin, origin + dir);
}

Bool Line::PointOnLine(float x, float y) const {
  // The raw residual is compared, not the distance. With b = 1 the two differ by a factor of
  // sqrt(a*a + 1).
  return std::fabs(a * x + b * y + c) < kTolerance;
}

float Line::dist(Vector p) const {
  // The residual divided by the normal's length. The line y = 0 (a 0, b 1, c 0) is 3 from the
  // point (5, 3).
  return (float)(std::fabs(a * p.x + b * p.y + c) / std::sqrt((double)(a * a + b * b)));
}

float Line::dist2(Vector p) const {
  // The squared distance, without the root. The on-line checks below test it against 1, which is a
  // distance of 1 metre.
  float n = a * p.x + b * p.y + c;
  return n * n / (a * a + b * b);
}

float Line::angle() const {
  // The slope angle from y = -(a/b)x - c/b, in degrees within -90..90. A vertical line makes -a/b
  // infinite, and atan gives ±90.
  return std::atan(-a / b) * 180.0f / (float)M_PI;
}

float Line::get_y(float x) const {
  if (b == 0) {
    my_error("can't get y");
    return 0;
  }
  return (-a * x - c) / b;
}

float Line::get_x(float y) const {
  if (a == 0) {
    my_error("can't get x");
    return 0;
  }
  return (-b * y - c) / a;
}

Vector Line::intersection(Line other) const {
  if (SameSlope(other)) {
    my_error("Lines have same slope");
    return Vector();
  }
  float x;
  // This line is vertical, so x is fixed at -c/a and the other line supplies y. SameSlope has
  // already ruled out both lines being vertical.
  if (b == 0) {
    x = -c / a;
    return Vector(x, other.get_y(x));
  }
  if (other.b == 0) {
    x = -other.c / other.a;
  } else {
    // Cramer's rule solved for x. For y = x (a -1, b 1, c 0) and y = -x + 2 (a 1, b 1, c -2), x =
    // (0*1 - (-2)*1) / (1*1 - 1*(-1)) = 1, and get_y then gives y = 1.
    x = (c * other.b - other.c * b) / (b * other.a - other.b * a);
  }
  return Vector(x, get_y(x));
}

Bool Line::SameSlope(Line other) const {
  // Two vertical lines share a slope. Otherwise the slopes -a/b are compared exactly, and one
  // vertical line against a slanted one compares infinity with a finite value.
  if (b == 0 && other.b == 0) return TRUE;
  return a / b == other.a / other.b;
}

// TRUE when p lies at smaller x than a vertical line, else at greater y.
Bool Line::HalfPlaneTest(Vector p) const {
  if (b == 0) return -c / a > p.x;
  return p.y > get_y(p.x);
}

// The foot of the perpendicular from p onto the line.
static Vector foot(const Line& line, Vector p) {
  // The perpendicular swaps the normal to (b, -a), and its c makes b*p.x - a*p.y + c zero, so it
  // passes through p.
  Line perpendicular(line.b, -line.a, line.a * p.y - line.b * p.x);
  return line.intersection(perpendicular);
}

static float square_dist(Vector p, Vector q) {
  Vector d = p - q;
  return d.x * d.x + d.y * d.y;
}

// Whether the foot of p lies on the segment end1-end2, ends included.
static Bool foot_between(const Line& line, Vector p, Vector end1, Vector end2) {
  Vector q = foot(line, p);
  float span = square_dist(end1, end2);
  // The foot lies within the segment when it is no farther from either end than the ends are from
  // each other, and squares avoid roots. With ends (0,0) and (4,0), a foot at (5,0) is 25 from the
  // first end against a span of 16, so it lies outside.
  return square_dist(q, end1) <= span && square_dist(q, end2) <= span;
}

Bool Line::InBetween(Vector p, Vector end1, Vector end2) const {
  // Both ends must lie within 1 metre of this line, as measured by dist2.
  if (dist2(end1) >= 1 || dist2(end2) >= 1) {
    my_error("Line::InBetween: passed in points that weren't on line");
  }
  return foot_between(*this, p, end1, end2);
}

Bool InBetween(Vector p, Vector end1, Vector end2) {
  Line line;
  // The line is built through the ends here, so the ends always lie on it.
  line.LineFromTwoPoints(end1, end2);
  return foot_between(line, p, end1, end2);
}

Bool Line::IsPtCloserToPtOnLine(Vector p1, Vector p2, Vector target) const {
  if (dist2(target) >= 1) my_error("IsPtCloserToPtOnLine: targ_pt not on line");
  // p1 and p2 are compared by their feet on the line, not by the points themselves.
  return foot(*this, p1).dist(target) < foot(*this, p2).dist(target);
}

// Works with b taken as 1.
Vector Line::ProjectPointUsingCircle(Vector p) const {
  my_error("You shouldn't call ProjectPointUsingCircle");
  float r = dist(p);
  float qa = a * a + 1;
  float qb = 2 * (a * (c + p.y) - p.x);
  float qe = p.x * p.x + (c + p.y) * (c + p.y) - r * r;
  float discriminant = qb * qb - 4 * qa * qe;
  if (std::fabs(discriminant) > kTolerance) {
    fprintf(stderr, "GetClosestPointToBallPath: discrimannt is bad! %f\n", discriminant);
  }
  float x = -qb / (2 * qa);
  float h = std::sqrt(r * r - (x - p.x) * (x - p.x));
  float y = p.y + h;
  if (std::fabs(b * y + a * x + c) < kTolerance) return Vector(x, y);
  y = p.y - h;
  if (std::fabs(b * y + a * x + c) < kTolerance) return Vector(x, y);
  fprintf(stderr, "GetClosestPointToBallPath: neither solution works!\n");
  return Vector(x, 0);
}

// The ray is origin + t * dir for t > 0; s1 is the nearer crossing.
int RayCircleIntersect(Vector origin, Vector dir, float radius, Vector center, Vector* s1,
                       Vector* s2) {
  // Solves |d + t*dir|^2 = radius^2 for t, with d the origin relative to the centre, which gives
  // qa*t^2 + qb*t + qe = 0.
  Vector d = origin - center;
  float qa = dir.x * dir.x + dir.y * dir.y;
  float qb = 2 * (dir.x * d.x + dir.y * d.y);
  float qe = d.x * d.x + d.y * d.y - radius * radius;
  float discriminant = qb * qb - 4 * qa * qe;
  if (discriminant < 0) return 0;
  double root = std::sqrt((double)discriminant);
  float t1 = (float)((root - qb) / (2.0 * qa));
  float t2 = (float)((-qb - root) / (2.0 * qa));
  // The roots are ordered so that t1 is the nearer point along the ray.
  if (t1 > t2) {
    float t = t1;
    t1 = t2;
    t2 = t;
  }
  // When both roots are ahead, the ray enters and leaves the circle. When only t2 is ahead, the
  // origin is inside and its exit goes to s1. For example, origin (0,0), dir (1,0), radius 1 and
  // centre (3,0) give t values of 2 and 4, which are the points (2,0) and (4,0).
  if (t1 > 0 && t2 > 0) {
    *s1 = origin + dir * t1;
    *s2 = origin + dir * t2;
    return 2;
  }
  if (t2 > 0) {
    *s1 = origin + dir * t2;
    return 1;
  }
  // Both crossings are at or behind the origin.
  return 0;
}

int QuadraticFormula(float a, float b, float c, float* r1, float* r2) {
  float discriminant = b * b - 4 * a * c;
  // A discriminant within kTolerance of zero counts as one double root, written to r1 only. The
  // coefficient a must be nonzero.
  if (std::fabs(discriminant) < kTolerance) {
    *r1 = -b / (2 * a);
    return 1;
  }
  if (discriminant < 0) return 0;
  float root = std::sqrt(discriminant);
  *r1 = (root - b) / (2 * a);
  *r2 = (-b - root) / (2 * a);
  return 2;
}

int LineCircleIntersect(Line line, float radius, Vector center, Vector* s1, Vector* s2) {
  *s1 = Vector();
  *s2 = Vector();
  // When a is not near zero, x = -(b*y + c)/a. Putting that into the circle gives a quadratic in
  // y, and x follows from each y.
  if (std::fabs(line.a) > kTolerance) {
    float k = line.c / line.a + center.x;
    float m = line.b / line.a;
    int n = QuadraticFormula(m * m + 1, 2 * (m * k - center.y),
                             center.y * center.y + k * k - radius * radius, &s1->y, &s2->y);
    s1->x = -(line.b * s1->y + line.c) / line.a;
    s2->x = -(line.b * s2->y + line.c) / line.a;
    return n;
  }
  // Otherwise the line is horizontal at y = -c/b, and the quadratic is in x. shift is the centre's
  // distance from that line, up to sign.
  float y = -line.c / line.b;
  float shift = line.c / line.b + center.y;
  int n = QuadraticFormula(1, -2 * center.x, center.x * center.x + shift * shift - radius * radius,
                           &s1->x, &s2->x);
  s1->y = y;
  s2->y = y;
  return n;
}

// Moves p along line onto the border of rect, trying the edges in the
// order top, right, bottom, left; a point inside comes back unchanged.
Vector AdjustPtToRectOnLine(Vector p, Rectangle rect, Line line) {
  // The centre decides which side of each edge is inside. An edge that p lies across is crossed by
  // line at q, and q counts only if it falls within that edge's segment.
  Vector center(rect.left + (rect.right - rect.left) * 0.5f,
                rect.top + (rect.bottom - rect.top) * 0.5f);
  for (int k = 0; k < 4; k++) {
    Line edge = rect.GetEdge(k);
    if (edge.HalfPlaneTest(p) != edge.HalfPlaneTest(center)) {
      Vector q = edge.intersection(line);
      if (edge.InBetween(q, rect.GetPoint(k), rect.GetPoint(k + 1))) return q;
    }
  }
  return p;
}

Vector PointInBetween(Vector start, Vector end, float distance) {
  if (distance < 0) my_error("no neg dists");
  Vector d = end - start;
  return start + d * (distance / d.mod());
}

// The bisector on the shorter arc between the two directions.
float AngleBisect(float angle1, float angle2) {
  float bisector;
  // Directions more than 180 apart bisect across ±180. For example, 170 and -170 give (170 + 190)
  // / 2 = 180 before normalising, not the 0 of the plain mean.
  if (std::fabs(angle1 - angle2) > 180) {
    float larger = angle1 > angle2 ? angle1 : angle2;
    float smaller = angle1 > angle2 ? angle2 : angle1;
    bisector = (larger + (smaller + 360)) * 0.5f;
  } else {
    bisector = (angle1 + angle2) * 0.5f;
  }
  return GetNormalizeAngleDeg(bisector);
}
