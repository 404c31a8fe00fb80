// Vectors, rectangles, lines and their intersections.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "geometry/geometry.h"

namespace {

// Compares both coordinates to within 1e-4, and on failure prints the whole vector, so a wrong y
// still shows the x beside it.
void ExpectVector(const Vector& v, float x, float y) {
  EXPECT_NEAR(v.x, x, 1e-4) << "x of (" << v.x << ", " << v.y << ")";
  EXPECT_NEAR(v.y, y, 1e-4) << "y of (" << v.x << ", " << v.y << ")";
}

// Lines are compared by their coefficients of a*x + b*y + c = 0, not as sets of points, so (2, 2,
// -4) would not match (1, 1, -2); the expected values below are the exact scaling each method
// produces.
void ExpectLine(const Line& l, float a, float b, float c) {
  EXPECT_FLOAT_EQ(l.a, a);
  EXPECT_FLOAT_EQ(l.b, b);
  EXPECT_FLOAT_EQ(l.c, c);
}

// Line is filled in place by LineFromTwoPoints, so this wraps it to build a line inside an
// expression.
Line Through(Vector p1, Vector p2) {
  Line l;
  l.LineFromTwoPoints(p1, p2);
  return l;
}

// Arguments are left, right, top, bottom: a 105 by 68 field centred on the origin, with top the
// smaller y.
const Rectangle kField(-52.5f, 52.5f, -34, 34);

TEST(Vector, ArithmeticAndDirection) {
  // (1, 2) + (4, 4) - (0, 1) gives (5, 5).
  Vector v = Vector(1, 2) + Vector(2, 2) * 2 - Vector(0, 1);
  ExpectVector(v, 5, 5);
  EXPECT_FLOAT_EQ(Vector(3, 4).mod(), 5);
  EXPECT_FLOAT_EQ(Vector(1, 1).dist(Vector(4, 5)), 5);
  // dir is in degrees from the +x axis, negative below it; the zero vector gives 0, and (-1, -1)
  // gives -135, not 225.
  const struct {
    Vector v;
    float dir;
  } cases[] = {{Vector(0, 0), 0},    {Vector(2, 0), 0},    {Vector(0, 3), 90},  {Vector(-1, 0), 180},
               {Vector(0, -1), -90}, {Vector(1, 1), 45},   {Vector(-1, -1), -135}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(c.v.dir(), c.dir) << c.v.x << "," << c.v.y;
}

TEST(Rectangle, ConstructorsReportButKeepTheValues) {
  const struct {
    float l, r, t, b;
    const char* report;
  } cases[] = {
      {0, 0, -1, 1, "COACH ERROR: width must be positive\n"},
      {1, 0, 1, 0, "COACH ERROR: width must be positive\nCOACH ERROR: height must be positive\n"},
      {0, 1, 0, 1, ""},
      {NAN, 1, 0, 1, ""},
  };
  // Width is right minus left, so (0, 0) gives 0 and is reported. In the NaN case every comparison
  // is false, so nothing is reported.
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    Rectangle r(c.l, c.r, c.t, c.b);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    // left is not checked, because the NaN case would never compare equal to itself.
    EXPECT_EQ(r.right, c.r);
    EXPECT_EQ(r.top, c.t);
    EXPECT_EQ(r.bottom, c.b);
  }
  Rectangle zero;
  EXPECT_EQ(zero.left + zero.right + zero.top + zero.bottom, 0);
  // A centre of (1, 2) and a size of (4, 6) give left 1 - 2 = -1, right 3, top 2 - 3 = -1 and
  // bottom 5.
  Rectangle centred(Vector(1, 2), Vector(4, 6));
  EXPECT_EQ(centred.left, -1);
  EXPECT_EQ(centred.right, 3);
  EXPECT_EQ(centred.top, -1);
  EXPECT_EQ(centred.bottom, 5);
}

TEST(Rectangle, FieldQueries) {
  // Points on the border count as within. A NaN coordinate fails every comparison, so it is
  // outside.
  EXPECT_TRUE(kField.IsWithin(Vector(52.5f, 34)));
  EXPECT_FALSE(kField.IsWithin(Vector(52.6f, 0)));
  EXPECT_FALSE(kField.IsWithin(Vector(NAN, 0)));
  // Each coordinate is clamped on its own: (60, -40) becomes (52.5, -34).
  ExpectVector(kField.AdjustToWithin(Vector(60, -40)), 52.5f, -34);
  ExpectVector(kField.AdjustToWithin(Vector(1, 2)), 1, 2);
  const struct {
    Vector v;
    float d;
  } cases[] = {{Vector(0, 0), 34}, {Vector(55.5f, 0), -3}, {Vector(52.5f, 10), 0},
               {Vector(55.5f, 38), -5}};
  // Inside, the distance is positive, to the nearest edge: at the origin that is min(52.5, 34) =
  // 34. Outside, it is negative and measured to the nearest border point: (55.5, 38) lies 3 and 4
  // beyond a corner, giving -5.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(kField.DistanceToEdge(c.v), c.d) << c.v.x;
}

TEST(Rectangle, CornersByNumber) {
  const struct {
    int n;
    Vector corner;
  } cases[] = {{0, Vector(-52.5f, -34)}, {1, Vector(52.5f, -34)}, {2, Vector(52.5f, 34)},
               {3, Vector(-52.5f, 34)},  {5, Vector(52.5f, -34)}, {-4, Vector(-52.5f, -34)}};
  // Corners run from (left, top) through (right, top) and (right, bottom) to (left, bottom).
  // Numbers 5 and -4 fall on corners 1 and 0, as their remainders by 4 do.
  for (const auto& c : cases) EXPECT_EQ(kField.GetPoint(c.n), c.corner) << c.n;
  testing::internal::CaptureStderr();
  // -1 names no corner: it gives (0, 0) and a report.
  EXPECT_EQ(kField.GetPoint(-1), Vector(0, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "COACH ERROR: Rectangle::GetPoint: how did I get here\n");
}

TEST(Rectangle, NearestEdges) {
  Rectangle r(0, 10, 0, 4);
  // At (3, 2) both horizontal edges are 2 away; the tie goes to the bottom edge at y = 4.
  // nearestEdge also picks it, because the vertical edges are 3 away.
  ExpectVector(r.nearestHEdge(Vector(3, 2)), 3, 4);
  ExpectVector(r.nearestEdge(Vector(3, 2)), 3, 4);
  // Here the tie between x = 0 and x = 10 goes to the right edge.
  ExpectVector(r.nearestVEdge(Vector(5, 1)), 10, 1);
  ExpectVector(r.nearestEdge(Vector(5, 1)), 5, 0);
  // The other coordinate is clamped into the rectangle, so x = 20 becomes 10 and y = -3 becomes 0.
  ExpectVector(r.nearestHEdge(Vector(20, 2)), 10, 4);
  ExpectVector(r.nearestVEdge(Vector(1, -3)), 0, 0);
  // Edge lines come back as -0*x + 1*y + c for horizontal edges, so y = 4 has c = -4.
  ExpectLine(r.nearestHEdgeLine(Vector(3, 2)), -0.0f, 1, -4);
  ExpectLine(r.nearestHEdgeLine(Vector(3, 1)), -0.0f, 1, 0);
  ExpectLine(r.nearestVEdgeLine(Vector(5, 1)), 1, 0, -10);
  ExpectLine(r.nearestVEdgeLine(Vector(1, 1)), 1, 0, 0);
  ExpectLine(r.nearestEdgeLine(Vector(5, 1)), -0.0f, 1, 0);
  ExpectLine(r.nearestEdgeLine(Vector(1, 2)), 1, 0, 0);
}

TEST(Rectangle, Expand) {
  Rectangle r(0, 10, 0, 4);
  // expand moves every side outward by its argument.
  Rectangle e = r.expand(1);
  EXPECT_EQ(e.left, -1);
  EXPECT_EQ(e.right, 11);
  EXPECT_EQ(e.top, -1);
  EXPECT_EQ(e.bottom, 5);
  testing::internal::CaptureStderr();
  // Shrinking by 6 leaves a width of 10 - 12 = -2 and a height of 4 - 12 = -8, and both are
  // reported.
  r.expand(-6);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "COACH ERROR: width must be positive\nCOACH ERROR: height must be positive\n");
}

TEST(Rectangle, Print) {
  testing::internal::CaptureStdout();
  kField.Print();
  // Coordinates are printed with one decimal place.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "RECTANGLE:  x = -52.5 to 52.5   y = -34.0 to 34.0\n");
}

TEST(Rectangle, RandomDrawsXThenY) {
  int_random(1);  // seeds
  // Re-seeding with the same value before the manual draws and before random() makes both use the
  // same sequence, which shows that random() draws x first and y second.
  srandom(3);
  float x = range_random(-52.5f, 52.5f);
  float y = range_random(-34, 34);
  srandom(3);
  Vector v = kField.random();
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  // Over 500 draws, every point falls inside the field, borders included.
  for (int i = 0; i < 500; i++) EXPECT_TRUE(kField.IsWithin(kField.random()));
}

TEST(Line, FromTwoPoints) {
  ExpectLine(Through(Vector(0, 0), Vector(2, 2)), -1, 1, 0);
  // Points whose x values differ this little give a vertical line through the second point's x,
  // here 1.0005.
  ExpectLine(Through(Vector(1, 0), Vector(1.0005f, 5)), 1, 0, -1.0005f);
  testing::internal::CaptureStderr();
  // Equal points are reported, and the result is still the vertical line x = 1 through them.
  ExpectLine(Through(Vector(1, 1), Vector(1, 1)), 1, 0, -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "COACH ERROR: LineFromTwoPoints: points can not be the same!\n");
}

TEST(Line, FromRay) {
  Line l;
  // The second argument is a direction from the first point: (1, 1) plus (2, 2) reaches (3, 3),
  // which lies on y = x.
  l.LineFromRay(Vector(1, 1), Vector(2, 2));
  ExpectLine(l, -1, 1, 0);
  testing::internal::CaptureStderr();
  // A zero direction is reported and then reaches LineFromTwoPoints with two equal points, so both
  // reports appear in this order.
  l.LineFromRay(Vector(1, 1), Vector(0, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "COACH ERROR: LineFromRay: dir can not be zero\n"
            "COACH ERROR: LineFromTwoPoints: points can not be the same!\n");
}

TEST(Line, Measures) {
  Line l(1, 1, -2);
  // dist is |a*x + b*y + c| / sqrt(a*a + b*b): 2 / sqrt(2) at the origin. dist2 is its square.
  EXPECT_NEAR(l.dist(Vector(0, 0)), 1.41421, 1e-5);
  EXPECT_FLOAT_EQ(l.dist2(Vector(0, 0)), 2);
  EXPECT_TRUE(l.PointOnLine(1, 1));
  EXPECT_FALSE(l.PointOnLine(1, 1.01f));
  EXPECT_FLOAT_EQ(Line(-1, 1, 0).angle(), 45);
  // The angle of a vertical line comes out as -90, not 90.
  EXPECT_FLOAT_EQ(Line(1, 0, -2).angle(), -90);
  // On x + y - 2 = 0, x = 3 gives y = -1, and the same holds with the roles swapped.
  EXPECT_FLOAT_EQ(l.get_y(3), -1);
  EXPECT_FLOAT_EQ(l.get_x(3), -1);
}

TEST(Line, GetYAndXOnAxisParallelLines) {
  testing::internal::CaptureStderr();
  // There is no single y on a vertical line, nor a single x on a horizontal one: each is reported
  // and gives 0.
  EXPECT_EQ(Line(1, 0, -2).get_y(1), 0);
  EXPECT_EQ(Line(0, 1, -2).get_x(1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "COACH ERROR: can't get y\nCOACH ERROR: can't get x\n");
}

TEST(Line, Intersection) {
  const Line diagonal(-1, 1, 0);
  const Line vertical(1, 0, -2);
  ExpectVector(diagonal.intersection(vertical), 2, 2);
  ExpectVector(vertical.intersection(diagonal), 2, 2);
  // y = x meets x + y = 2 at (1, 1).
  ExpectVector(diagonal.intersection(Line(1, 1, -2)), 1, 1);
  EXPECT_TRUE(vertical.SameSlope(Line(2, 0, 1)));
  EXPECT_FALSE(vertical.SameSlope(diagonal));
  const Line pairs[][2] = {{diagonal, Line(-1, 1, 5)}, {vertical, Line(1, 0, 3)}};
  for (const auto& p : pairs) {
    testing::internal::CaptureStderr();
    // Parallel lines are reported and give (0, 0), whether they are sloped or vertical.
    EXPECT_EQ(p[0].intersection(p[1]), Vector(0, 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "COACH ERROR: Lines have same slope\n");
  }
}

TEST(Line, HalfPlaneTest) {
  const struct {
    Line line;
    Vector p;
    Bool side;
  } cases[] = {{Line(-1, 1, 0), Vector(0, 1), TRUE},
               {Line(-1, 1, 0), Vector(1, 0), FALSE},
               {Line(-1, 1, 0), Vector(1, 1), FALSE},
               {Line(1, 0, -2), Vector(1, 5), TRUE},
               {Line(1, 0, -2), Vector(3, 5), FALSE}};
  // TRUE is above a sloped line and left of a vertical one, as the cases show; a point on the
  // line, such as (1, 1), counts as FALSE.
  for (const auto& c : cases) EXPECT_EQ(c.line.HalfPlaneTest(c.p), c.side) << c.p.x << "," << c.p.y;
}

TEST(Line, InBetween) {
  const Line axis(0, 1, 0);
  // Points are projected onto the line and the ends are inclusive: (2, -3) projects onto the end
  // at x = 2.
  EXPECT_TRUE(axis.InBetween(Vector(1, 5), Vector(0, 0), Vector(2, 0)));
  EXPECT_TRUE(axis.InBetween(Vector(2, -3), Vector(0, 0), Vector(2, 0)));
  EXPECT_FALSE(axis.InBetween(Vector(3, 1), Vector(0, 0), Vector(2, 0)));
  EXPECT_TRUE(InBetween(Vector(1, 1), Vector(0, 0), Vector(2, 2)));
  EXPECT_FALSE(InBetween(Vector(-1, 0), Vector(0, 0), Vector(2, 2)));
  testing::internal::CaptureStderr();
  // Ends that are off the line are reported.
  axis.InBetween(Vector(1, 5), Vector(0, 1), Vector(2, 3));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "COACH ERROR: Line::InBetween: passed in points that weren't on line\n");
}

TEST(Line, IsPtCloserToPtOnLine) {
  const Line axis(0, 1, 0);
  // Only positions along the line count: (1, 5) projects 1 from the target and (4, -1) projects 4,
  // so the first is closer, although its straight distance is about 5.1 against 4.1.
  EXPECT_TRUE(axis.IsPtCloserToPtOnLine(Vector(1, 5), Vector(4, -1), Vector(0, 0)));
  EXPECT_FALSE(axis.IsPtCloserToPtOnLine(Vector(4, -1), Vector(1, 5), Vector(0, 0)));
  testing::internal::CaptureStderr();
  axis.IsPtCloserToPtOnLine(Vector(1, 5), Vector(4, -1), Vector(0, 2));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "COACH ERROR: IsPtCloserToPtOnLine: targ_pt not on line\n");
}

TEST(Line, ProjectPointUsingCircle) {
  testing::internal::CaptureStderr();
  // The report is printed, yet the result is still the foot of the perpendicular from (0, 2) onto
  // y = x.
  ExpectVector(Line(-1, 1, 0).ProjectPointUsingCircle(Vector(0, 2)), 1, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "COACH ERROR: You shouldn't call ProjectPointUsingCircle\n");
}

TEST(RayCircleIntersect, CrossingsAlongTheRay) {
  const struct {
    Vector origin;
    int count;
    Vector s1, s2;
  } cases[] = {{Vector(-5, 0), 2, Vector(-1, 0), Vector(1, 0)},
               {Vector(0, 0), 1, Vector(1, 0), Vector(9, 9)},
               {Vector(5, 0), 0, Vector(9, 9), Vector(9, 9)},
               {Vector(-5, 3), 0, Vector(9, 9), Vector(9, 9)}};
  // Along +x from (-5, 0), the nearer crossing comes first. From the centre, only the forward
  // crossing counts and s2 is left alone. A circle behind the ray, or one the ray misses, gives 0
  // and leaves both outputs untouched.
  for (const auto& c : cases) {
    Vector s1(9, 9), s2(9, 9);
    EXPECT_EQ(RayCircleIntersect(c.origin, Vector(1, 0), 1, Vector(0, 0), &s1, &s2), c.count);
    ExpectVector(s1, c.s1.x, c.s1.y);
    ExpectVector(s2, c.s2.x, c.s2.y);
  }
}

TEST(QuadraticFormula, RealRoots) {
  const struct {
    float a, b, c;
    int count;
    float r1, r2;
  } cases[] = {{1, -3, 2, 2, 2, 1}, {1, 2, 1, 1, -1, 7}, {1, 0, 1, 0, 7, 7}};
  for (const auto& c : cases) {
    float r1 = 7, r2 = 7;
    EXPECT_EQ(QuadraticFormula(c.a, c.b, c.c, &r1, &r2), c.count);
    EXPECT_FLOAT_EQ(r1, c.r1);
    EXPECT_FLOAT_EQ(r2, c.r2);
  }
}

TEST(LineCircleIntersect, HorizontalAndSlopedLines) {
  Vector s1(9, 9), s2(9, 9);
  EXPECT_EQ(LineCircleIntersect(Line(0, 1, -0.5f), 1, Vector(0, 0), &s1, &s2), 2);
  // y = 0.5 meets the unit circle at x = ±sqrt(0.75), with the positive x first.
  ExpectVector(s1, 0.8660f, 0.5f);
  ExpectVector(s2, -0.8660f, 0.5f);
  EXPECT_EQ(LineCircleIntersect(Line(1, 0, -3), 1, Vector(3, 1), &s1, &s2), 2);
  ExpectVector(s1, 3, 2);
  ExpectVector(s2, 3, 0);
  // A miss still writes both outputs, here (0, 5).
  EXPECT_EQ(LineCircleIntersect(Line(0, 1, -5), 1, Vector(0, 0), &s1, &s2), 0);
  ExpectVector(s1, 0, 5);
  ExpectVector(s2, 0, 5);
}

TEST(AdjustPtToRectOnLine, MovesOutsidePointsOntoTheBorder) {
  const struct {
    Vector p;
    Line line;
    Vector out;
  } cases[] = {{Vector(60, 0), Line(0, 1, 0), Vector(52.5f, 0)},
               {Vector(10, 40), Line(1, 0, -10), Vector(10, 34)},
               {Vector(-60, -44), Line(-1, 1, 16), Vector(-18, -34)},
               {Vector(-60, 0), Line(0, 1, 0), Vector(-52.5f, 0)},
               // the line misses the rectangle: no edge gives a crossing
               {Vector(-60, -36), Line(-0.01f, 1, 35.4f), Vector(-60, -36)},
               {Vector(3, 4), Line(0, 1, -4), Vector(3, 4)}};
  // The point need not lie on the line: (-60, -44) is off y = x - 16 and comes out where that line
  // meets y = -34, at x = -18. That line meets x = -52.5 at y = -68.5, which is off the field.
  for (const auto& c : cases) {
    Vector v = AdjustPtToRectOnLine(c.p, kField, c.line);
    ExpectVector(v, c.out.x, c.out.y);
  }
}

TEST(Geometry, PointInBetweenAndAngleBisect) {
  // 2.5 along the 3-4-5 direction gives (1.5, 2).
  ExpectVector(PointInBetween(Vector(0, 0), Vector(3, 4), 2.5f), 1.5f, 2);
  testing::internal::CaptureStderr();
  // A negative distance is reported but still followed, away from the target.
  ExpectVector(PointInBetween(Vector(0, 0), Vector(3, 4), -5), -3, -4);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "COACH ERROR: no neg dists\n");
  const struct {
    float a1, a2, bisector;
  } cases[] = {{10, 30, 20}, {170, -170, 180}, {-90, 135, -157.5f}, {-170, 170, 180}};
  // The bisector is taken of the smaller gap: 170 and -170 give 180, not 0, and -90 and 135 split
  // their 135-degree gap at -157.5.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(AngleBisect(c.a1, c.a2), c.bisector) << c.a1 << "," << c.a2;
}

TEST(Rectangle, EdgeLines) {
  Rectangle r(0, 10, 0, 4);
  const struct {
    int k;
    Line edge;
  } cases[] = {{0, Line(-0.0f, 1, 0)}, {1, Line(1, 0, -10)}, {2, Line(-0.0f, 1, -4)},
               {3, Line(1, 0, 0)},     {5, Line(1, 0, -10)}, {-4, Line(-0.0f, 1, 0)}};
  // Edge k joins corner k to corner k + 1: 0 is the top edge y = 0, 1 is the right edge x = 10,
  // and so on, with 5 and -4 wrapping like the corners.
  for (const auto& c : cases) ExpectLine(r.GetEdge(c.k), c.edge.a, c.edge.b, c.edge.c);
  testing::internal::CaptureStderr();
  // -1 gives the all-zero line and a report.
  ExpectLine(r.GetEdge(-1), 0, 0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "COACH ERROR: Rectangle::GetEdge: how did I get here\n");
}

}  // namespace
