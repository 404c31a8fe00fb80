// Text scanners: numbers, words, line readers, stream helpers.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "utils/utils.h"

namespace {

// A heap copy of exactly the text and its terminating zero, so that the
// sanitizers catch any read past the end.
std::vector<char> copy_of(const std::string& text) {
  return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

struct IntCase {
  const char* text;
  int value;
  int stop;  // cursor offset after the scan
};

TEST(GetInt, ReadsNumbersAndStopsOnTheTerminator) {
  // get_int skips to the first digit or '-', takes a '-' anywhere as the sign ("3-1," reads -31),
  // stops at '.', and saturates past the int range; with no digits it ends on the terminator, as
  // "no number" does at 9.
  const IntCase cases[] = {
      {"(12 4)", 12, 3},
      {"abc-17)", -17, 6},
      {"42", 42, 2},
      {".5 ", 5, 2},
      {"7.5 ", 7, 1},  // '.' ends an int; the next scan skips it
      {"3-1,", -31, 3},
      {"- x", 0, 1},
      {"", 0, 0},
      {"no number", 0, 9},
      {"2147483647 ", INT_MAX, 10},
      {"-2147483648 ", INT_MIN, 11},
      {"2147483648 ", INT_MAX, 10},
      {"99999999999999999999 ", INT_MAX, 20},
      {"-99999999999999999999 ", INT_MIN, 21},
  };
  for (const IntCase& c : cases) {
    std::vector<char> text = copy_of(c.text);
    char* cursor = text.data();
    EXPECT_EQ(get_int(&cursor), c.value) << c.text;
    EXPECT_EQ(cursor - text.data(), c.stop) << c.text;
    // The pointer-only overload is expected to give the same value without a cursor to move.
    EXPECT_EQ(get_int(text.data()), c.value) << c.text;
  }
}

TEST(GetInt, SecondScanReadsTheNextNumber) {
  std::vector<char> text = copy_of("(12 4)");
  char* cursor = text.data();
  EXPECT_EQ(get_int(&cursor), 12);
  // The first scan leaves the cursor on the space, which the second skips before reading 4.
  EXPECT_EQ(get_int(&cursor), 4);
  EXPECT_EQ(*cursor, ')');
}

struct RealCase {
  const char* text;
  double value;
  int stop;
};

// An exponent needs digits or the number ends before the 'e'; out-of-range exponents on 0 or tiny
// values give 0 while the whole exponent is still consumed.
const RealCase kRealCases[] = {
    {" -3.25)", -3.25, 6},
    {".5,", 0.5, 2},
    {"7. ", 7.0, 2},
    {"42", 42.0, 2},
    {"x-0.125\t", -0.125, 7},
    {"", 0, 0},
    {"-", 0, 1},
    {"-1.11244e-18 ", -1.11244e-18, 12},
    {"2.5E+2)", 250, 6},
    {"1e3", 1000, 3},
    {"5e ", 5, 1},   // no exponent digits: the number ends before the e
    {"5e-)", 5, 1},
    {"5x7 ", 5, 1},  // a foreign character ends the number
    {"0e999 ", 0, 5},
    {"1e-999 ", 0, 6},
};

TEST(GetFloat, ReadsNumbersWithFractionAndExponent) {
  for (const RealCase& c : kRealCases) {
    std::vector<char> text = copy_of(c.text);
    char* cursor = text.data();
    EXPECT_FLOAT_EQ(get_float(&cursor), (float)c.value) << c.text;
    EXPECT_EQ(cursor - text.data(), c.stop) << c.text;
    EXPECT_FLOAT_EQ(get_float(text.data()), (float)c.value) << c.text;
  }
}

TEST(GetDouble, ReadsNumbersWithFractionAndExponent) {
  for (const RealCase& c : kRealCases) {
    std::vector<char> text = copy_of(c.text);
    char* cursor = text.data();
    EXPECT_DOUBLE_EQ(get_double(&cursor), c.value) << c.text;
    EXPECT_EQ(cursor - text.data(), c.stop) << c.text;
    EXPECT_DOUBLE_EQ(get_double(text.data()), c.value) << c.text;
  }
}

// The scanner's rules spelled out plainly, one character at a time, for
// numbers without an exponent: a '-' anywhere making the number negative,
// a second '.' ignored; the value is then the digits with the first '.'
// as strtof reads them (the nearest float), saturated at FLT_MAX.
float PlainFloat(const char* p, const char** stop) {
  while (!(isdigit((unsigned char)*p) || *p == '-' || *p == '.') && *p != '\0') p++;
  // Starting from "0" lets texts without digits, such as "." or "-", parse as zero, and "-" then
  // yields negative zero.
  std::string plain = "0";
  bool fraction = false, negative = false;
  // Space, tab, newline, ')' and ',' end the number; any other character besides a digit, '-' or
  // '.' ends it through the break, so 'x', '(' and 'e' stop it too.
  for (; *p != '\0' && !strchr(" \t\n),", *p); p++) {
    if (*p == '-') {
      negative = true;
    } else if (*p == '.') {
      if (!fraction) plain += '.';
      fraction = true;
    } else if (isdigit((unsigned char)*p)) {
      plain += *p;
    } else {
      break;
    }
  }
  *stop = p;
  // strtof returns infinity on overflow, and fmin brings it down to FLT_MAX before the sign is
  // applied.
  float value = std::fmin(strtof(plain.c_str(), nullptr), FLT_MAX);
  return negative ? -value : value;
}

// Every number a server writes, and many it does not, read bit for bit as
// the plain rules read them (correctly rounded), with the cursor where
// they leave it.
TEST(GetFloat, EveryFormReadsAsThePlainRules) {
  // Besides the fixed rare forms, the loop makes up to 9 whole and 19 fraction digits, a quarter
  // of them negative, with the point always present once there are two or more places.
  std::vector<std::string> texts = {"0", "-0", ".", "-", "-.", "7.", ".5", "12.75", "-52.5", "1234567", "12345678",
                                    "123456789.123", "0.1234567890123456", "0.12345678901234567", "1.2.3", "1-2",
                                    "--3", "3-", "9999999.9999999", "16777217", "0.000001", "-0.0000001"};
  unsigned seed = 12345;
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
  for (int i = 0; i < 200000; i++) {
    std::string t;
    if (next() % 4 == 0) t += '-';
    int whole = (int)(next() % 10), places = (int)(next() % 20);
    for (int k = 0; k < whole; k++) t += (char)('0' + next() % 10);
    if (places > 1 || next() % 2) t += '.';
    for (int k = 0; k < places; k++) t += (char)('0' + next() % 10);
    texts.push_back(t);
  }
  // Cycling through eight terminators gives each form a different ending, including characters the
  // plain rules treat as stops.
  const char* const ends[] = {" ", ")", ",", "\n", "", "x", "(", "e"};
  for (size_t i = 0; i < texts.size(); i++) {
    std::string text = texts[i] + ends[i % 8];
    std::vector<char> copy = copy_of(text);
    const char* stop;
    float want = PlainFloat(copy.data(), &stop);
    char* cursor = copy.data();
    float got = get_float(&cursor);
    // memcmp compares bits, so the sign of zero and the last rounded bit both count, unlike ==.
    ASSERT_EQ(memcmp(&got, &want, sizeof got), 0) << text << ": " << got << " " << want;
    ASSERT_EQ(cursor, stop) << text;
  }
}

TEST(GetFloat, OutOfRangeValuesSaturate) {
  // A one and 60 zeros, about 1e60, lies beyond FLT_MAX and saturates, whereas the double reader
  // gives HUGE_VAL for 1e999.
  std::string huge = "1" + std::string(60, '0') + " ";
  std::vector<char> text = copy_of(huge);
  EXPECT_EQ(get_float(text.data()), FLT_MAX);
  text = copy_of("-3e200 ");
  EXPECT_EQ(get_float(text.data()), -FLT_MAX);
  text = copy_of("1e999 ");
  EXPECT_EQ(get_double(text.data()), HUGE_VAL);
}

TEST(GetWord, SkipsToTheFirstLetter) {
  std::vector<char> text = copy_of("  (ball)");
  char* cursor = text.data();
  get_word(&cursor);
  // get_word passes spaces and '(' to reach the first letter, and it stays put when it is already
  // on one.
  EXPECT_EQ(*cursor, 'b');
  get_word(&cursor);
  EXPECT_EQ(*cursor, 'b');
}

TEST(GetNextWord, SkipsTheWordUnderTheCursor) {
  std::vector<char> text = copy_of("ball 1 see");
  char* cursor = text.data();
  get_next_word(&cursor);
  // The cursor passes "ball", then the space and the digit, which are not letters, and stops on
  // the 's' of "see" at 7.
  EXPECT_EQ(cursor - text.data(), 7);
}

struct CopyCase {
  const char* text;
  size_t outsize;
  const char* word;
  int stop;
};

TEST(GetWordCopy, CopiesAndCutsTheWord) {
  // The word is cut to outsize - 1 characters plus the zero; a newline before any word gives an
  // empty copy with the cursor left on it; in " abcdef)" the cursor still reaches the terminator
  // though only "abc" fits.
  const CopyCase cases[] = {
      {"  \nabc", 16, "", 2},
      {"\tabc def", 16, "abc", 4},
      {"abc", 16, "abc", 3},
      {"", 16, "", 0},
      {" abcdef)", 4, "abc", 8},
      {"abcdef", 1, "", 6},
  };
  for (const CopyCase& c : cases) {
    std::vector<char> text = copy_of(c.text);
    // Filling with 'x' makes a missing terminating zero show up in the string comparison.
    std::vector<char> out(c.outsize, 'x');
    char* cursor = text.data();
    get_word(&cursor, out.data(), out.size());
    EXPECT_STREQ(out.data(), c.word) << c.text;
    EXPECT_EQ(cursor - text.data(), c.stop) << c.text;
  }
}

TEST(AdvanceTo, FindsTheCharacterOrStopsOnTheEnd) {
  std::vector<char> text = copy_of("(see 3)");
  char* cursor = text.data();
  // When the cursor is already on the wanted character it does not move; a miss returns false and
  // leaves the cursor on the terminating zero.
  EXPECT_TRUE(advance_to('(', &cursor));
  EXPECT_EQ(cursor, text.data());
  EXPECT_TRUE(advance_to(')', &cursor));
  EXPECT_EQ(cursor - text.data(), 6);
  EXPECT_FALSE(advance_to('x', &cursor));
  EXPECT_EQ(*cursor, '\0');
}

TEST(LineReaders, ReadTheNumberAfterTheColon) {
  std::vector<char> text = copy_of("count: 17");
  int n = 0;
  EXPECT_TRUE(GetIntFromLine(text.data(), &n));
  EXPECT_EQ(n, 17);

  text = copy_of("x: 0.1 ");
  double d = 0;
  EXPECT_TRUE(GetDoubleFromLine(text.data(), &d));
  // The double line reader is expected to give 0.1f widened, not the double nearest 0.1.
  EXPECT_EQ(d, (double)0.1f);
  float f = 0;
  EXPECT_TRUE(GetFloatFromLine(text.data(), &f));
  EXPECT_EQ(f, 0.1f);

  char* cursor = text.data();
  // The off-line form moves the cursor to just past the number.
  EXPECT_TRUE(GetDoubleOffLine(&cursor, &d));
  EXPECT_EQ(*cursor, ' ');

  // The nearest float, not the nearest double rounded again: 1 + 2^-24 +
  // 2^-60 lies above the halfway point between 1 and the next float, the
  // nearest double to it on that point.
  text = copy_of("x: 1.000000059604644776253 ");
  EXPECT_TRUE(GetFloatFromLine(text.data(), &f));
  EXPECT_EQ(f, std::nextafter(1.0f, 2.0f));
  EXPECT_TRUE(GetDoubleFromLine(text.data(), &d));
  EXPECT_EQ(d, (double)std::nextafter(1.0f, 2.0f));
}

TEST(LineReaders, ReportALineWithoutColon) {
  std::vector<char> text = copy_of("count 17");
  int n = 5;
  double d = 5;
  float f = 5;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(GetIntFromLine(text.data(), &n));
  EXPECT_FALSE(GetDoubleFromLine(text.data(), &d));
  EXPECT_FALSE(GetFloatFromLine(text.data(), &f));
  // All three readers print the same report for a line without a colon and leave their outputs at
  // the old value 5.
  std::string line = "COACH ERROR: Observe (GetNumFromLine): malformed count line\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), line + line + line);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(f, 5);

  char* cursor = text.data();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(GetIntOffLine(&cursor, &n));
  testing::internal::GetCapturedStderr();
  // On failure the off-line form sets the cursor to nullptr; its report is captured only to
  // discard it.
  EXPECT_EQ(cursor, nullptr);
}

// Text from the network may be cut anywhere: every scanner, on every
// prefix of a message, stays within the text.
TEST(Scanners, StayInsideTextCutShortAnywhere) {
  // Parentheses, quotes, negative and exponent forms in one message make the prefixes end at many
  // different points of the grammar.
  const std::string message =
      "(see_global 12 ((g r) 52.5 0) ((b) -1.11244e-18 3.5 0.2 -0.1) "
      "((p \"team\" 1 goalie) -50 2e1 0 0 45 -90)) count: 17\n";
  for (size_t n = 0; n <= message.size(); n++) {
    std::vector<char> text = copy_of(message.substr(0, n));
    char* const start = text.data();
    char* const end = start + n;
    char word[8];
    int i;
    double d;
    float f;
    char* cursor;

    cursor = start; get_int(&cursor); EXPECT_LE(cursor, end);
    cursor = start; get_float(&cursor); EXPECT_LE(cursor, end);
    cursor = start; get_double(&cursor); EXPECT_LE(cursor, end);
    cursor = start; get_word(&cursor); EXPECT_LE(cursor, end);
    cursor = start; get_next_word(&cursor); EXPECT_LE(cursor, end);
    cursor = start; get_word(&cursor, word, sizeof word); EXPECT_LE(cursor, end);
    cursor = start; advance_to(':', &cursor); EXPECT_LE(cursor, end);
    // The pointer-only overloads have no cursor to check and run only under the sanitizers' watch.
    get_int(start);
    get_float(start);
    get_double(start);
    // Most prefixes lack the colon, so their reports are captured and discarded.
    testing::internal::CaptureStderr();
    GetIntFromLine(start, &i);
    GetDoubleFromLine(start, &d);
    GetFloatFromLine(start, &f);
    testing::internal::GetCapturedStderr();

    // Repeated scans make progress and end on the terminating zero.
    cursor = start;
    // The bound k <= n ends the loop even if a scan fails to advance, and the check that follows
    // then catches a cursor stuck short of the end.
    for (size_t k = 0; k <= n && *cursor != '\0'; k++) get_float(&cursor);
    EXPECT_EQ(cursor, end);
    cursor = start;
    for (size_t k = 0; k <= n && *cursor != '\0'; k++) get_int(&cursor);
    EXPECT_EQ(cursor, end);
    cursor = start;
    for (size_t k = 0; k <= n && *cursor != '\0'; k++) get_next_word(&cursor);
    EXPECT_EQ(cursor, end);
  }
}

TEST(IsBlank, NewlineSpaceAndTabOnly) {
  const struct {
    char c;
    Bool blank;
  } cases[] = {{'\n', TRUE}, {' ', TRUE}, {'\t', TRUE}, {'\r', FALSE}, {'a', FALSE}, {'\0', FALSE}};
  // '\n' counts as blank here and '\r' does not, unlike the C library's isblank, which accepts
  // only space and tab.
  for (const auto& c : cases) EXPECT_EQ(isblank(c.c), c.blank) << (int)c.c;
}

TEST(StreamHelpers, SkipWhiteSpace) {
  std::istringstream in(" \t\n x");
  // True leaves the first non-white character unread, and a stream of only white space gives
  // false.
  EXPECT_TRUE(skip_white_space(in));
  EXPECT_EQ(in.get(), 'x');
  std::istringstream blank("  \n");
  EXPECT_FALSE(skip_white_space(blank));
}

TEST(StreamHelpers, AdvanceToOnLine) {
  std::istringstream in("ab\ncd");
  // A newline ends the search with false and is consumed, so the next read gets 'c'; a found
  // character stays unread, even when it is the newline itself.
  EXPECT_FALSE(advance_to_on_line(in, 'c'));
  EXPECT_EQ(in.get(), 'c');

  std::istringstream found("abc");
  EXPECT_TRUE(advance_to_on_line(found, 'c'));
  EXPECT_EQ(found.get(), 'c');

  std::istringstream newline("ab\ncd");
  EXPECT_TRUE(advance_to_on_line(newline, '\n'));
  EXPECT_EQ(newline.get(), '\n');

  std::istringstream ended("ab");
  EXPECT_FALSE(advance_to_on_line(ended, 'c'));
}

TEST(GetLeadingDirectory, KeepsThePathUpToTheLastSlash) {
  const struct {
    const char* path;
    size_t outsize;
    const char* dir;
  } cases[] = {
      {"a/b/file.log", 32, "a/b/"},
      {"file.log", 32, "./"},
      {"/x", 32, "/"},
      {"a/b/file.log", 3, "a/"},
  };
  // Without a slash the directory is "./", and an outsize of 3 cuts "a/b/" to "a/".
  for (const auto& c : cases) {
    char out[32];
    get_leading_directory(c.path, out, c.outsize);
    EXPECT_STREQ(out, c.dir) << c.path;
  }
}

// The strict readers of the game logs: one number at the cursor, or
// nothing and the cursor unmoved.
TEST(ScanNumbers, RealsAndIntegers) {
  // Leading spaces and '+' are accepted; ".25" is a real but not an integer; the integer reader
  // stops at '.', 'e' or 'x', so "1e-05" gives 1 and "0x9" gives 0; the long integer keeps its
  // first 18 digits.
  const struct {
    const char* text;
    bool real_read;
    double real;
    bool integer_read;
    long long integer;
    size_t rest;  // characters left after the real
  } cases[] = {
      {"0", true, 0, true, 0, 0},
      {"  -52.5)", true, -52.5, true, -52, 1},
      {"+7", true, 7, true, 7, 0},
      {".25 x", true, 0.25, false, 0, 2},
      {"1e-05", true, 1e-05, true, 1, 0},
      {"-1.11244e-18", true, -1.11244e-18, true, -1, 0},
      {"3e", true, 3, true, 3, 1},
      {"0x9", true, 0, true, 0, 2},
      {"1e400", true, HUGE_VAL, true, 1, 0},
      // Past 19 digits a real is still the nearest double; an integer stops growing.
      {"12345678901234567890123", true, 12345678901234567890123.0, true, 123456789012345678LL, 0},
      {"-", false, 0, false, 0, 1},
      {"x1", false, 0, false, 0, 2},
      {"", false, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    char* cursor = &text[0];
    double real = -1;
    EXPECT_EQ(scan_real(&cursor, &real), c.real_read) << c.text;
    if (c.real_read) {
      // The literals are the nearest doubles, as the reader's values are.
      EXPECT_EQ(real, c.real) << c.text;
      EXPECT_EQ(strlen(cursor), c.rest) << c.text;
    } else {
      // A failed read must leave the cursor where it started, as with "-" and "x1".
      EXPECT_EQ(cursor, &text[0]) << c.text;
    }
    cursor = &text[0];
    long long integer = -1;
    EXPECT_EQ(scan_integer(&cursor, &integer), c.integer_read) << c.text;
    if (c.integer_read) {
      EXPECT_EQ(integer, c.integer) << c.text;
    }
  }
}

}  // namespace
