// Text formatted into a buffer of fixed size, piece by piece.
#ifndef UTILS_BOUNDED_TEXT_H
#define UTILS_BOUNDED_TEXT_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// Full once a piece did not fit: nothing more is added, and what was
// written before that piece stays whole and terminated.
struct BoundedText {
  char* out;
  size_t size;
  size_t used;
  bool full;

  __attribute__((format(printf, 2, 3))) void Add(const char* format, ...) {
    if (full || used >= size) {
      full = true;
      return;
    }
    va_list args;
    va_start(args, format);
    int n = vsnprintf(out + used, size - used, format, args);
    va_end(args);
    if (n < 0 || (size_t)n >= size - used) {
      // The cut piece is taken back.
      out[used] = '\0';
      full = true;
      return;
    }
    used += (size_t)n;
  }
};

#endif
