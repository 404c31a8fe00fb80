// Axis-aligned rectangles on the field plane.
#include <cstdio>

#include "geometry/geometry.h"

// An empty rectangle at the origin, made without the extent checks.
Rectangle::Rectangle() : left(0), right(0), top(0), bottom(0) {}

// A rectangle of no or negative extent is reported but kept as given.
Rectangle::Rectangle(float l, float r, float t, float b) : left(l), right(r), top(t), bottom(b) {
  if (l >= r) my_error("width must be positive");
  if (t >= b) my_error("height must be positive");
}

// Takes the centre and the full size, halving in double before rounding back to float. Centre
// (0,0) and size (105,68) give left -52.5, right 52.5, top -34 and bottom 34.
Rectangle::Rectangle(Vector center, Vector size)
    : left((float)((double)center.x - (double)size.x * 0.5)),
      right((float)((double)size.x * 0.5 + (double)center.x)),
      top((float)((double)center.y - (double)size.y * 0.5)),
      bottom((float)((double)size.y * 0.5 + (double)center.y)) {}

Bool Rectangle::IsWithin(const Vector& v) const {
  // The border counts as inside.
  return left <= v.x && v.x <= right && top <= v.y && v.y <= bottom;
}

Vector Rectangle::AdjustToWithin(const Vector& v) const {
  Vector r = v;
  // Each axis is clamped on its own, so a point beyond a corner moves onto that corner.
  if (right - r.x < 0) r.x = right;
  if (r.x - left < 0) r.x = left;
  if (r.y - top < 0) r.y = top;
  if (bottom - r.y < 0) r.y = bottom;
  return r;
}

// Corners run top-left, top-right, bottom-right, bottom-left.
Vector Rectangle::GetPoint(int n) const {
  // n is taken modulo 4, so GetPoint(k + 1) wraps from corner 3 back to corner 0.
  switch (n % 4) {
    case 0: return Vector(left, top);
    case 1: return Vector(right, top);
    case 2: return Vector(right, bottom);
    case 3: return Vector(left, bottom);
    default:
      my_error("Rectangle::GetPoint: how did I get here");
      return Vector();
  }
}

static float clamp_between(float v, float lo, float hi) {
  float m = v > lo ? v : lo;
  return m < hi ? m : hi;
}

Vector Rectangle::nearestHEdge(const Vector& v) const {
  // A tie goes to bottom. x is clamped into the edge's span, so the result is the nearest point of
  // that edge.
  float y = v.y - top < bottom - v.y ? top : bottom;
  return Vector(clamp_between(v.x, left, right), y);
}

Vector Rectangle::nearestVEdge(const Vector& v) const {
  // A tie goes to right, and y is clamped into the edge's span.
  float x = v.x - left < right - v.x ? left : right;
  return Vector(x, clamp_between(v.y, top, bottom));
}

static float smaller(float a, float b) { return a < b ? a : b; }

Vector Rectangle::nearestEdge(const Vector& v) const {
  float dx = smaller(v.x - left, right - v.x);
  float dy = smaller(v.y - top, bottom - v.y);
  // dx and dy are the distances to the nearer vertical and horizontal borders, and a tie takes the
  // horizontal edge. In (0,0)-(10,4), the point (3,1) has dx 3 and dy 1, so it goes to (3,0) on
  // the top edge.
  return dy > dx ? nearestVEdge(v) : nearestHEdge(v);
}

// Positive inside, 0 on the border, negative outside.
float Rectangle::DistanceToEdge(const Vector& v) const {
  if (IsWithin(v)) {
    // Inside, the result is the least of the four border distances.
    return smaller(smaller(v.y - top, right - v.x), smaller(bottom - v.y, v.x - left));
  }
  // Outside, the result is the negated distance to the clamped point, which is the nearest point
  // of the rectangle.
  return -v.dist(AdjustToWithin(v));
}

Vector Rectangle::random() const {
  float x = range_random(left, right);
  float y = range_random(top, bottom);
  return Vector(x, y);
}

// Edge k joins corner k and corner k + 1.
Line Rectangle::GetEdge(int k) const {
  // Every edge is horizontal or vertical, so its line gets a = 0 and b = 1, or a = 1 and b = 0.
  Line edge;
  switch (k % 4) {
    case 0: edge.LineFromTwoPoints(Vector(left, top), Vector(right, top)); break;
    case 1: edge.LineFromTwoPoints(Vector(right, top), Vector(right, bottom)); break;
    case 2: edge.LineFromTwoPoints(Vector(left, bottom), Vector(right, bottom)); break;
    case 3: edge.LineFromTwoPoints(Vector(left, top), Vector(left, bottom)); break;
    default: my_error("Rectangle::GetEdge: how did I get here");
  }
  return edge;
}

Line Rectangle::nearestHEdgeLine(const Vector& v) const {
  // A tie goes to bottom, as in nearestHEdge.
  float y = bottom - v.y > v.y - top ? top : bottom;
  Line edge;
  edge.LineFromTwoPoints(Vector(left, y), Vector(right, y));
  return edge;
}

Line Rectangle::nearestVEdgeLine(const Vector& v) const {
  // A tie goes to right, as in nearestVEdge.
  float x = right - v.x > v.x - left ? left : right;
  Line edge;
  edge.LineFromTwoPoints(Vector(x, top), Vector(x, bottom));
  return edge;
}

Line Rectangle::nearestEdgeLine(const Vector& v) const {
  float dx = smaller(v.x - left, right - v.x);
  float dy = smaller(v.y - top, bottom - v.y);
  // This uses the same choice as nearestEdge, returning the whole border line instead of a point.
  return dy > dx ? nearestVEdgeLine(v) : nearestHEdgeLine(v);
}

Rectangle Rectangle::expand(float d) const {
  // Moves every border outward by d. A negative d shrinks the rectangle, and the constructor
  // reports it once a side closes.
  return Rectangle(left - d, right + d, top - d, bottom + d);
}

void Rectangle::Print() const {
  printf("RECTANGLE:  x = %.1f to %.1f   y = %.1f to %.1f\n", left, right, top, bottom);
}
