// Number writers, the parallel-array sort and search, character replacement.
#include <cstring>

#include "utils/saturate.h"
#include "utils/utils.h"

// Writes backwards from last, no terminating zero; returns the count.
int put_int(char* last, int n) {
  if (n == 0) {
    *last = '0';
    return 1;
  }
  // The magnitude in unsigned arithmetic, so that INT_MIN has one too.
  unsigned int u = n < 0 ? 0u - (unsigned int)n : (unsigned int)n;
  int count = 0;
  while (u != 0) {
    last[-count++] = (char)('0' + u % 10);
    u /= 10;
  }
  if (n < 0) last[-count++] = '-';
  return count;
}

int put_float(char* last, float x, int places) {
  for (int i = 0; i < places; i++) x *= 10;
  int k = x >= 0 ? saturate_int(x + 0.5f) : saturate_int(x - 0.5f);
  if (places <= 0) return put_int(last, k);
  unsigned int u = k < 0 ? 0u - (unsigned int)k : (unsigned int)k;
  int count = 0;
  for (int i = 0; i < places; i++) {
    last[-count++] = (char)('0' + u % 10);
    u /= 10;
  }
  last[-count++] = '.';
  if (u == 0) last[-count++] = '0';
  while (u != 0) {
    last[-count++] = (char)('0' + u % 10);
    u /= 10;
  }
  if (k < 0) last[-count++] = '-';
  return count;
}

void BubbleSort(int n, int* keys, float* values) {
  for (int i = 0; i < n - 1; i++) {
    for (int j = i + 1; j < n; j++) {
      if (values[i] > values[j]) {
        float v = values[i];
        values[i] = values[j];
        values[j] = v;
        int k = keys[i];
        keys[i] = keys[j];
        keys[j] = k;
      }
    }
  }
}

// The position at which v belongs in the ascending array values.
int BinarySearch(int n, float* values, float v) {
  if (n <= 0) return 0;
  int low = 0;
  int high = n;
  int mid = n / 2;
  for (;;) {
    if (values[mid] == v) return mid;
    if (v > values[mid]) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
    if (high - low <= 0) break;
    mid = low + (high - low) / 2;
  }
  int r = low > high ? low : high;
  if (r < n && v > values[r]) return r + 1;
  return r;
}

void StrReplace(char* text, char from, char to) {
  size_t len = strlen(text);
  if (len >= 1000) my_error("String of length >1000?");
  for (size_t i = 0; i < len; i++) {
    if (text[i] == from) text[i] = to;
  }
}
