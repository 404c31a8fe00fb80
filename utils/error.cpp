// The one error report, and the developer's core dump.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "utils/utils.h"

// Writes one line to stderr, prefixed with "COACH ERROR:", and returns; it never stops the
// program, and every overload below ends here.
void my_error(const char* msg) {
  fprintf(stderr, "%s ERROR: %s\n", "COACH", msg);
}

// Formats into a 100-byte buffer, so a longer text is cut at 99 characters.
template <typename... Args>
static void report_formatted(const char* fmt, Args... args) {
  char text[100];
  snprintf(text, sizeof text, fmt, args...);
  my_error(text);
}

// Each int and string overload passes its arguments straight to report_formatted, so the format
// must take exactly those arguments in that order.
void my_error(const char* fmt, int i1) { report_formatted(fmt, i1); }
void my_error(const char* fmt, int i1, int i2) { report_formatted(fmt, i1, i2); }
void my_error(const char* fmt, int i1, int i2, int i3) { report_formatted(fmt, i1, i2, i3); }
void my_error(const char* fmt, int i1, int i2, int i3, int i4) {
  report_formatted(fmt, i1, i2, i3, i4);
}
void my_error(const char* fmt, int i1, int i2, int i3, int i4, int i5) {
  report_formatted(fmt, i1, i2, i3, i4, i5);
}
void my_error(const char* fmt, int i1, int i2, int i3, int i4, int i5, int i6) {
  report_formatted(fmt, i1, i2, i3, i4, i5, i6);
}
void my_error(const char* fmt, const char* s1) { report_formatted(fmt, s1); }
void my_error(const char* fmt, const char* s1, const char* s2) { report_formatted(fmt, s1, s2); }
void my_error(const char* fmt, const char* s1, const char* s2, const char* s3) {
  report_formatted(fmt, s1, s2, s3);
}

// Takes any printf arguments and cuts the text at 599 characters, where the fixed overloads cut it
// at 99.
void my_error_formatted(const char* format, ...) {
  char text[600];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  my_error(text);
}

// Ignores its message, writes "dumping core" with no newline, and ends the process through abort.
void dump_core(const char*) {
  fprintf(stderr, "dumping core");
  abort();
}
