// Error reporting, text scanners and small numeric helpers.
#ifndef UTILS_UTILS_H
#define UTILS_UTILS_H

#include <cstddef>
#include <istream>

#include "core/core.h"

// ---- error reporting ----
// Writes "COACH ERROR: <msg>\n" to standard error. The formatted forms cut
// their text at 99 characters.
void my_error(const char* msg);
void my_error(const char* fmt, int i1);
void my_error(const char* fmt, int i1, int i2);
void my_error(const char* fmt, int i1, int i2, int i3);
void my_error(const char* fmt, int i1, int i2, int i3, int i4);
void my_error(const char* fmt, int i1, int i2, int i3, int i4, int i5);
void my_error(const char* fmt, int i1, int i2, int i3, int i4, int i5, int i6);
void my_error(const char* fmt, const char* s1);
void my_error(const char* fmt, const char* s1, const char* s2);
void my_error(const char* fmt, const char* s1, const char* s2, const char* s3);
// Any arguments, a text of up to 599 characters.
void my_error_formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Ends the process with a core image (abort).
void dump_core(const char* text);

// ---- text scanners ----
// Cursor forms move the caller's cursor; char* forms scan a private copy.
// No scanner moves past the terminating zero of the text: a skip that
// reaches it stops on it, and a number scanner then returns what it has
// read (0 when nothing). No scanner reads past the character that ends
// its number. A real is the nearest float or double to the decimal number
// read, as strtof and strtod give it; get_float saturates at -FLT_MAX and
// FLT_MAX instead of giving an infinity.
int get_int(char** cursor);
float get_float(char** cursor);
double get_double(char** cursor);
int get_int(char* text);
float get_float(char* text);
double get_double(char* text);
// Moves the cursor to the first letter (or onto the terminating zero).
void get_word(char** cursor);
// Skips the letters under the cursor, then every non-letter.
void get_next_word(char** cursor);
// Copies the next blank-separated word into out (at most outsize - 1
// characters; a longer word is cut, the cursor still passes all of it).
void get_word(char** cursor, char* out, size_t outsize);
// Strict, fast readers of one number at the cursor (after blanks), as the
// game logs write numbers: [-]digits[.digits][e[+-]digits] for a real,
// [-]digits for an integer. FALSE, with the cursor unmoved, when no such
// number starts there. A real is the nearest double, as strtod gives it.
bool scan_real(char** cursor, double* out);
bool scan_integer(char** cursor, long long* out);
// Moves the cursor to the first c; TRUE when found, FALSE when the cursor
// stopped on the terminating zero instead.
Bool advance_to(char c, char** cursor);
Bool GetIntOffLine(char** cursor, int* out);
Bool GetDoubleOffLine(char** cursor, double* out);
Bool GetIntFromLine(char* line, int* out);
Bool GetDoubleFromLine(char* line, double* out);
Bool GetFloatFromLine(char* line, float* out);
Bool isblank(char c);
Bool skip_white_space(std::istream& in);
Bool advance_to_on_line(std::istream& in, char c);
// Copies text into a field of the given capacity, cutting what does not fit.
void CopyText(char* field, size_t capacity, const char* text);
// out must hold strlen(path) + 3 bytes; outsize bounds the copy.
void get_leading_directory(const char* path, char* out, size_t outsize);

// ---- numeric and miscellaneous helpers ----
int closest_int(float x);
float GetDistance(float* x1, float* y1, float* x2, float* y2);
float weighted_avg(float a, float b, float weight_a, float weight_b);
float SumGeomSeries(float first, float ratio, int n);
float SolveForLengthGeomSeries(float first, float ratio, float sum);
float SolveForSumGeomSeries(float first, float ratio, float sum);
void NormalizeAngleDeg(int* a);
void NormalizeAngleDeg(float* a);
float GetNormalizeAngleDeg(float a);
void NormalizeAngleRad(float* a);
float Round(float x, int power);
int put_int(char* last, int n);
int put_float(char* last, float x, int places);
void BubbleSort(int n, int* keys, float* values);
int BinarySearch(int n, float* values, float v);
void StrReplace(char* text, char from, char to);
int int_random(int n);
float range_random(float lo, float hi);
int very_random_int(int n);
// Builds "<prefix>-<Mon><day>-<h>:<m>:<s>.dat" from the first line of
// "../date.log" into out (at most outsize - 1 characters).
void GetStampedName(char* out, size_t outsize, const char* prefix);

#endif
