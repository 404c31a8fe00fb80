// The number readers (get_float, get_double, scan_real) against the C
// library's correctly rounded strtof and strtod: on generated numbers of
// every shape that the server and the logs write and many they do not, on
// exact halfway points, and on every number of the real fixtures. Equal
// bit for bit, with the cursor where the number ends.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "utils/decimal.h"
#include "utils/utils.h"

namespace {

// A heap copy of exactly the text and its zero: the sanitizers catch any
// read past the end.
std::vector<char> copy_of(const std::string& text) {
  return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

float SaturatedStrtof(const char* text) {
  float f = strtof(text, nullptr);
  if (f > FLT_MAX) return FLT_MAX;
  if (f < -FLT_MAX) return -FLT_MAX;
  return f;
}

template <typename T>
bool SameBits(T a, T b) {
  return memcmp(&a, &b, sizeof a) == 0;
}

std::string Bits(double d) {
  char out[64];
  snprintf(out, sizeof out, "%.17g (%a)", d, d);
  return out;
}

// Checks all three readers on one number text in the plain grammar
// [+-]digits[.digits][(e|E)[+-]digits], followed by the terminator end.
// Returns the count of failures (and reports the first few).
int CheckOne(const std::string& number, const char* end) {
  static int reported = 0;
  int failures = 0;
  std::vector<char> text = copy_of(number + end);
  float want_float = SaturatedStrtof(number.c_str());
  double want_double = strtod(number.c_str(), nullptr);

  char* cursor = text.data();
  float got_float = get_float(&cursor);
  bool float_ok = SameBits(got_float, want_float) && cursor == text.data() + number.size();
  cursor = text.data();
  double got_double = get_double(&cursor);
  bool double_ok = SameBits(got_double, want_double) && cursor == text.data() + number.size();
  cursor = text.data();
  double got_real = -1;
  bool real_ok = scan_real(&cursor, &got_real) && SameBits(got_real, want_double) &&
                 cursor == text.data() + number.size();
  if (!float_ok || !double_ok || !real_ok) {
    failures++;
    if (reported++ < 10) {
      ADD_FAILURE() << "\"" << number << "\" float " << Bits(got_float) << " want " << Bits(want_float) << "; double "
                    << Bits(got_double) << " scan_real " << Bits(got_real) << " want " << Bits(want_double);
    }
  }
  return failures;
}

// xorshift64*: the same numbers on every run.
struct Random {
  uint64_t state;
  uint64_t Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
  }
  int Below(int n) { return (int)(Next() % (uint64_t)n); }
  double Unit() { return (double)(Next() >> 11) / 9007199254740992.0; }
};

void Digits(Random& r, std::string* out, int n) {
  for (int i = 0; i < n; i++) *out += (char)('0' + r.Below(10));
}

// One number of a shape picked at random.
std::string RandomNumber(Random& r) {
  std::string t;
  int sign = r.Below(8);
  if (sign < 3) t += '-';
  if (sign == 3) t += '+';
  char buf[512];
  switch (r.Below(8)) {
    case 0:
    case 1: {
      // As the server prints a float: %g, six digits, exponents down to
      // those of a player at rest (1.29223e-08, 7.69386e-18).
      double magnitude = r.Unit() * std::pow(10.0, r.Below(24) - 20);
      snprintf(buf, sizeof buf, r.Below(4) == 0 ? "%.9g" : "%g", magnitude);
      return t + buf;
    }
    case 2: {
      // Random digits, lengths and exponents, exponents with leading zeros.
      int whole = r.Below(4) == 0 ? 0 : r.Below(13);
      int places = r.Below(3) == 0 ? -1 : r.Below(21);
      if (whole == 0 && places <= 0) whole = 1;
      Digits(r, &t, whole);
      if (places >= 0) {
        t += '.';
        Digits(r, &t, places);
      }
      if (r.Below(2)) {
        t += r.Below(4) == 0 ? 'E' : 'e';
        int exp_sign = r.Below(3);
        if (exp_sign == 0) t += '-';
        if (exp_sign == 1) t += '+';
        int exp = r.Below(3) == 0 ? r.Below(400) : r.Below(50);
        snprintf(buf, sizeof buf, r.Below(3) == 0 ? "%03d" : "%02d", exp);
        t += buf;
      }
      return t;
    }
    case 3: {
      // Long mantissas: 17 to 60 digits, leading zeros after the point.
      if (r.Below(2)) {
        t += "0.";
        t += std::string((size_t)r.Below(30), '0');
      } else {
        Digits(r, &t, 1 + r.Below(9));
        t += '.';
      }
      Digits(r, &t, 17 + r.Below(44));
      if (r.Below(2)) t += "e-" + std::to_string(r.Below(60));
      return t;
    }
    case 4: {
      // Any float's shortest and longer forms.
      uint32_t bits = (uint32_t)r.Next();
      float f;
      memcpy(&f, &bits, sizeof f);
      if (!std::isfinite(f)) f = FLT_MAX;
      snprintf(buf, sizeof buf, "%.*g", 6 + r.Below(12), std::fabs(f));
      return t + buf;
    }
    case 5: {
      // Any double's forms, the extremes of its range included.
      uint64_t bits = r.Next();
      double d;
      memcpy(&d, &bits, sizeof d);
      if (!std::isfinite(d)) d = DBL_MAX;
      snprintf(buf, sizeof buf, "%.*e", 10 + r.Below(12), std::fabs(d));
      return t + buf;
    }
    case 6: {
      // Near the edges: the largest, the smallest normal and subnormal
      // floats and doubles, and the halfway points beyond them.
      static const char* const edges[] = {
          "3.40282346638528859811704183484516925440e38", "3.4028235677973366e38", "1.17549435082228750797e-38",
          "1.40129846432481707092e-45", "7.00649232162408535461e-46", "1.79769313486231570815e308",
          "1.797693134862315807937e308", "2.22507385850720138309e-308", "4.94065645841246544177e-324",
          "2.47032822920623272088e-324", "1.6777216e7", "9.007199254740992e15", "1e23", "8.5e-46"};
      std::string edge = edges[r.Below((int)(sizeof edges / sizeof edges[0]))];
      size_t e = edge.find('e');
      std::string mantissa = edge.substr(0, 1 + (size_t)r.Below((int)e));
      if (r.Below(2)) Digits(r, &mantissa, r.Below(6));
      snprintf(buf, sizeof buf, "%s", (mantissa + edge.substr(e)).c_str());
      return t + buf;
    }
    default: {
      // Small and integer values: 0, -0, 0.000, 7., .5, 16777217.
      static const char* const smalls[] = {"0", "0.0", "0.000", "7.", ".5", "16777217", "16777216.5", "0e5",
                                           "0.00000", "1", "100", "9.999999", "0.1", "33554431", "4294967296",
                                           "18446744073709551615", "18446744073709551616", "9007199254740993"};
      return t + smalls[r.Below((int)(sizeof smalls / sizeof smalls[0]))];
    }
  }
}

TEST(NumberReaders, EqualTheCLibraryOnGeneratedNumbersOfEveryShape) {
  Random r{0x9E3779B97F4A7C15ull};
  static const char* const ends[] = {" ", ")", ",", "\n", "\t", ""};
  int failures = 0;
  const int kCount = 600000;
  for (int i = 0; i < kCount && failures < 100; i++) failures += CheckOne(RandomNumber(r), ends[i % 6]);
  EXPECT_EQ(failures, 0);
}

// The exact decimal of a halfway point between two neighbours, and a
// hair above and below it: ties go to the even one, the rest to the
// nearer.
void AddHalfway(const char* exact, std::vector<std::string>* out) {
  std::string text = exact;
  size_t e = text.find('e');
  std::string mantissa = text.substr(0, e), exponent = text.substr(e);
  while (mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.back() == '.') mantissa.pop_back();
  out->push_back(mantissa + exponent);
  out->push_back(mantissa + "000000000000000000000000001" + exponent);
  if (mantissa.back() >= '1') {
    std::string below = mantissa;
    below.back()--;
    out->push_back(below + "99999999999999999999999" + exponent);
  }
}

TEST(NumberReaders, HalfwayPointsRoundToEven) {
  Random r{12345};
  std::vector<std::string> texts;
  char buf[256];
  for (int i = 0; i < 25000; i++) {
    // Between two floats of magnitude 2^-40 to 2^23 (a fraction in
    // decimal, exact in 80 digits).
    float f = (float)std::ldexp(1 + r.Unit(), r.Below(63) - 40);
    double half = ((double)f + (double)std::nextafter(f, FLT_MAX)) / 2;
    snprintf(buf, sizeof buf, "%.80e", half);
    AddHalfway(buf, &texts);
    // The halfway point to 9 to 17 digits: a double rounding would land
    // on it and then go to even, where the number lies on one side.
    snprintf(buf, sizeof buf, "%.*e", 8 + r.Below(9), half);
    texts.push_back(buf);
    snprintf(buf, sizeof buf, "%.*f", 6 + r.Below(16), half);
    texts.push_back(buf);
    // Between two doubles of magnitude 2^-30 to 2^50, in long double.
    double d = std::ldexp(1 + r.Unit(), r.Below(80) - 30);
    long double dhalf = ((long double)d + (long double)std::nextafter(d, DBL_MAX)) / 2;
    snprintf(buf, sizeof buf, "%.120Le", dhalf);
    AddHalfway(buf, &texts);
  }
  // Halfway between the largest float and the next power of two rounds up
  // (to infinity for strtof, to FLT_MAX for get_float's saturation).
  texts.push_back("3.4028235677973366e38");
  texts.push_back("-3.4028235677973366e38");
  // Halfway below the smallest subnormal float and double: to zero.
  texts.push_back("7.006492321624085354618647916449580656401309709382578858785341419448955413429303e-46");
  texts.push_back("2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618989828234772285886546332835517796989819938739800539093906315035659515570226392290858392449105184435931802849936536152500319370457678249219365623669863658480757001585769269903706311928279558551332927834338409351978015531246597263579574622766465272827220056374006485499977096599470454020828166226237857393450736339007967761930577506740176324673600968951340535537458516661134223766678604162159680461914467291840300530057530849048765391711386591646239524912623653881879636239373280423891018672348497668235089863388587925628302755995657524455507255189313690836254779186948667994968324049705821028513185451396213837722826145437693412532098591327667236328125e-324");
  int failures = 0;
  for (const std::string& t : texts) failures += CheckOne(t, " ");
  EXPECT_EQ(failures, 0);
  EXPECT_GT(texts.size(), 150000u);
}

TEST(NumberReaders, TheQuickConversionsNeverDisagree) {
  // Wherever float_from_decimal and double_from_decimal give a value, it
  // is strtof's and strtod's; near halfway points they must decline.
  Random r{777};
  char buf[64];
  int given = 0;
  for (int i = 0; i < 300000; i++) {
    uint64_t m = r.Next() >> r.Below(64);
    int e = r.Below(120) - 75;
    snprintf(buf, sizeof buf, "%llue%d", (unsigned long long)m, e);
    float f;
    if (float_from_decimal(m, e, &f)) {
      given++;
      ASSERT_TRUE(SameBits(f, strtof(buf, nullptr))) << buf;
    }
    double d;
    if (double_from_decimal(m, e, &d)) {
      ASSERT_TRUE(SameBits(d, strtod(buf, nullptr))) << buf;
    }
  }
  EXPECT_GT(given, 100000);
}

TEST(NumberReaders, ExtremeLengthsAndExponents) {
  std::vector<std::string> texts = {
      "1e2147483647", "1e-2147483648", "1e99999999999999999999", "0.0000000000000000000000000000001e31",
      "123456789012345678901234567890e-30", std::string(5000, '9'), "0." + std::string(5000, '0') + "1e5001",
      "1" + std::string(900, '0') + "1e-900", "4.9406564584124654e-324", "2.4703282292062328e-324",
      "1." + std::string(800, '0') + "1", "0e-99999", "000000000000000000000000000001",
      "1.00000005960464477539062499999999999999999999999999", "1.000000059604644775390625",
      "1.00000005960464477539062500000000000000000000000001"};
  // Halfway between two doubles, then 800 zeros and a final 1: above it.
  texts.push_back("9007199254740993" + std::string(800, '0') + "1e-800");
  int failures = 0;
  for (const std::string& t : texts) failures += CheckOne(t, ")");
  EXPECT_EQ(failures, 0);
}

// The lenient readers' rare forms: a '-' anywhere makes the number
// negative and a second '.' is passed over; the value is that of the
// digits with the first point, correctly rounded, at any length.
TEST(NumberReaders, RareFormsAreCorrectlyRounded) {
  const struct {
    const char* text;
    const char* plain;  // the same number in the plain grammar
  } cases[] = {
      {"1-2 ", "-12"},
      {"1.2.3 ", "1.23"},
      {"--3 ", "-3"},
      {"3- ", "-3"},
      {"1.2.3e5 ", "1.23e5"},
      {"1-2e-3 ", "-12e-3"},
      {"0.1.000000000000000000000000000000000000001 ", "0.1000000000000000000000000000000000000001"},
      {"16777216.5.0000000000000000001 ", "16777216.50000000000000000001"},
  };
  for (const auto& c : cases) {
    std::vector<char> text = copy_of(c.text);
    EXPECT_TRUE(SameBits(get_float(text.data()), SaturatedStrtof(c.plain))) << c.text;
    EXPECT_TRUE(SameBits(get_double(text.data()), strtod(c.plain, nullptr))) << c.text;
  }
  // A rare form longer than the digits kept: the tail beyond them still
  // tells on which side of the halfway point the number lies.
  std::string tail = "1-" + std::string(900, '0') + "1";
  std::string longer = "9007199254740992.5" + std::string(900, '0') + "1";
  std::string rare = "-9007199254740992.5." + std::string(900, '0') + "1";
  std::vector<char> text = copy_of(rare + " ");
  EXPECT_TRUE(SameBits(get_double(text.data()), -strtod(longer.c_str(), nullptr)));
  text = copy_of(tail + ")");
  char* cursor = text.data();
  EXPECT_EQ(get_double(&cursor), -HUGE_VAL);
  EXPECT_EQ(*cursor, ')');
}

// Every number of the real recordings: the sights of a whole game, the
// text game logs and the JSON log.
TEST(NumberReaders, EveryNumberOfTheFixtures) {
  const char* const files[] = {"match.log", "logs/v4.rcg", "logs/v5.rcg", "logs/v6.rcg", "logs/json.rcg"};
  size_t numbers = 0;
  int failures = 0;
  for (const char* name : files) {
    std::ifstream in(std::string(FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(all.empty()) << name;
    std::vector<char> text = copy_of(all);
    char* const base = text.data();
    const size_t n = all.size();
    for (size_t i = 0; i < n; i++) {
      unsigned char c = (unsigned char)base[i];
      unsigned char before = i > 0 ? (unsigned char)base[i - 1] : ' ';
      bool digit = isdigit(c);
      bool starts = digit || ((c == '-' || c == '.') && i + 1 < n &&
                              (isdigit((unsigned char)base[i + 1]) || (base[i + 1] == '.' && c == '-')));
      if (!starts || isalnum(before) || before == '.' || before == '_' || before == '-') continue;
      // The number's end in the plain grammar.
      size_t end = i + (c == '-');
      while (end < n && isdigit((unsigned char)base[end])) end++;
      if (end < n && base[end] == '.') {
        end++;
        while (end < n && isdigit((unsigned char)base[end])) end++;
      }
      if (end < n && (base[end] == 'e' || base[end] == 'E')) {
        size_t e = end + 1;
        if (e < n && (base[e] == '-' || base[e] == '+')) e++;
        if (e < n && isdigit((unsigned char)base[e])) {
          while (e < n && isdigit((unsigned char)base[e])) e++;
          end = e;
        }
      }
      std::string number(base + i, end - i);
      double want_double = strtod(number.c_str(), nullptr);
      float want_float = SaturatedStrtof(number.c_str());
      numbers++;
      char* cursor = base + i;
      double real = 0;
      if (!scan_real(&cursor, &real) || !SameBits(real, want_double) || cursor != base + end) {
        if (failures++ < 10) {
          ADD_FAILURE() << name << " at " << i << ": scan_real " << number;
        }
      }
      // The lenient readers take a '-' or '.' after the number as part of
      // it (a date, a version): only numbers that end there.
      char after = base[end];
      if (after == '-' || after == '.') continue;
      cursor = base + i;
      float f = get_float(&cursor);
      if (!SameBits(f, want_float) || cursor != base + end) {
        if (failures++ < 10) {
          ADD_FAILURE() << name << " at " << i << ": get_float " << number;
        }
      }
      cursor = base + i;
      double d = get_double(&cursor);
      if (!SameBits(d, want_double) || cursor != base + end) {
        if (failures++ < 10) {
          ADD_FAILURE() << name << " at " << i << ": get_double " << number;
        }
      }
      i = end - 1;
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(numbers, 1000000u);
}

// Numbers cut short anywhere, in a buffer of exactly the text: no read
// past its end (the sanitizers watch), the cursor on the zero at most.
TEST(NumberReaders, StayInsideNumbersCutShortAnywhere) {
  const std::string long_number = "-0." + std::string(40, '0') + "123456789012345678901234567890e-0012";
  const std::string forms[] = {"-17.951", "0.00901753", "1.29223e-08", "1-2.3.4e5", long_number, "9.45001)"};
  for (const std::string& form : forms) {
    for (size_t n = 0; n <= form.size(); n++) {
      std::vector<char> text = copy_of(form.substr(0, n));
      char* const end = text.data() + n;
      char* cursor = text.data();
      get_float(&cursor);
      EXPECT_LE(cursor, end);
      cursor = text.data();
      get_double(&cursor);
      EXPECT_LE(cursor, end);
      cursor = text.data();
      double d;
      scan_real(&cursor, &d);
      EXPECT_LE(cursor, end);
    }
  }
}

}  // namespace
