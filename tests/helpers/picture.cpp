/*
 * Makes a test picture of the team graphic's size, repeatable from its seed, and writes it as an
 * XPM file in the test directory.
 */
#include "helpers/picture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "coach/teamgraphic.h"
#include "helpers/process.h"

std::vector<XpmPixel> TestPicture(unsigned seed) {
  std::vector<XpmPixel> colours;
  // Opaque colours with the alpha bits set, then XPM_NONE last.
  for (int i = 0; i < XPM_ONE_CHAR_COLOURS - 1; i++) colours.push_back(0xff000000u | (unsigned)(i * 0x2a1f37 + 7));
  colours.push_back(XPM_NONE);
  std::vector<XpmPixel> pixels(TEAM_GRAPHIC_WIDTH * TEAM_GRAPHIC_HEIGHT);
  for (int t = 0; t < TEAM_GRAPHIC_TILES; t++) {
    // The first pixels take each of the tile's colours once, the others any of them.
    int used = 1 + t % 64;
    for (int i = 0; i < 64; i++) {
      // A linear congruential step; its high bits pick among the tile's used colours.
      seed = seed * 1103515245u + 12345u;
      // Each tile's colours start at its own number, wrapping modulo XPM_ONE_CHAR_COLOURS.
      int c = (t + (i < used ? i : (int)(seed >> 16) % used)) % XPM_ONE_CHAR_COLOURS;
      int x = (t % TEAM_GRAPHIC_COLUMNS) * 8 + i % 8, y = (t / TEAM_GRAPHIC_COLUMNS) * 8 + i / 8;
      pixels[(size_t)y * TEAM_GRAPHIC_WIDTH + x] = colours[c];
    }
  }
  return pixels;
}

std::string WriteTestPicture(const std::vector<XpmPixel>& pixels, const std::string& name) {
  std::string path = TestFilePath(name);
  FILE* f = fopen(path.c_str(), "w");
  EXPECT_NE(f, nullptr) << path;
  // A failed open still returns the path, the failure having been recorded.
  if (f == nullptr) return path;
  EXPECT_TRUE(WriteXpm(f, pixels.data(), TEAM_GRAPHIC_WIDTH, TEAM_GRAPHIC_HEIGHT, "test"));
  fclose(f);
  return path;
}
