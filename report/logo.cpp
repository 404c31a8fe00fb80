/*
 * Writes the teams' logos into the report page as PNG pictures, each base64-encoded inline in a
 * data: address.
 */
#include "report/logo.h"

#include <vector>

#include "report/report.h"
#include "utils/png.h"

namespace {

void WriteBase64(FILE* out, const std::vector<unsigned char>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t n = bytes.size();
  for (size_t i = 0; i < n; i += 3) {
    unsigned v = (unsigned)bytes[i] << 16;
    if (i + 1 < n) v |= (unsigned)bytes[i + 1] << 8;
    if (i + 2 < n) v |= bytes[i + 2];
    // Three bytes become four digits; a last group of one or two bytes is padded with '=', so the
    // two bytes "ab" give "YWI=".
    char group[4] = {kDigits[v >> 18], kDigits[(v >> 12) & 63], i + 1 < n ? kDigits[(v >> 6) & 63] : '=',
                     i + 2 < n ? kDigits[v & 63] : '='};
    fwrite(group, 1, sizeof group, out);
  }
}

}  // namespace

void WriteTeamLogos(FILE* out, const TeamLogos& logos, const char* const names[2]) {
  if (logos.tiles[0] == 0 && logos.tiles[1] == 0) return;
  fputs("<p class=\"logos\">", out);
  std::vector<unsigned char> png;
  for (int s = 0; s < 2; s++) {
    // A side with no tiles, or whose picture fails to encode, is left out while the paragraph
    // stays.
    if (logos.tiles[s] == 0 || !EncodePng(&logos.pixels[s][0][0], TEAM_GRAPHIC_WIDTH, TEAM_GRAPHIC_HEIGHT, &png))
      continue;
    fprintf(out, "<img width=\"%d\" height=\"%d\" style=\"margin-right:24px\" title=\"", TEAM_GRAPHIC_WIDTH,
            TEAM_GRAPHIC_HEIGHT);
    WriteHtmlText(out, names[s]);
    fputs("\" alt=\"", out);
    WriteHtmlText(out, names[s]);
    fputs("'s logo\" src=\"data:image/png;base64,", out);
    WriteBase64(out, png);
    fputs("\">", out);
  }
  fputs("</p>\n", out);
}
