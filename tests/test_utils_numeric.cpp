// Numeric helpers, number writers, sort and search, random numbers and
// time-stamped names.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "utils/utils.h"

namespace {

// Halves round away from zero (2.5 to 3, -2.5 to -3), values beyond the int range saturate to
// INT_MAX or INT_MIN, and NaN gives 0.
TEST(ClosestInt, HalvesGoAwayFromZero) {
  const struct {
    float x;
    int n;
  } cases[] = {{-2.5f, -3}, {2.5f, 3}, {2.49f, 2}, {-2.49f, -2}, {0, 0},
               {1e20f, INT_MAX}, {-1e20f, INT_MIN}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(closest_int(c.x), c.n) << c.x;
}

TEST(SmallFunctions, DistanceAndAverage) {
  float x1 = 0, y1 = 0, x2 = 3, y2 = -4;
  // A 3-4-5 triangle gives distance 5, and the expected average of 2 matches (1·2 + 4·1)/(2 + 1).
  EXPECT_FLOAT_EQ(GetDistance(&x1, &y1, &x2, &y2), 5);
  EXPECT_FLOAT_EQ(weighted_avg(1, 4, 2, 1), 2);
}

// Results stay within -180 to 180 and keep both ends (180 stays, 181 becomes -179); 5000 = 14·360
// - 40 gives -40, while larger magnitudes and INT_MIN give 0.
TEST(NormalizeAngleDeg, BringsAnglesIntoHalfTurns) {
  const struct {
    int in;
    int out;
  } cases[] = {{540, 180}, {-540, -180}, {5000, -40}, {5001, 0}, {-5001, 0},
               {180, 180}, {-180, -180}, {181, -179}, {INT_MIN, 0}};
  for (const auto& c : cases) {
    int a = c.in;
    NormalizeAngleDeg(&a);
    EXPECT_EQ(a, c.out) << c.in;
    float f = (float)c.in;
    NormalizeAngleDeg(&f);
    EXPECT_EQ(f, (float)c.out) << c.in;
    EXPECT_EQ(GetNormalizeAngleDeg((float)c.in), (float)c.out) << c.in;
  }
}

TEST(NormalizeAngleRad, BringsAnglesIntoHalfTurns) {
  const struct {
    float in;
    float out;
  } cases[] = {{(float)M_PI, -3.1415925f}, {1, 1}, {-4, -4 + 2 * (float)M_PI}, {100, 0}};
  // The float nearest π lies just above π, so it wraps by one turn to -3.1415925; 100 radians,
  // like large degree values, is expected to give 0.
  for (const auto& c : cases) {
    float a = c.in;
    NormalizeAngleRad(&a);
    EXPECT_FLOAT_EQ(a, c.out) << c.in;
  }
  // EXPECT_FLOAT_EQ tolerates a few units in the last place, so this exact comparison pins the
  // wrap of π down to the bit.
  float exact = (float)M_PI;
  NormalizeAngleRad(&exact);
  EXPECT_EQ(exact, -3.1415925f);
}

TEST(GeomSeries, SumAndLength) {
  // 2·(1 - 0.96^5)/0.04 = 9.2314; a sum of 10 needs 0.96^n = 1 - 10·0.04/2 = 0.8, so n = ln 0.8/ln
  // 0.96 ≈ 5.466; with first term 1 the sum never exceeds 25, so 30 gives -1.
  EXPECT_NEAR(SumGeomSeries(2, 0.96f, 5), 9.2314, 1e-4);
  EXPECT_EQ(SumGeomSeries(2, 0.96f, 0), 0);
  EXPECT_NEAR(SolveForLengthGeomSeries(2, 0.96f, 10), 5.466, 1e-3);
  EXPECT_EQ(SolveForLengthGeomSeries(1, 0.96f, 30), -1);
  EXPECT_NEAR(SolveForSumGeomSeries(2, 0.96f, 10), 5.466, 1e-3);
}

TEST(GeomSeries, NegativeRatioIsReported) {
  testing::internal::CaptureStderr();
  SolveForLengthGeomSeries(1, -0.5f, 1);
  SolveForSumGeomSeries(1, -0.5f, 1);
  const std::string line = "COACH ERROR: SolveForSumGeomSeries: can't take r < 0\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), line + line);
}

TEST(Round, ToAPowerOfTen) {
  const struct {
    float x;
    int power;
    float out;
  } cases[] = {{1234.5f, 2, 1200}, {1250, 2, 1300}, {-1250, 2, -1300}, {3.14159f, -2, 3.14f},
               {0.126f, -2, 0.13f}};
  // Halves round away from zero at the chosen power: 1250 becomes 1300 and -1250 becomes -1300.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Round(c.x, c.power), c.out) << c.x;
  // Zero is expected back as negative zero, which signbit detects and == 0 cannot.
  float zero = Round(0, 1);
  EXPECT_EQ(zero, 0);
  EXPECT_TRUE(std::signbit(zero));
}

// Runs a writer into the end of a buffer and returns what it wrote; the
// byte in front of the written text must stay untouched.
template <typename Writer>
std::string written(Writer write) {
  // The '#' fill exposes stray writes: the writer gets the second-last byte, writes backwards
  // ending there and returns its count, so the last byte and the one before the text must stay
  // '#'.
  char buf[32];
  for (char& ch : buf) ch = '#';
  char* last = buf + sizeof buf - 2;
  int n = write(last);
  EXPECT_EQ(buf[sizeof buf - 1], '#');
  EXPECT_EQ(*(last - n), '#');
  return std::string(last - n + 1, (size_t)n);
}

TEST(PutInt, WritesBackwardsFromTheLastPosition) {
  const struct {
    int n;
    const char* text;
  } cases[] = {{0, "0"}, {-305, "-305"}, {7, "7"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    EXPECT_EQ(written([&](char* last) { return put_int(last, c.n); }), c.text);
  }
}

TEST(PutFloat, WritesTheGivenPlaces) {
  const struct {
    float x;
    int places;
    const char* text;
  } cases[] = {{3.14159f, 2, "3.14"}, {0.05f, 2, "0.05"}, {-0.5f, 1, "-0.5"}, {2.5f, 0, "3"},
               {-12.345f, 1, "-12.3"}, {0.004f, 2, "0.00"}, {1e20f, 0, "2147483647"}};
  for (const auto& c : cases) {
    EXPECT_EQ(written([&](char* last) { return put_float(last, c.x, c.places); }), c.text);
  }
}

TEST(BubbleSort, KeysFollowTheirValues) {
  int keys[] = {10, 11, 12};
  float values[] = {3, 1, 2};
  // Values sort ascending and each key moves with its value; the later calls with counts 1 and 0
  // must leave both arrays unchanged.
  BubbleSort(3, keys, values);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 3);
  EXPECT_EQ(keys[0], 11);
  EXPECT_EQ(keys[1], 12);
  EXPECT_EQ(keys[2], 10);
  BubbleSort(1, keys, values);
  BubbleSort(0, keys, values);
  EXPECT_EQ(keys[0], 11);
}

TEST(BinarySearch, PositionWhereTheValueBelongs) {
  float values[] = {1, 3, 5};
  const struct {
    float v;
    int pos;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {9, 3}};
  // The expected position is the index of the first element not less than v, so equal values land
  // on their own index and 9 lands past the end.
  for (const auto& c : cases) EXPECT_EQ(BinarySearch(3, values, c.v), c.pos) << c.v;
  EXPECT_EQ(BinarySearch(0, values, 2), 0);
}

TEST(StrReplace, ReplacesEveryOccurrence) {
  char text[] = "a_b_c";
  StrReplace(text, '_', ' ');
  EXPECT_STREQ(text, "a b c");

  std::string longer(1000, '_');
  testing::internal::CaptureStderr();
  StrReplace(&longer[0], '_', '-');
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "COACH ERROR: String of length >1000?\n");
  EXPECT_EQ(longer, std::string(1000, '-'));
}

TEST(IntRandom, NonPositiveIsReported) {
  // Non-positive arguments print to both stdout and stderr and return 0.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(int_random(0), 0);
  EXPECT_EQ(int_random(-3), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "int_random(0) ?\nint_random(-3) ?\n");
  EXPECT_EQ(err, "COACH ERROR: You called int_random(<=0)\nCOACH ERROR: You called int_random(<=0)\n");
}

TEST(IntRandom, DrawsFromTheSystemGenerator) {
  // The first call seeds the generator, so reseeding afterwards with srandom(42) fixes the draws;
  // the expected values follow r1 % 7, a test r2 % 112 <= 55 for 2, and r3 % 10000.
  int_random(1);  // seeds
  srandom(42);
  long r1 = random(), r2 = random(), r3 = random();
  srandom(42);
  EXPECT_EQ(int_random(1), 0);  // draws nothing
  EXPECT_EQ(int_random(7), (int)(r1 % 7));
  EXPECT_EQ(int_random(2), r2 % 112 <= 55 ? 1 : 0);
  EXPECT_EQ(int_random(10000), (int)(r3 % 10000));
}

TEST(RangeRandom, LowDrawFirstThenHighDraw) {
  int_random(1);
  srandom(7);
  // The fraction comes from two four-digit draws, low digits first: a = 1234 and b = 5678 give
  // 0.56781234, and the result is -2 plus 8 times that.
  long a = random() % 10000;
  long b = random() % 10000;
  srandom(7);
  float f = (float)((a + b * 10000.0) / 100000000.0);
  EXPECT_EQ(range_random(-2, 6), -2 + 8 * f);
}

TEST(RangeRandom, StaysWithinBounds) {
  for (int i = 0; i < 2000; i++) {
    float r = range_random(-1.5f, 2.5f);
    EXPECT_GE(r, -1.5f);
    EXPECT_LE(r, 2.5f);
    int k = very_random_int(3);
    EXPECT_GE(k, 0);
    EXPECT_LE(k, 2);
  }
  EXPECT_EQ(very_random_int(1), 0);
  EXPECT_LT(very_random_int(INT_MAX), INT_MAX);
}

// Runs GetStampedName in a fresh directory whose parent holds the given
// date file (none when date is null).
std::string stamped_name(const char* date, size_t outsize, std::string* err) {
  char parent[] = TEST_TMPDIR "/stampXXXXXX";
  EXPECT_NE(mkdtemp(parent), nullptr);
  std::string run = std::string(parent) + "/run";
  EXPECT_EQ(mkdir(run.c_str(), 0700), 0);
  if (date != nullptr) {
    FILE* file = fopen((std::string(parent) + "/date.log").c_str(), "w");
    fputs(date, file);
    fclose(file);
  }
  EXPECT_EQ(chdir(run.c_str()), 0);
  char out[64];
  testing::internal::CaptureStderr();
  GetStampedName(out, outsize, "game");
  *err = testing::internal::GetCapturedStderr();
  return out;
}

// Names are the prefix, month, day and time with the hour's leading zero dropped; a missing,
// empty, short or malformed first line gives "game-nodate.dat" with the report, while an overlong
// time-zone field is still accepted.
TEST(GetStampedName, BuildsTheNameFromTheDateFile) {
  const std::string failure = "Error reading date from date.log\n";
  const struct {
    const char* date;
    size_t outsize;
    const char* name;
    bool reported;
  } cases[] = {
      {"Mon Dec 14 09:22:55 UTC 2026\nTue\n", 64, "game-Dec14-9:22:55.dat", false},
      {"Mon Dec 14 09:22:55 UTC 2026", 10, "game-Dec1", false},
      {nullptr, 64, "game-nodate.dat", true},
      {"", 64, "game-nodate.dat", true},
      {"\nMon Dec 14 09:22:55 UTC 2026\n", 64, "game-nodate.dat", true},
      {"Mon Dec 14", 64, "game-nodate.dat", true},
      {"Mon Dec 99999999999 09:22:55 UTC 2026", 64, "game-nodate.dat", true},
      {"Mon Decemberrrrrrrrrrrrrrrr 14 09:22:55 UTC 2026", 64, "game-nodate.dat", true},
      {"Mon Dec 14 09:22:55 UTCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC 2026", 64, "game-Dec14-9:22:55.dat", false},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(stamped_name(c.date, c.outsize, &err), c.name) << (c.date ? c.date : "(none)");
    EXPECT_EQ(err, c.reported ? failure : "") << (c.date ? c.date : "(none)");
  }
}

TEST(GetStampedName, LongLineIsCut) {
  // Text after the year is ignored, while an overlong first field makes the date unreadable.
  std::string line = "Mon Dec 14 09:22:55 UTC 2026 " + std::string(300, 'x');
  std::string err;
  EXPECT_EQ(stamped_name(line.c_str(), 64, &err), "game-Dec14-9:22:55.dat");
  line = std::string(300, 'W') + " Dec 14 09:22:55 UTC 2026";
  EXPECT_EQ(stamped_name(line.c_str(), 64, &err), "game-nodate.dat");
}

}  // namespace
