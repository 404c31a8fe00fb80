// Any bytes as an XPM picture: a logo file, a tile's strings, a tile
// recorded in a game log. A tile that reads is encoded again and must read
// back as the same pixels.
#include <cstdint>
#include <cstring>

#include "coach/teamgraphic.h"
#include "utils/xpm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static XpmPixel pixels[TEAM_GRAPHIC_WIDTH * TEAM_GRAPHIC_HEIGHT];
  static TeamLogos logos;
  const char* text = reinterpret_cast<const char*>(data);
  XpmProblem problem;
  ReadXpm(text, size, XF_File, kTeamGraphicLimits, pixels, &problem);
  NoteLoggedTile(&logos, text, size);
  // Small pictures, their size and colours from the first two bytes, so
  // that short inputs reach the rows.
  if (size < 2) return 0;
  const XpmLimits small = {1 + data[0] % 8, 1 + data[1] % 8, 1 + (data[0] >> 3)};
  ReadXpm(text + 2, size - 2, XF_File, small, pixels, &problem);
  const XpmLimits tile = {8, 8, XPM_MAX_COLOURS};
  if (!ReadXpm(text + 2, size - 2, XF_Strings, tile, pixels, &problem)) return 0;
  char encoded[COMMAND_TEXT];
  size_t length = EncodeXpmTile(pixels, 8, encoded, sizeof encoded);
  if (length == 0) __builtin_trap();
  XpmPixel back[64];
  if (!ReadXpm(encoded, length, XF_Strings, tile, back, &problem)) __builtin_trap();
  for (int i = 0; i < 64; i++) {
    XpmPixel p = pixels[i] >> 24 == 0 ? XPM_NONE : pixels[i];
    if (back[i] != p) __builtin_trap();
  }
  return 0;
}
