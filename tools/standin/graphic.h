// The team graphic: the coached team's logo, 32 x 8 tiles of 8 x 8
// pixels, each sent by the coach before the kick-off as
//   (team_graphic (X Y "8 8 N CPP" "C c #RRGGBB" ... "ROW" ...))
// checked and answered as today's server does (src/coach.cpp,
// OnlineCoach::team_graphic; src/xpmholder.cpp), recorded in the game log
// as the server records it (src/serializermonitor.cpp, a message of board
// 1 "(team_graphic_l (X Y "8 8 N 1" ...)" in versions 1 to 6, an object
// {"team_graphic":{"side":"l","x":X,"y":Y,"xpm":[...]}} in JSON), and
// assembled into the picture that --write-graphic writes as an XPM file.
#ifndef TOOLS_STANDIN_GRAPHIC_H
#define TOOLS_STANDIN_GRAPHIC_H

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "gamelog.h"

namespace standin {

const int kGraphicColumns = 32, kGraphicRows = 8, kTileSide = 8;
const int kGraphicWidth = kGraphicColumns * kTileSide, kGraphicHeight = kGraphicRows * kTileSide;
// A datagram of 8192 bytes holds fewer strings than this.
const int kMaxTileStrings = 4096;
const int kMaxGraphicColours = 4096;
const int kColourText = 40;

struct Piece {
  const char* p;
  size_t n;
};

// A tile as the server reads it: from the first quote, a header string of
// four numbers, then COLOURS strings of at least one character and HEIGHT
// strings of WIDTH * CPP characters each; nothing after them is looked at.
struct XpmTile {
  int width, height, colours, cpp;
  int nlines;                     // the colour lines, then the rows
  Piece lines[kMaxTileStrings];
};

// One blank-separated number as sscanf's %d reads it; false past an int.
inline bool tile_number(const char** p, int* out) {
  while (**p == ' ' || **p == '\t' || **p == '\n') (*p)++;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(*p, &end, 10);
  if (end == *p || errno != 0 || v < INT_MIN || v > INT_MAX) return false;
  *out = (int)v;
  *p = end;
  return true;
}

inline void skip_blanks(const char** p) {
  while (**p == ' ' || **p == '\t' || **p == '\n' || **p == '\r' || **p == '\f' || **p == '\v') (*p)++;
}

// A quoted string of at least one character at *p (after blanks).
inline bool tile_string(const char** p, Piece* out) {
  skip_blanks(p);
  if (**p != '"') return false;
  const char* start = *p + 1;
  const char* close = std::strchr(start, '"');
  if (close == nullptr || close == start) return false;
  *out = {start, (size_t)(close - start)};
  *p = close + 1;
  return true;
}

// false: (error invalid_xpm_data).
inline bool read_xpm_tile(const char* text, XpmTile* t) {
  const char* p = std::strchr(text, '"');
  if (p == nullptr) return false;
  p++;
  if (!tile_number(&p, &t->width) || !tile_number(&p, &t->height) || !tile_number(&p, &t->colours) ||
      !tile_number(&p, &t->cpp))
    return false;
  skip_blanks(&p);
  if (*p != '"') return false;
  p++;
  int colours = t->colours > 0 ? t->colours : 0, height = t->height > 0 ? t->height : 0;
  if (colours + height > kMaxTileStrings) return false;
  t->nlines = 0;
  long long row = (long long)t->width * t->cpp;
  for (int i = 0; i < colours + height; i++) {
    Piece& s = t->lines[t->nlines++];
    if (!tile_string(&p, &s)) return false;
    if (i >= colours && (long long)s.n != row) return false;
  }
  return true;
}

// The picture assembled from the tiles taken, and the counts.
struct TeamGraphicState {
  int commands, taken, refused;
  bool have[kGraphicRows][kGraphicColumns];
  int tiles;  // distinct tiles of the picture taken
  // Each pixel's colour: an index into colours; 0 is None (no tile there).
  unsigned short pixel[kGraphicHeight][kGraphicWidth];
  char colours[kMaxGraphicColours][kColourText];
  int ncolours;
};

// The colour of a colour line: the words after the key c up to the next
// key (libXpm's keys c, m, g4, g, s), or the whole line after the pixel's
// characters when it has no c.
inline void colour_of_line(const Piece& line, int cpp, char* out, size_t size) {
  const char* p = line.p + (cpp > 0 && (size_t)cpp <= line.n ? cpp : line.n);
  const char* end = line.p + line.n;
  const char* value = nullptr;
  const char* value_end = nullptr;
  bool in_c = false;
  while (p < end) {
    while (p < end && *p == ' ') p++;
    const char* w = p;
    while (p < end && *p != ' ') p++;
    size_t n = (size_t)(p - w);
    if (n == 0) break;
    bool key = (n == 1 && std::strchr("cmgs", *w)) || (n == 2 && w[0] == 'g' && w[1] == '4');
    if (key && !(in_c && value == nullptr)) {
      if (in_c) break;
      in_c = n == 1 && *w == 'c';
      continue;
    }
    if (in_c) {
      if (value == nullptr) value = w;
      value_end = p;
    }
  }
  if (value == nullptr) {
    value = line.p + (cpp > 0 && (size_t)cpp <= line.n ? cpp : line.n);
    value_end = end;
    while (value < value_end && *value == ' ') value++;
  }
  size_t n = (size_t)(value_end - value);
  if (n >= size) n = size - 1;
  std::memcpy(out, value, n);
  out[n] = '\0';
}

// The picture's index of a colour; None is 0, where no tile came.
inline int colour_index(TeamGraphicState& s, const char* colour) {
  if (strcasecmp(colour, "none") == 0) return 0;
  for (int i = 1; i < s.ncolours; i++)
    if (std::strcmp(s.colours[i], colour) == 0) return i;
  if (s.ncolours == kMaxGraphicColours) return 0;
  std::snprintf(s.colours[s.ncolours], kColourText, "%s", colour);
  return s.ncolours++;
}

// A tile taken, into the picture; a pixel whose characters name no
// colour of the tile is left without one.
inline void place_tile(TeamGraphicState& s, int x, int y, const XpmTile& t) {
  if (s.ncolours == 0) {
    std::snprintf(s.colours[0], kColourText, "None");
    s.ncolours = 1;
  }
  const int colours = t.colours > 0 ? t.colours : 0;
  int index[kMaxTileStrings];
  for (int i = 0; i < colours; i++) {
    char colour[kColourText];
    colour_of_line(t.lines[i], t.cpp, colour, sizeof colour);
    index[i] = colour_index(s, colour);
  }
  for (int r = 0; r < kTileSide; r++) {
    const Piece& row = t.lines[colours + r];
    for (int c = 0; c < kTileSide; c++) {
      const char* key = row.p + (size_t)c * (size_t)t.cpp;
      int found = 0;
      for (int i = 0; i < colours && found == 0; i++)
        if (t.lines[i].n >= (size_t)t.cpp && std::memcmp(t.lines[i].p, key, (size_t)t.cpp) == 0) found = index[i];
      s.pixel[y * kTileSide + r][x * kTileSide + c] = (unsigned short)found;
    }
  }
  if (!s.have[y][x]) s.tiles++;
  s.have[y][x] = true;
}

// A string as the server prints it (std::quoted, tabs as blanks).
inline void quoted(LogBuf& out, const char* p, size_t n) {
  out.str("\"");
  for (size_t i = 0; i < n; i++) {
    char c = p[i] == '\t' ? ' ' : p[i];
    if (c == '"' || c == '\\') out.str("\\");
    out.bytes(&c, 1);
  }
  out.str("\"");
}

// The tile's strings as the server keeps them: the header rewritten as
// "W H N CPP", then the colour lines and the rows as received.
inline void tile_strings(LogBuf& out, const XpmTile& t, char separator) {
  char head[64];
  std::snprintf(head, sizeof head, "%d %d %d %d", t.width, t.height, t.colours, t.cpp);
  quoted(out, head, std::strlen(head));
  for (int i = 0; i < t.nlines; i++) {
    out.bytes(&separator, 1);
    quoted(out, t.lines[i].p, t.lines[i].n);
  }
}

// The tile into the game log, as the server's logger writes it.
inline void gamelog_team_graphic(GameLog& log, const Match& m, int side, int x, int y, const XpmTile& t) {
  if (!log.sink.is_open()) return;
  static LogBuf text;
  text.clear();
  if (log.params.version == kLogJson) {
    text.add(",\n{\"team_graphic\":{\"side\":\"%c\",\"x\":%d,\"y\":%d,\"xpm\":[", side_letter(side), x, y);
    tile_strings(text, t, ',');
    text.str("]}}");
    log.sink.write(text);
    return;
  }
  text.add("(team_graphic_%c (%d %d ", side_letter(side), x, y);
  tile_strings(text, t, ' ');
  text.str(")");
  text.bytes("", 1);
  if (!text.cut) gamelog_message(log, m, kMessageBoard, (const char*)text.b);
}

// The picture as an XPM file: one character per pixel while the colours
// allow it, else two; None where no tile came.
inline bool write_graphic(const TeamGraphicState& s, const char* path) {
  static const char kChars[] =
      " .abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#$%&'()*+,-/:;<=>?@[]^_`{|}~!";
  const int nchars = (int)sizeof kChars - 1;
  FILE* f = std::fopen(path, "w");
  if (f == nullptr) return false;
  int ncolours = s.ncolours > 0 ? s.ncolours : 1;
  int cpp = ncolours <= nchars ? 1 : 2;
  std::fprintf(f, "/* XPM */\nstatic char *team_graphic[] = {\n\"%d %d %d %d\",\n", kGraphicWidth, kGraphicHeight,
               ncolours, cpp);
  auto key = [&](int i, char* out) {
    if (cpp == 1) {
      out[0] = kChars[i];
      out[1] = '\0';
    } else {
      out[0] = kChars[i / nchars];
      out[1] = kChars[i % nchars];
      out[2] = '\0';
    }
  };
  for (int i = 0; i < ncolours; i++) {
    char k[3];
    key(i, k);
    std::fprintf(f, "\"%s c %s\",\n", k, s.ncolours > 0 ? s.colours[i] : "None");
  }
  for (int y = 0; y < kGraphicHeight; y++) {
    std::fputc('"', f);
    for (int x = 0; x < kGraphicWidth; x++) {
      char k[3];
      key(s.pixel[y][x], k);
      std::fputs(k, f);
    }
    std::fprintf(f, "\"%s\n", y + 1 < kGraphicHeight ? "," : "");
  }
  std::fputs("};\n", f);
  return std::fclose(f) == 0;
}

}  // namespace standin

#endif
