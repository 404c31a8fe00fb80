// XPM pictures (XPM3): the C-array text form of a picture file, and the
// bare list of quoted strings in which the server's team graphic tiles
// travel. Outside input: every read is bounded by the text's length and
// the picture's size, whatever the text holds.
#ifndef UTILS_XPM_H
#define UTILS_XPM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A pixel: 0xAARRGGBB, alpha 0xff for a colour, 0 for None (transparent).
typedef uint32_t XpmPixel;
#define XPM_NONE 0u

// The colours that one character per pixel can tell apart: the printable
// ASCII characters but the quote and the backslash.
#define XPM_ONE_CHAR_COLOURS 93
// The most colours and characters per pixel that the reader takes.
#define XPM_MAX_COLOURS 256
#define XPM_MAX_CPP 4

// The picture expected: its exact size and its most colours.
struct XpmLimits {
  int width, height;
  int colours;
};

// Where and what: the text's line (from 1; 0 when no line applies) and
// one sentence.
struct XpmProblem {
  int line;
  char what[200];
};

enum XpmForm {
  XF_File,    // "/* XPM */", a declaration, then "{" the strings "}"
  XF_Strings  // the strings alone, separated by blanks, up to the end or ')'
};

// Reads the picture of text (length bytes, no terminating zero needed)
// into pixels (limits.width * limits.height, row by row). FALSE, with
// *problem filled, when the text is no XPM picture of the limits: the
// header, a colour line or a row does not parse, a row's length is not
// width times the characters per pixel, a pixel names no colour, the size
// differs or the colours are too many.
bool ReadXpm(const char* text, size_t length, XpmForm form, const XpmLimits& limits, XpmPixel* pixels,
             XpmProblem* problem);

// ReadXpm of a file's whole content (at most 1 MB). A file that cannot be
// read is a problem at line 0 with the system's reason.
bool ReadXpmFile(const char* path, const XpmLimits& limits, XpmPixel* pixels, XpmProblem* problem);

// The 8 x 8 block of pixels at pixels (rows stride apart) as the strings
// of a tile: "8 8 N 1" then one line per colour that the block uses, in
// the order of their first pixels ("a c #rrggbb" or "a c None"), then the
// 8 rows, each string quoted and separated by one blank. Returns the
// length written, or 0 when it does not fit size.
size_t EncodeXpmTile(const XpmPixel* pixels, int stride, char* out, size_t size);

// Writes the picture as an XPM file with one character per pixel; FALSE
// when it has more than XPM_ONE_CHAR_COLOURS colours or a write fails.
bool WriteXpm(FILE* out, const XpmPixel* pixels, int width, int height, const char* name);

#endif
