// Rounding, angles, distances and geometric series.
#include <cmath>

#include "utils/saturate.h"
#include "utils/utils.h"

// Halves round away from zero: 2.5 gives 3, -2.5 gives -3; the shifted value goes through
// saturate_int.
int closest_int(float x) {
  if (x >= 0) return saturate_int(x + 0.5f);
  return saturate_int(x - 0.5f);
}

float GetDistance(float* x1, float* y1, float* x2, float* y2) {
  float dx = *x1 - *x2;
  float dy = *y1 - *y2;
  return std::sqrt(dx * dx + dy * dy);
}

float weighted_avg(float a, float b, float weight_a, float weight_b) {
  return (a * weight_a + b * weight_b) / (weight_a + weight_b);
}

// Builds ratio^n by n multiplications, then returns first * (ratio^n - 1) / (ratio - 1): first 2,
// ratio 0.5, n 3 gives 3.5; n <= 0 gives 0.
float SumGeomSeries(float first, float ratio, int n) {
  float power = 1;
  for (int i = 0; i < n; i++) power *= ratio;
  float factor = n <= 0 ? 0 : power - 1;
  return first * factor / (ratio - 1);
}

// The number of terms (fractional) after which the series reaches sum;
// -1 when it never does.
float SolveForLengthGeomSeries(float first, float ratio, float sum) {
  if (ratio < 0) my_error("SolveForSumGeomSeries: can't take r < 0");
  // Inverts the sum, ratio^n = (ratio - 1) * sum / first + 1: for first 2, ratio 0.5, sum 3.5, t
  // is 0.125 and n is 3; t <= 0 means the sum lies beyond reach.
  float t = (ratio - 1) * sum / first + 1;
  if (t <= 0) return -1;
  return (float)(std::log((double)t) / std::log((double)ratio));
}

float SolveForSumGeomSeries(float first, float ratio, float sum) {
  return SolveForLengthGeomSeries(first, ratio, sum);
}

// Beyond ±5000 degrees the angle becomes 0 instead of being wrapped; otherwise it lands in [-180,
// 180]: 540 gives 180, -190 gives 170.
void NormalizeAngleDeg(int* a) {
  if (*a > 5000 || *a < -5000) {
    *a = 0;
    return;
  }
  while (*a > 180) *a -= 360;
  while (*a < -180) *a += 360;
}

void NormalizeAngleDeg(float* a) {
  if (std::fabs(*a) > 5000) {
    *a = 0;
    return;
  }
  while (*a > 180) *a -= 360;
  while (*a < -180) *a += 360;
}

float GetNormalizeAngleDeg(float a) {
  NormalizeAngleDeg(&a);
  return a;
}

void NormalizeAngleRad(float* a) {
  if (std::fabs((double)*a / M_PI * 180) > 5000) {
    *a = 0;
    return;
  }
  while ((double)*a > M_PI) *a = (float)((double)*a - 2 * M_PI);
  while ((double)*a < -M_PI) *a = (float)((double)*a + 2 * M_PI);
}

// Halves go away from zero; 0 comes out as -0.
float Round(float x, int power) {
  // Example: Round(37, 1) has unit 10 and rest 7 >= 5, giving 40; Round(-34, 1) gives -30.
  float sign = x > 0 ? 1 : -1;
  double unit = std::pow(10.0, power);
  double magnitude = std::fabs((double)x);
  double rest = std::fmod(magnitude, unit);
  if (rest >= unit / 2) return (float)(unit - rest + magnitude) * sign;
  return (float)(magnitude - rest) * sign;
}
