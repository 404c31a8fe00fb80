// Random numbers from the system's random generator.
#include <cstdio>
#include <cstdlib>
#include <sys/time.h>

#include "utils/saturate.h"
#include "utils/utils.h"

int int_random(int n) {
  static bool seeded = false;
  if (!seeded) {
    struct timeval now;
    gettimeofday(&now, nullptr);
    srandom((unsigned int)now.tv_usec);
    seeded = true;
  }
  if (n > 2) return (int)(random() % n);
  if (n == 2) return random() % 112 <= 55 ? 1 : 0;
  if (n == 1) return 0;
  printf("int_random(%d) ?\n", n);
  my_error("You called int_random(<=0)");
  return 0;
}

// Two draws make a fraction in [0, 1]; its rounding to float can give
// exactly 1, and so hi.
float range_random(float lo, float hi) {
  int a = int_random(10000);
  int b = int_random(10000);
  float f = (float)((a + b * 10000.0) / 100000000.0);
  return lo + (hi - lo) * f;
}

int very_random_int(int n) {
  int r = saturate_int(range_random(0, (float)n));
  return r == n ? n - 1 : r;
}
