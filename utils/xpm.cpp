/*
 * Reads XPM pictures into arrays of XpmPixel, whose top byte the code treats as alpha, and writes
 * such arrays back out. ReadXpm walks a Cursor through the text: ReadPrologue in the file form,
 * then NextString yields each quoted string in turn, first the header, then the colour lines that
 * fill a Palette through ColourOfLine and ParseColour, then the rows, whose keys are looked up in
 * that palette. Each failure goes through Fail, which fills the caller's XpmProblem and returns
 * false. Both writers share IndexColours, which numbers distinct colours by first appearance and
 * gives colour i the character kColourChars[i].
 */
#include "utils/xpm.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "utils/bounded_text.h"
#include "utils/charclass.h"

namespace {

// Larger files are refused; ReadXpmFile reads one byte more than this to tell.
const size_t kMaxFileBytes = 1 << 20;

// The characters that the writers give the colours, letters and digits
// first: the printable ASCII characters but the quote and the backslash.
const char kColourChars[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.+#$%&'()*,-/:;<=>?@[]^_`{|}~! ";
// The quote is left out because NextString ends a string at any quote; the assert ties
// XPM_ONE_CHAR_COLOURS to the 93 characters here.
static_assert(sizeof kColourChars - 1 == XPM_ONE_CHAR_COLOURS, "one character per colour");
const int kTileSize = 8;

// Sets the line (0 for a problem of the file as a whole) and the message, cut to fit
// problem->what, and returns false so callers can return Fail(...) directly.
__attribute__((format(printf, 3, 4))) bool Fail(XpmProblem* problem, int line, const char* format, ...) {
  problem->line = line;
  va_list args;
  va_start(args, format);
  vsnprintf(problem->what, sizeof problem->what, format, args);
  va_end(args);
  return false;
}

// At most 40 bytes of outside text for a message, bytes outside printable
// ASCII as '?'.
void Shown(const char* text, size_t length, char* out, size_t size) {
  size_t n = length < 40 ? length : 40;
  // size must be at least 4, to keep room for "..." and the zero; a 60-byte text shows 40 bytes,
  // then "...", 43 characters.
  if (n > size - 4) n = size - 4;
  size_t k = 0;
  for (size_t i = 0; i < n; i++) out[k++] = text[i] >= 0x20 && text[i] < 0x7f ? text[i] : '?';
  if (n < length) {
    out[k++] = '.';
    out[k++] = '.';
    out[k++] = '.';
  }
  out[k] = '\0';
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A string's contents without its quotes, their length and the line they stand on.
struct Str {
  const char* p;
  size_t n;
  int line;
};

// p runs to end; line is the 1-based line of p; form decides what separates strings and what ends
// the list.
struct Cursor {
  const char* p;
  const char* end;
  int line;
  XpmForm form;
};

enum Next { NX_String, NX_End, NX_Error };

// Passes blanks, and in a file the commas and comments between strings.
bool SkipSeparators(Cursor* c, XpmProblem* problem) {
  while (c->p < c->end) {
    char ch = *c->p;
    // A // comment stops on its newline, so the newline is counted here on the next pass.
    if (ch == '\n') c->line++;
    if (IsBlank(ch) || (c->form == XF_File && ch == ',')) {
      c->p++;
      continue;
    }
    // In the strings form, and for a '/' that opens no comment or is the last byte, NextString
    // meets the character and judges it.
    if (c->form != XF_File || ch != '/' || c->end - c->p < 2) return true;
    if (c->p[1] == '/') {
      while (c->p < c->end && *c->p != '\n') c->p++;
      continue;
    }
    if (c->p[1] != '*') return true;
    int opened = c->line;
    c->p += 2;
    while (c->end - c->p >= 2 && !(c->p[0] == '*' && c->p[1] == '/')) {
      if (*c->p == '\n') c->line++;
      c->p++;
    }
    // An unclosed block comment is reported at the line where it opened.
    if (c->end - c->p < 2) return Fail(problem, opened, "a comment is not closed");
    c->p += 2;
  }
  return true;
}

// The next quoted string, or the end of the list: "}" in a file, ")" or
// the text's end in the strings form.
Next NextString(Cursor* c, Str* s, XpmProblem* problem) {
  if (!SkipSeparators(c, problem)) return NX_Error;
  if (c->p == c->end) {
    if (c->form == XF_Strings) return NX_End;
    Fail(problem, c->line, "the list of strings is not closed with }");
    return NX_Error;
  }
  char ch = *c->p;
  // The closing character is not consumed, and nothing after it is examined.
  if ((c->form == XF_File && ch == '}') || (c->form == XF_Strings && ch == ')')) return NX_End;
  if (ch != '"') {
    char shown[48];
    Shown(c->p, 1, shown, sizeof shown);
    Fail(problem, c->line, "\"%s\" where a quoted string should be", shown);
    return NX_Error;
  }
  // There are no escapes: the next quote ends the string, and a newline before it is an error.
  const char* start = ++c->p;
  while (c->p < c->end && *c->p != '"' && *c->p != '\n') c->p++;
  if (c->p == c->end || *c->p != '"') {
    Fail(problem, c->line, "a string is not closed on its line");
    return NX_Error;
  }
  *s = {start, (size_t)(c->p - start), c->line};
  c->p++;
  return NX_String;
}

// A count of at most seven digits after blanks.
bool ReadCount(const char** p, const char* end, int* out) {
  while (*p < end && (**p == ' ' || **p == '\t')) (*p)++;
  int value = 0, digits = 0;
  // An eighth digit is read only to make the count fail, so the value stays below 10^8 and fits an
  // int: "12345678 1" fails, "1234567 1" gives 1234567.
  while (*p < end && **p >= '0' && **p <= '9' && digits < 8) {
    value = value * 10 + (**p - '0');
    digits++;
    (*p)++;
  }
  *out = value;
  // The count must end at the string's end or a blank, so "16x" fails.
  return digits > 0 && digits <= 7 && (*p == end || **p == ' ' || **p == '\t');
}

// Only p is lowered, so word must be given in lower case.
bool SameWord(const char* p, size_t n, const char* word) {
  if (strlen(word) != n) return false;
  for (size_t i = 0; i < n; i++) {
    char a = p[i] >= 'A' && p[i] <= 'Z' ? (char)(p[i] - 'A' + 'a') : p[i];
    if (a != word[i]) return false;
  }
  return true;
}

// A colour of a colour line: #RGB, #RRGGBB, #RRRGGGBBB, #RRRRGGGGBBBB,
// None, or one of a few basic names.
bool ParseColour(const char* p, size_t n, XpmPixel* out) {
  static const struct {
    const char* name;
    XpmPixel rgb;
  } kNames[] = {{"black", 0x000000}, {"white", 0xffffff},  {"red", 0xff0000},     {"green", 0x00ff00},
                {"blue", 0x0000ff},  {"yellow", 0xffff00}, {"cyan", 0x00ffff},    {"magenta", 0xff00ff},
                {"gray", 0xbebebe},  {"grey", 0xbebebe},   {"orange", 0xffa500}};
  if (SameWord(p, n, "none")) {
    *out = XPM_NONE;
    return true;
  }
  for (const auto& named : kNames)
    if (SameWord(p, n, named.name)) {
      *out = 0xff000000u | named.rgb;
      return true;
    }
  // Hex takes '#' and 1 to 4 digits per channel: total lengths 4, 7, 10 or 13.
  if (n < 4 || p[0] != '#' || (n - 1) % 3 != 0 || n - 1 > 12) return false;
  size_t digits = (n - 1) / 3;
  XpmPixel rgb = 0;
  for (int channel = 0; channel < 3; channel++) {
    unsigned value = 0;
    for (size_t i = 0; i < digits; i++) {
      int d = hex_digit_of(p[1 + channel * digits + i]);
      if (d < 0) return false;
      value = value * 16 + (unsigned)d;
    }
    // To eight bits: one digit stands for itself twice, more keep their top two.
    value = digits == 1 ? value * 17 : value >> (4 * (digits - 2));
    rgb = rgb << 8 | value;
  }
  *out = 0xff000000u | rgb;
  return true;
}

// The rank of a colour line's key as a colour: c first, then g, g4, m;
// s names a symbol (0); -1 for a word that is no key.
int KeyRank(const char* p, size_t n) {
  if (n == 2 && p[0] == 'g' && p[1] == '4') return 2;
  if (n != 1) return -1;
  switch (*p) {
    case 'c': return 4;
    case 'g': return 3;
    case 'm': return 1;
    // ColourOfLine takes only ranks above 0, so a symbol's value is never the colour.
    case 's': return 0;
    default: return -1;
  }
}

// The colour of a colour line's text after its characters: pairs of a key
// and a value of one or more words; the best-ranked key's value is taken.
bool ColourOfLine(const char* p, const char* end, int line, XpmPixel* colour, XpmProblem* problem) {
  // rank is the key being read (-1 before any) and value its first word (nullptr until it has
  // one); best_rank starts at 0, and a later equal rank never replaces an earlier one.
  int rank = -1, best_rank = 0;
  const char *value = nullptr, *value_end = nullptr, *best = nullptr, *best_end = nullptr;
  for (;;) {
    while (p < end && (*p == ' ' || *p == '\t')) p++;
    const char* word = p;
    while (p < end && *p != ' ' && *p != '\t') p++;
    size_t n = (size_t)(p - word);
    int word_rank = n > 0 ? KeyRank(word, n) : -1;
    // A key's value ends at the next key, or at the line's end.
    if (n == 0 || (word_rank >= 0 && (rank < 0 || value != nullptr))) {
      if (rank > best_rank && value != nullptr) {
        best_rank = rank;
        best = value;
        best_end = value_end;
      }
      // An empty word means the line is used up; the pending key was committed just above.
      if (n == 0) break;
      rank = word_rank;
      value = nullptr;
      continue;
    }
    if (rank < 0) {
      char shown[48];
      Shown(word, n, shown, sizeof shown);
      return Fail(problem, line, "\"%s\" where a colour line has a key (c, g, g4, m or s)", shown);
    }
    if (value == nullptr) value = word;
    // A value may span several words; value_end follows the last.
    value_end = p;
  }
  if (best == nullptr) return Fail(problem, line, "the colour line gives no colour (such as c #1f6f3a)");
  // In "c #1f6f3a m white", c is committed when m arrives, m's rank 1 does not beat 4, and the
  // colour is 0xff1f6f3a.
  if (!ParseColour(best, (size_t)(best_end - best), colour)) {
    char shown[48];
    Shown(best, (size_t)(best_end - best), shown, sizeof shown);
    return Fail(problem, line, "colour \"%s\" is none of #RRGGBB, #RGB, None or a basic name such as black", shown);
  }
  return true;
}

// The declaration before the strings: "/* XPM */" first, then anything up
// to "{".
bool ReadPrologue(Cursor* c, XpmProblem* problem) {
  while (c->p < c->end && IsBlank(*c->p)) {
    if (*c->p == '\n') c->line++;
    c->p++;
  }
  const char* p = c->p;
  bool marked = c->end - p >= 2 && p[0] == '/' && p[1] == '*';
  if (marked) {
    p += 2;
    while (p < c->end && (*p == ' ' || *p == '\t')) p++;
    marked = c->end - p >= 3 && memcmp(p, "XPM", 3) == 0;
    p += marked ? 3 : 0;
    while (marked && p < c->end && (*p == ' ' || *p == '\t')) p++;
    marked = marked && c->end - p >= 2 && p[0] == '*' && p[1] == '/';
  }
  if (!marked) return Fail(problem, c->line, "it does not begin with /* XPM */: no XPM picture");
  c->p = p + 2;
  // The declaration between the mark and "{" is passed over unchecked.
  while (c->p < c->end && *c->p != '{') {
    if (*c->p == '\n') c->line++;
    c->p++;
  }
  if (c->p == c->end) return Fail(problem, c->line, "no { opens the picture's strings");
  c->p++;
  return true;
}

// Colour lines in file order; keys holds each line's cpp characters with no terminating zero.
struct Palette {
  int count;
  int cpp;
  char keys[XPM_MAX_COLOURS][XPM_MAX_CPP];
  XpmPixel colours[XPM_MAX_COLOURS];
  short by_char[256];  // one character per pixel: the colour of each byte, or -1

  // Reads cpp bytes at key, so the caller must have that many; one character per pixel is a table
  // lookup, more are a linear search over count keys.
  int Find(const char* key) const {
    if (cpp == 1) return by_char[(unsigned char)key[0]];
    for (int i = 0; i < count; i++)
      if (memcmp(keys[i], key, (size_t)cpp) == 0) return i;
    return -1;
  }
};

}  // namespace

bool ReadXpm(const char* text, size_t length, XpmForm form, const XpmLimits& limits, XpmPixel* pixels,
             XpmProblem* problem) {
  Cursor c = {text, text + length, 1, form};
  *problem = {0, ""};
  if (form == XF_File && !ReadPrologue(&c, problem)) return false;
  Str s;
  Next next = NextString(&c, &s, problem);
  if (next == NX_Error) return false;
  if (next == NX_End) return Fail(problem, c.line, "no header string (\"WIDTH HEIGHT COLOURS CHARS_PER_PIXEL\")");
  const char* h = s.p;
  const char* h_end = s.p + s.n;
  int width, height, colours, cpp;
  if (!ReadCount(&h, h_end, &width) || !ReadCount(&h, h_end, &height) || !ReadCount(&h, h_end, &colours) ||
      !ReadCount(&h, h_end, &cpp)) {
    char shown[48];
    Shown(s.p, s.n, shown, sizeof shown);
    return Fail(problem, s.line, "the header \"%s\" is not \"WIDTH HEIGHT COLOURS CHARS_PER_PIXEL\"", shown);
  }
  // What may follow: a hot spot and the mark of extensions.
  bool extensions = false;
  // XPMEXT anywhere after the four counts marks extensions; the rest of the header is not checked.
  for (const char* p = h; h_end - p >= 6; p++)
    if (memcmp(p, "XPMEXT", 6) == 0) extensions = true;
  // The size must equal the limits exactly, so pixels must hold limits.width * limits.height
  // values.
  if (width != limits.width || height != limits.height)
    return Fail(problem, s.line, "the picture is %d x %d pixels; it must be %d x %d", width, height, limits.width,
                limits.height);
  if (cpp < 1 || cpp > XPM_MAX_CPP)
    return Fail(problem, s.line, "%d characters per pixel; 1 to %d are read", cpp, XPM_MAX_CPP);
  int most = limits.colours < XPM_MAX_COLOURS ? limits.colours : XPM_MAX_COLOURS;
  if (colours < 1 || colours > most)
    return Fail(problem, s.line, "%d colours; a picture here has 1 to %d", colours, most);

  Palette palette;
  palette.count = 0;
  palette.cpp = cpp;
  // Every byte 0xff makes each entry -1.
  memset(palette.by_char, 0xff, sizeof palette.by_char);
  for (int i = 0; i < colours; i++) {
    next = NextString(&c, &s, problem);
    if (next == NX_Error) return false;
    if (next == NX_End) return Fail(problem, c.line, "the picture ends after %d of its %d colour lines", i, colours);
    if (s.n < (size_t)cpp) return Fail(problem, s.line, "a colour line shorter than its %d characters", cpp);
    // A duplicate is caught against the keys added so far, before this line joins them.
    if (palette.Find(s.p) >= 0) {
      char shown[48];
      Shown(s.p, (size_t)cpp, shown, sizeof shown);
      return Fail(problem, s.line, "the characters \"%s\" name a second colour", shown);
    }
    XpmPixel colour = XPM_NONE;
    if (!ColourOfLine(s.p + cpp, s.p + s.n, s.line, &colour, problem)) return false;
    memcpy(palette.keys[i], s.p, (size_t)cpp);
    palette.colours[i] = colour;
    if (cpp == 1) palette.by_char[(unsigned char)s.p[0]] = (short)i;
    palette.count++;
  }
  // In size_t, so the product cannot overflow an int.
  const size_t row_length = (size_t)width * (size_t)cpp;
  for (int row = 0; row < height; row++) {
    next = NextString(&c, &s, problem);
    if (next == NX_Error) return false;
    if (next == NX_End) return Fail(problem, c.line, "the picture ends after %d of its %d rows", row, height);
    // The exact length guarantees Find has cpp bytes at every key.
    if (s.n != row_length)
      return Fail(problem, s.line, "row %d has %zu characters; %d pixels of %d make %zu", row + 1, s.n, width, cpp,
                  row_length);
    for (int x = 0; x < width; x++) {
      const char* key = s.p + (size_t)x * (size_t)cpp;
      int index = palette.Find(key);
      if (index < 0) {
        char shown[48];
        Shown(key, (size_t)cpp, shown, sizeof shown);
        return Fail(problem, s.line, "row %d, pixel %d: \"%s\" names no colour", row + 1, x + 1, shown);
      }
      // Rows are stored as they are read, so after a failure the earlier rows are already in
      // pixels.
      pixels[(size_t)row * (size_t)width + (size_t)x] = palette.colours[index];
    }
  }
  // Extensions after the rows are passed by; anything else is too much.
  while ((next = NextString(&c, &s, problem)) == NX_String)
    if (!extensions) return Fail(problem, s.line, "a string after the last of the %d rows", height);
  // With extensions the trailing strings are skipped unparsed; NX_Error gives false with problem
  // set by NextString.
  return next == NX_End;
}

bool ReadXpmFile(const char* path, const XpmLimits& limits, XpmPixel* pixels, XpmProblem* problem) {
  *problem = {0, ""};
  FILE* file = fopen(path, "rb");
  if (file == nullptr) return Fail(problem, 0, "cannot be read: %s", strerror(errno));
  // A file of exactly kMaxFileBytes is accepted; anything larger fills the extra byte.
  std::vector<char> text(kMaxFileBytes + 1);
  size_t length = fread(text.data(), 1, text.size(), file);
  // errno is taken before fclose can change it; EIO is reported when the stream failed without
  // setting errno.
  int error = ferror(file) ? (errno != 0 ? errno : EIO) : 0;
  fclose(file);
  if (error != 0) return Fail(problem, 0, "cannot be read: %s", strerror(error));
  if (length > kMaxFileBytes) return Fail(problem, 0, "larger than 1 MB: no picture of %d x %d", limits.width, limits.height);
  return ReadXpm(text.data(), length, XF_File, limits, pixels, problem);
}

namespace {

// Only a zero top byte is written as None; any other pixel keeps just its low 24 bits, so partial
// alpha is lost.
void AddColour(BoundedText* out, char key, XpmPixel colour) {
  if ((colour >> 24) == 0)
    out->Add("\"%c c None\"", key);
  else
    out->Add("\"%c c #%06x\"", key, (unsigned)(colour & 0xffffff));
}

// The distinct colours of the pixels, in the order of their first pixels,
// and each pixel's index among them; -1 when they are more than most.
int IndexColours(const XpmPixel* pixels, int width, int height, int stride, XpmPixel* colours, int most,
                 unsigned char* indices) {
  int count = 0;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      XpmPixel p = pixels[(size_t)y * (size_t)stride + (size_t)x];
      // All pixels with a zero top byte become XPM_NONE and so share one entry.
      if ((p >> 24) == 0) p = XPM_NONE;
      int i = 0;
      while (i < count && colours[i] != p) i++;
      if (i == count) {
        // On -1, colours and indices are left partly written.
        if (count == most) return -1;
        colours[count++] = p;
      }
      // indices is packed at width per row while pixels is read at stride; most must stay within
      // an unsigned char.
      indices[(size_t)y * (size_t)width + (size_t)x] = (unsigned char)i;
    }
  return count;
}

}  // namespace

size_t EncodeXpmTile(const XpmPixel* pixels, int stride, char* out, size_t size) {
  XpmPixel colours[kTileSize * kTileSize];
  unsigned char indices[kTileSize * kTileSize];
  // 64 pixels cannot hold more than 64 colours, so count is never -1 here.
  int count = IndexColours(pixels, kTileSize, kTileSize, stride, colours, kTileSize * kTileSize, indices);
  BoundedText o = {out, size, 0, size == 0};
  // Blank-separated strings without commas or braces, the form ReadXpm reads as XF_Strings.
  o.Add("\"%d %d %d 1\"", kTileSize, kTileSize, count);
  for (int i = 0; i < count; i++) {
    o.Add(" ");
    AddColour(&o, kColourChars[i], colours[i]);
  }
  for (int y = 0; y < kTileSize; y++) {
    char row[kTileSize + 1];
    for (int x = 0; x < kTileSize; x++) row[x] = kColourChars[indices[y * kTileSize + x]];
    row[kTileSize] = '\0';
    o.Add(" \"%s\"", row);
  }
  // 0 when the text did not all fit, as o.full reports.
  return o.full ? 0 : o.used;
}

bool WriteXpm(FILE* out, const XpmPixel* pixels, int width, int height, const char* name) {
  XpmPixel colours[XPM_ONE_CHAR_COLOURS];
  std::vector<unsigned char> indices((size_t)width * (size_t)height);
  int count = IndexColours(pixels, width, height, width, colours, XPM_ONE_CHAR_COLOURS, indices.data());
  // Too many colours: false, before anything is written.
  if (count < 0) return false;
  // ReadPrologue and SkipSeparators pass over this mark, declaration and comment, so ReadXpm reads
  // the result as XF_File.
  fprintf(out, "/* XPM */\nstatic char *%s[] = {\n/* columns rows colours chars-per-pixel */\n\"%d %d %d 1\",\n",
          name, width, height, count);
  for (int i = 0; i < count; i++) {
    char line[32];
    BoundedText o = {line, sizeof line, 0, false};
    AddColour(&o, kColourChars[i], colours[i]);
    fprintf(out, "%s,\n", line);
  }
  std::vector<char> row((size_t)width + 1);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) row[(size_t)x] = kColourChars[indices[(size_t)y * (size_t)width + (size_t)x]];
    row[(size_t)width] = '\0';
    fprintf(out, "\"%s\"%s\n", row.data(), y + 1 < height ? "," : "");
  }
  fputs("};\n", out);
  // true only when the buffered text was flushed without a stream error.
  return fflush(out) == 0 && !ferror(out);
}
