/*
 * Copies text into a bounded field, cut to capacity - 1 characters and zero-terminated.
 */
#include <cstring>

#include "utils/utils.h"

void CopyText(char* field, size_t capacity, const char* text) {
  if (capacity == 0) return;
  size_t n = strnlen(text, capacity - 1);
  memcpy(field, text, n);
  field[n] = '\0';
}
