// The shapes that the stand-in's teams hold: a home position for each
// player, in the frame of a team playing to positive x, by uniform number.
// A shape "D-M-A" puts the goalkeeper (1) in his goal, then numbers 2 to
// D+1 in the defence, the next M in the midfield and the last A in the
// attack, each line from the right touch line (negative y) to the left.
// 4-3-3 is the stand-in's own shape of old, kept to the centimetre.
#ifndef TOOLS_STANDIN_SHAPES_H
#define TOOLS_STANDIN_SHAPES_H

#include <cstdio>
#include <cstring>

namespace standin {

const int kShapePlayers = 11;

struct Shape {
  int lines[3];  // players in the defence, the midfield, the attack
  double home[kShapePlayers + 1][2];
};

// The old shape (4-3-3), by number.
const double kHome[kShapePlayers + 1][2] = {
    {0, 0},    {-50, 0},  {-32, 6},  {-28, -20}, {-32, -6}, {-28, 20},
    {-12, -14}, {-14, 0}, {-12, 14}, {8, -18},   {10, 0},   {8, 18}};

// Where each line stands, and how far a wide player of it steps forward.
const double kLineX[3] = {-31, -13, 8};
const double kWideStep = 3;

// "D-M-A": a defence of 2 to 6, a midfield of 1 to 6 and an attack of 0 to
// 6, ten field players in all. FALSE for anything else.
inline bool ParseShape(const char* text, Shape* out) {
  int d, m, a, used = 0;
  if (text == nullptr || std::strlen(text) > 8) return false;
  if (std::sscanf(text, "%1d-%1d-%1d%n", &d, &m, &a, &used) != 3 || text[used] != '\0') return false;
  if (d < 2 || d > 6 || m < 1 || m > 6 || a < 0 || a > 6 || d + m + a != kShapePlayers - 1) return false;
  Shape s;
  std::memset(&s, 0, sizeof s);
  s.lines[0] = d;
  s.lines[1] = m;
  s.lines[2] = a;
  if (d == 4 && m == 3 && a == 3) {
    std::memcpy(s.home, kHome, sizeof s.home);
  } else {
    s.home[1][0] = -50;
    int n = 2;
    for (int line = 0; line < 3; line++) {
      int k = s.lines[line];
      // Across the field: 40 m from wing to wing, closer for small lines.
      double gap = k <= 1 ? 0 : (k <= 3 ? 16.0 : 40.0 / (k - 1));
      for (int j = 0; j < k; j++, n++) {
        double y = (j - (k - 1) / 2.0) * gap;
        bool wide = k >= 3 && (j == 0 || j == k - 1);
        s.home[n][0] = kLineX[line] + (wide ? kWideStep : 0);
        s.home[n][1] = y;
      }
    }
  }
  *out = s;
  return true;
}

// The line of player n in the shape: 0 defence, 1 midfield, 2 attack; -1
// for the goalkeeper.
inline int ShapeLine(const Shape& s, int n) {
  if (n <= 1) return -1;
  int first = 2;
  for (int line = 0; line < 3; line++) {
    if (n < first + s.lines[line]) return line;
    first += s.lines[line];
  }
  return 2;
}

}  // namespace standin

#endif
