/*
 * Sends the own logo to the server tile by tile before the kick-off and keeps each tile's fate,
 * and builds each side's logo from the tiles the server took or a game log records.
 * LoadTeamGraphic must run first: it fills the picture and resets every tile to due, and nothing
 * goes without it. SendTeamGraphic then sends and resends due tiles at each sight, while
 * TeamGraphicTaken and TeamGraphicRefused move tiles on as the answers come. Close and Finish set
 * the closed flag, after which nothing is sent; each of them reports what became of the logo.
 */
#include "coach/teamgraphic.h"

#include <cstdio>
#include <cstring>

#include "coach/MemCoach.h"

namespace {

// A tile's strings: at most 64 colour lines of 13 characters, 8 rows of
// 10, the header and the blanks.
const size_t kTileText = 1200;

// What the server means by its refusals of a tile.
const char* Meaning(const char* reason) {
  static const struct {
    const char* reason;
    const char* meaning;
  } kMeanings[] = {
      {"illegal_command_form", "the server could not read the command; the tile is not shown"},
      {"invalid_xpm_data", "the server could not read the tile's XPM strings; the tile is not shown"},
      {"invalid_tile_size", "the server takes only tiles of 8 x 8 pixels; the tile is not shown"},
      {"invalid_tile_location", "the tile lies outside the server's 32 x 8 tiles (it keeps the tile all the same)"},
  };
  // An unlisted reason gets the general meaning below.
  for (const auto& m : kMeanings)
    if (strcmp(reason, m.reason) == 0) return m.meaning;
  return "the server refused the tile";
}


// The line of a game that has kicked off before every tile was taken;
// nothing more is sent.
void Close(CoachInfo* coach) {
  TeamGraphic& g = coach->graphic;
  // Close runs at every sight after the kick-off, so the flag keeps its report to one line.
  if (g.closed) return;
  g.closed = TRUE;
  // Tiles sent counts tiles sent at least once, so zero means the logo never went out at all.
  if (g.sent == 0) {
    my_error_formatted("Team graphic %s: the game had kicked off when the coach arrived; the logo can no longer be "
                       "sent (the server takes it only before the kick-off)",
                       coach->team_graphic);
  } else {
    my_error_formatted("Team graphic %s: the game has kicked off with %d of the %d tiles taken; the rest can no "
                       "longer be sent (the server takes the logo only before the kick-off)",
                       coach->team_graphic, g.taken, TEAM_GRAPHIC_TILES);
  }
}

// The one line once every tile is answered (or given up).
void Finish(CoachInfo* coach) {
  TeamGraphic& g = coach->graphic;
  g.closed = TRUE;
  if (g.taken == TEAM_GRAPHIC_TILES) {
    fprintf(stderr, "Team graphic %s: the server took all %d tiles\n", coach->team_graphic, TEAM_GRAPHIC_TILES);
    fflush(stderr);
    return;
  }
  my_error_formatted("Team graphic %s: the server took %d of the %d tiles; %d refused, %d unanswered",
                     coach->team_graphic, g.taken, TEAM_GRAPHIC_TILES, g.refused, g.lost);
}

bool SendTile(CoachInfo* coach, int column, int row) {
  TeamGraphic& g = coach->graphic;
  char strings[kTileText];
  const XpmPixel* corner = &g.pixels[row * TEAM_GRAPHIC_TILE][column * TEAM_GRAPHIC_TILE];
  // On either failure the tile's state, tries and sight stay as they were, so the tile is tried
  // again at a later sight.
  if (EncodeXpmTile(corner, TEAM_GRAPHIC_WIDTH, strings, sizeof strings) == 0) return false;
  if (TeamGraphicTile(coach, column, row, strings) != 0) return false;
  // A resend raises tries but not sent.
  if (g.tries[row][column] == 0) g.sent++;
  g.state[row][column] = TL_Sent;
  g.tries[row][column]++;
  // The sight of the latest send, from which the wait before a resend is counted.
  g.sent_sight[row][column] = coach->cycles_begun;
  return true;
}

bool InPicture(int column, int row) {
  return column >= 0 && column < TEAM_GRAPHIC_COLUMNS && row >= 0 && row < TEAM_GRAPHIC_ROWS;
}

}  // namespace

void LoadTeamGraphic(CoachInfo* coach) {
  TeamGraphic& g = coach->graphic;
  g.loaded = FALSE;
  // An empty option means no logo: loaded stays FALSE and the other calls do nothing.
  if (coach->team_graphic[0] == '\0') return;
  XpmProblem problem;
  if (!ReadXpmFile(coach->team_graphic, kTeamGraphicLimits, &g.pixels[0][0], &problem)) {
    if (problem.line > 0)
      fprintf(stderr, "%s:%d: %s; the team graphic is not sent\n", coach->team_graphic, problem.line, problem.what);
    else
      fprintf(stderr, "%s: %s; the team graphic is not sent\n", coach->team_graphic, problem.what);
    fflush(stderr);
    return;
  }
  memset(g.state, TL_Due, sizeof g.state);
  memset(g.tries, 0, sizeof g.tries);
  g.sent = g.taken = g.refused = g.lost = 0;
  g.closed = FALSE;
  g.loaded = TRUE;
}

void SendTeamGraphic(CoachInfo* coach) {
  TeamGraphic& g = coach->graphic;
  if (!g.loaded || g.closed) return;
  if (coach->kicked_off) {
    Close(coach);
    return;
  }
  // Nothing goes until the play mode is known.
  if (!coach->mode_known || coach->GetPlayMode() != PM_Before_Kick_Off) return;
  const int sight = coach->cycles_begun;
  int budget = TEAM_GRAPHIC_TILES_PER_SIGHT;
  bool open = false;
  for (int row = 0; row < TEAM_GRAPHIC_ROWS; row++)
    for (int column = 0; column < TEAM_GRAPHIC_COLUMNS; column++) {
      unsigned char& state = g.state[row][column];
      // A tile is due again once it has gone unanswered for TEAM_GRAPHIC_RESEND_SIGHTS sights
      // since its latest send.
      bool again = state == TL_Sent && sight - g.sent_sight[row][column] >= TEAM_GRAPHIC_RESEND_SIGHTS;
      // After its third send (TEAM_GRAPHIC_TRIES) a further wait without an answer gives the tile
      // up, so a tile goes at most three times, ten sights or more apart.
      if (again && g.tries[row][column] >= TEAM_GRAPHIC_TRIES) {
        state = TL_Lost;
        g.lost++;
        continue;
      }
      // The tiles stop while fewer than TEAM_GRAPHIC_QUEUE_ROOM places of the awaiting queue are
      // free; a later sight takes them up.
      bool room = coach->commands.sent.count < MAX_SENT_COMMANDS - TEAM_GRAPHIC_QUEUE_ROOM;
      // Only a send that succeeded uses up the budget.
      if ((state == TL_Due || again) && budget > 0 && room && SendTile(coach, column, row)) budget--;
      // State is read after any send, so a tile just sent keeps the logo open.
      open = open || state == TL_Due || state == TL_Sent;
    }
  // Taken, refused and lost tiles are all answered; none left due or sent ends the sending.
  if (!open) Finish(coach);
}

void TeamGraphicTaken(CoachInfo* coach, int column, int row) {
  TeamGraphic& g = coach->graphic;
  if (!g.loaded || !InPicture(column, row)) return;
  unsigned char& state = g.state[row][column];
  // A repeated answer for a tile changes no count.
  if (state == TL_Taken) return;
  // A late answer to a tile already counted refused or lost moves it out of that count.
  if (state == TL_Refused) g.refused--;
  if (state == TL_Lost) g.lost--;
  state = TL_Taken;
  g.taken++;
  // The own logo shows the tile only when the side is known.
  if (coach->my_side == TS_Left || coach->my_side == TS_Right)
    PutLogoTile(&coach->logos, coach->my_side, column, row,
                &g.pixels[row * TEAM_GRAPHIC_TILE][column * TEAM_GRAPHIC_TILE], TEAM_GRAPHIC_WIDTH);
  // The closed check keeps Finish from reporting after Close already ended the sending.
  if (g.taken == TEAM_GRAPHIC_TILES && !g.closed) Finish(coach);
}

void TeamGraphicRefused(CoachInfo* coach, const SentCommand& command, const char* answer, const char* reason) {
  TeamGraphic& g = coach->graphic;
  // Before the kick-off only: the game has begun, whatever the coach saw.
  if (strcmp(reason, "only_before_kick_off") == 0) {
    // The game has begun, so no tile can still be taken.
    Close(coach);
    return;
  }
  // The queued command's number and type hold the tile's column and row; only a tile awaiting an
  // answer becomes refused, and a refused tile is never sent again.
  if (g.loaded && InPicture(command.number, command.type) && g.state[command.type][command.number] == TL_Sent) {
    g.state[command.type][command.number] = TL_Refused;
    g.refused++;
  }
  // Each reason once, whichever tile it was: they all go the same way.
  char key[REPEAT_KEY];
  // The key leaves out the tile, so the same reason is noted once for all tiles.
  snprintf(key, sizeof key, "%s for (team_graphic ...)", reason);
  if (NoteRepeat(&coach->repeats, key, coach->GetTime(), coach->cycles_begun))
    my_error_formatted("Server %s %s to (team_graphic (%d %d ...)): %s", answer, reason, command.number,
                       command.type, Meaning(reason));
}

bool TeamGraphicRemark(CoachInfo* coach, const char* answer, const char* reason) {
  // FALSE hands any other reason back to the caller.
  if (strcmp(reason, "invalid_tile_location") != 0) return false;
  char key[REPEAT_KEY];
  snprintf(key, sizeof key, "%s for (team_graphic ...)", reason);
  if (NoteRepeat(&coach->repeats, key, coach->GetTime(), coach->cycles_begun))
    my_error_formatted("Server %s %s to (team_graphic ...): %s", answer, reason, Meaning(reason));
  return true;
}

void PutLogoTile(TeamLogos* logos, TeamSide side, int column, int row, const XpmPixel* tile, int stride) {
  if ((side != TS_Left && side != TS_Right) || !InPicture(column, row)) return;
  for (int y = 0; y < TEAM_GRAPHIC_TILE; y++)
    memcpy(&logos->pixels[side][row * TEAM_GRAPHIC_TILE + y][column * TEAM_GRAPHIC_TILE], tile + y * stride,
           TEAM_GRAPHIC_TILE * sizeof(XpmPixel));
  // A tile put twice adds one to the count only once.
  if (!logos->seen[side][row][column]) logos->tiles[side]++;
  logos->seen[side][row][column] = 1;
}

bool NoteLoggedTile(TeamLogos* logos, const char* text, size_t length) {
  static const char kHead[] = "(team_graphic_";
  const size_t head = sizeof kHead - 1;
  if (length < head + 3 || memcmp(text, kHead, head) != 0) return false;
  char letter = text[head];
  // A record that names a team graphic but cannot be read is still claimed with TRUE, and no tile
  // is stored.
  if ((letter != 'l' && letter != 'r') || text[head + 1] != ' ' || text[head + 2] != '(') return true;
  // The column and the row, of three digits at most.
  const char* p = text + head + 3;
  const char* end = text + length;
  int at[2];
  for (int& value : at) {
    while (p < end && *p == ' ') p++;
    int digits = 0;
    value = 0;
    // A fourth digit is read so that the check below refuses it: "1234" gives four digits and no
    // tile.
    while (p < end && *p >= '0' && *p <= '9' && digits < 4) {
      value = value * 10 + (*p++ - '0');
      digits++;
    }
    if (digits == 0 || digits > 3) return true;
  }
  XpmPixel tile[TEAM_GRAPHIC_TILE * TEAM_GRAPHIC_TILE];
  XpmProblem problem;
  const XpmLimits limits = {TEAM_GRAPHIC_TILE, TEAM_GRAPHIC_TILE, XPM_MAX_COLOURS};
  // A column or row beyond the picture is dropped by PutLogoTile.
  if (ReadXpm(p, (size_t)(end - p), XF_Strings, limits, tile, &problem))
    PutLogoTile(logos, letter == 'l' ? TS_Left : TS_Right, at[0], at[1], tile, TEAM_GRAPHIC_TILE);
  return true;
}
