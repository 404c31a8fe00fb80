// The exact conversion for the numbers that the quick one leaves: fast_float
// is correctly rounded for every length and exponent, and several times
// faster than strtod on them.
#include <fast_float/fast_float.h>

#include "utils/decimal.h"

template <typename T>
static T convert(const char* first, const char* last) {
  T value = 0;
  if (fast_float::from_chars(first, last, value).ec != std::errc()) return 0;
  return value;
}

float float_from_text(const char* first, const char* last) { return convert<float>(first, last); }

double double_from_text(const char* first, const char* last) { return convert<double>(first, last); }
