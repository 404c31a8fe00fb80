// The say alphabet and base-74 numerals.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codec/communic.h"

namespace {

// The 74 digits in value order: 'a' is 0, 'A' is 26, '0' is 52 and ' ' is 73.
const char kAlphabet[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-().+*/?<>_ ";

std::string Encode(unsigned long long value) {
  char out[12];
  // Pre-filling with '#' makes any byte the encoder leaves unwritten show up in the result; 12
  // bytes hold 11 digits and a zero.
  memset(out, '#', sizeof(out));
  long2alphanum(value, out);
  return out;
}

struct NumeralCase {
  unsigned long long value;
  const char* numeral;
};

TEST(Alphabet, EncodesMostSignificantDigitFirst) {
  // 74 = 1·74 + 0 gives "ba", 100 = 1·74 + 26 gives "bA", 5475 = 73·74 + 73 gives two spaces, and
  // 0 gives the empty string.
  const NumeralCase cases[] = {
      {0, ""},          {1, "b"},         {25, "z"},    {26, "A"},     {52, "0"},
      {73, " "},        {74, "ba"},       {100, "bA"},  {5475, "  "},  {5476, "baa"},
      {18446744073709551615ull, "d3q2QWCy1Gl"},
  };
  for (const NumeralCase& c : cases) {
    EXPECT_EQ(Encode(c.value), c.numeral) << c.value;
    // Starting at 99 makes a decoder that leaves its output unset fail the comparison.
    unsigned long long wide = 99;
    unsigned long narrow = 99;
    EXPECT_TRUE(alphanum2longlong(c.numeral, &wide)) << c.numeral;
    EXPECT_TRUE(alphanum2long(c.numeral, &narrow)) << c.numeral;
    EXPECT_EQ(wide, c.value) << c.numeral;
    EXPECT_EQ(narrow, c.value) << c.numeral;
  }
}

TEST(Alphabet, LeadingZeroDigitsAreIgnored) {
  // 'a' is the zero digit, so leading 'a's add nothing: "aab" decodes to 1.
  const NumeralCase cases[] = {{0, "a"}, {0, "aaaa"}, {1, "aab"}, {100, "aaaaaaaaaaaaaaaabA"}};
  for (const NumeralCase& c : cases) {
    unsigned long long value = 99;
    EXPECT_TRUE(alphanum2longlong(c.numeral, &value));
    EXPECT_EQ(value, c.value) << c.numeral;
  }
}

TEST(Alphabet, EveryByteDecodesToItsDigitOrIsRejected) {
  // Byte 0 is skipped: it ends the string, and strchr would find the alphabet's own terminator.
  for (int b = 1; b < 256; b++) {
    const char text[2] = {static_cast<char>(b), '\0'};
    const char* at = strchr(kAlphabet, b);
    unsigned long long value = 99;
    testing::internal::CaptureStderr();
    Bool ok = alphanum2longlong(text, &value);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (at != nullptr) {
      EXPECT_TRUE(ok) << b;
      EXPECT_EQ(value, static_cast<unsigned long long>(at - kAlphabet)) << b;
    } else {
      EXPECT_FALSE(ok) << b;
      // A rejected byte still leaves a value of 0 and prints nothing.
      EXPECT_EQ(value, 0u) << b;
    }
  }
}

struct BadCase {
  const char* text;
  unsigned long long before;  // value of the digits before the bad character
};

TEST(Alphabet, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
  const BadCase cases[] = {
      {"b\"c", 1}, {"bA,", 100}, {"\x80", 0}, {"ba\xff" "b", 74}, {"\tb", 0}, {"b\nb", 1},
      {"bab!", 5477},
  };
  for (const BadCase& c : cases) {
    unsigned long long wide = 99;
    unsigned long narrow = 99;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(alphanum2longlong(c.text, &wide)) << c.text;
    EXPECT_FALSE(alphanum2long(c.text, &narrow)) << c.text;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(wide, c.before) << c.text;
    EXPECT_EQ(narrow, c.before) << c.text;
  }
}

TEST(Alphabet, OverflowWrapsSilently) {
  // 12 digits of 73: 74^12 - 1, reduced modulo 2^64.
  unsigned long long expected = 0;
  // The same unsigned arithmetic wraps the expected value the way the decoder must.
  for (int i = 0; i < 12; i++) expected = expected * 74 + 73;
  unsigned long long value = 0;
  EXPECT_TRUE(alphanum2longlong("            ", &value));
  EXPECT_EQ(value, expected);
}

TEST(Alphabet, RoundTripOverExtremeAndRandomValues) {
  std::vector<unsigned long long> values = {0, 1, ~0ull, ~0ull - 1, 1ull << 63, (1ull << 63) - 1};
  // The values lie around each power of 74, where the digit count changes; the bound keeps p·74
  // from overflowing.
  for (unsigned long long p = 1; p <= ~0ull / 74; p *= 74) {
    values.push_back(p - 1);
    values.push_back(p);
    values.push_back(p + 1);
    values.push_back(p * 73);
  }
  for (int bit = 0; bit < 64; bit++) {
    values.push_back((1ull << bit) - 1);
    values.push_back(1ull << bit);
  }
  // A fixed seed makes the random values the same on every run; shifting them varies their length.
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 100000; i++) {
    unsigned long long v = random();
    values.push_back(v);
    values.push_back(v >> (i % 64));
  }
  for (unsigned long long v : values) {
    std::string numeral = Encode(v);
    ASSERT_LE(numeral.size(), 11u) << v;
    // No encoding has a leading zero digit.
    ASSERT_TRUE(v == 0 || numeral[0] != 'a') << v;
    unsigned long long wide = 0;
    unsigned long narrow = 0;
    ASSERT_TRUE(alphanum2longlong(numeral.c_str(), &wide)) << v;
    ASSERT_TRUE(alphanum2long(numeral.c_str(), &narrow)) << v;
    ASSERT_EQ(wide, v) << numeral;
    ASSERT_EQ(narrow, v) << numeral;
  }
}

TEST(Alphabet, BuildingTwiceGivesTheSameTables) {
  init_say_message_allowed_array();
  init_say_message_allowed_array();
  EXPECT_EQ(Encode(18446744073709551615ull), "d3q2QWCy1Gl");
  unsigned long long value = 0;
  // Every digit but 'a' in one numeral must still decode after the tables are built a second time.
  EXPECT_TRUE(alphanum2longlong(kAlphabet + 1, &value));
  EXPECT_FALSE(alphanum2longlong("\"", &value));
}

}  // namespace
