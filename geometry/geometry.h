// Plane geometry of the field: vectors, rectangles and lines.
#ifndef GEOMETRY_GEOMETRY_H
#define GEOMETRY_GEOMETRY_H

#include <cmath>

#include "utils/utils.h"

// A point or displacement on the field plane in single precision. The operators work component by
// component, and == compares exactly, with no tolerance.
class Vector {
public:
  float x;
  float y;

  Vector() : x(0), y(0) {}
  Vector(float vx, float vy) : x(vx), y(vy) {}

  Vector operator+(const Vector& o) const { return Vector(x + o.x, y + o.y); }
  Vector operator-(const Vector& o) const { return Vector(x - o.x, y - o.y); }
  Vector operator-() const { return Vector(-x, -y); }
  Vector operator*(float f) const { return Vector(x * f, y * f); }
  Vector operator/(float f) const { return Vector(x / f, y / f); }
  Vector& operator+=(const Vector& o) { x += o.x; y += o.y; return *this; }
  Vector& operator-=(const Vector& o) { x -= o.x; y -= o.y; return *this; }
  Vector& operator*=(float f) { x *= f; y *= f; return *this; }
  bool operator==(const Vector& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vector& o) const { return !(*this == o); }

  // Euclidean length. dist is the length of the difference, so (0,0).dist((3,4)) is 5.
  float mod() const { return std::sqrt(x * x + y * y); }
  float dist(const Vector& o) const { return (*this - o).mod(); }
  // Direction in degrees, -180..180; 0 for the zero vector.
  float dir() const {
    if (x == 0 && y == 0) return 0;
    // atan2 takes y first, so (0,1) gives 90 and (-1,0) gives 180.
    return (float)std::atan2((double)y, (double)x) * 180.0f / (float)M_PI;
  }
};

class Line;

// An axis-aligned box held by its four borders. The four-number constructor expects left < right
// and top < bottom, so top is the smaller y.
class Rectangle {
public:
  float left;
  float right;
  float top;
  float bottom;

  Rectangle();
  Rectangle(float left, float right, float top, float bottom);
  Rectangle(Vector center, Vector size);

  Bool IsWithin(const Vector& v) const;
  Vector AdjustToWithin(const Vector& v) const;
  Vector GetPoint(int n) const;
  Vector nearestHEdge(const Vector& v) const;
  Vector nearestVEdge(const Vector& v) const;
  Vector nearestEdge(const Vector& v) const;
  float DistanceToEdge(const Vector& v) const;
  Vector random() const;
  Rectangle expand(float d) const;
  void Print() const;

  Line GetEdge(int k) const;
  Line nearestHEdgeLine(const Vector& v) const;
  Line nearestVEdgeLine(const Vector& v) const;
  Line nearestEdgeLine(const Vector& v) const;
};

// A line held as a*x + b*y + c = 0. LineFromTwoPoints scales it so that b is 1, or so that a is 1
// and b is 0 for a vertical line, and several methods divide by a or b on that basis.
class Line {
public:
  float a;
  float b;
  float c;

  Line() : a(0), b(0), c(0) {}
  Line(float la, float lb, float lc) : a(la), b(lb), c(lc) {}

  void LineFromTwoPoints(Vector p1, Vector p2);
  void LineFromRay(Vector origin, Vector dir);
  Bool PointOnLine(float x, float y) const;
  float dist(Vector p) const;
  float dist2(Vector p) const;
  float angle() const;
  float get_y(float x) const;
  float get_x(float y) const;
  Vector intersection(Line other) const;
  Bool SameSlope(Line other) const;
  Bool HalfPlaneTest(Vector p) const;
  Bool InBetween(Vector p, Vector end1, Vector end2) const;
  Bool IsPtCloserToPtOnLine(Vector p1, Vector p2, Vector target) const;
  Vector ProjectPointUsingCircle(Vector p) const;
};

// Each intersection function returns how many solutions it found: 0, 1 or 2. Only that many
// outputs hold meaningful points.
int RayCircleIntersect(Vector origin, Vector dir, float radius, Vector center, Vector* s1, Vector* s2);
int QuadraticFormula(float a, float b, float c, float* r1, float* r2);
int LineCircleIntersect(Line line, float radius, Vector center, Vector* s1, Vector* s2);
Vector AdjustPtToRectOnLine(Vector p, Rectangle rect, Line line);
// Whether the foot of p on the line through end1 and end2 falls between the two ends.
Bool InBetween(Vector p, Vector end1, Vector end2);
// The point at distance along the way from start toward end, which passes end when distance
// exceeds their separation. From (0,0) toward (3,4), a distance of 10 gives (6,8).
Vector PointInBetween(Vector start, Vector end, float distance);
float AngleBisect(float angle1, float angle2);

#endif
