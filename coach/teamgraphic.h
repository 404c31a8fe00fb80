// The team graphic: the team's logo, a picture of 256 x 64 pixels that
// the online coach sends to the server before the kick-off as 32 x 8 tiles
// of 8 x 8 pixels, and that the server passes on to its monitors and
// records in the game log; and the logos that a game shows.
#ifndef COACH_TEAMGRAPHIC_H
#define COACH_TEAMGRAPHIC_H

#include <cstddef>

#include "coach/commands.h"
#include "core/core.h"
#include "utils/xpm.h"

#define TEAM_GRAPHIC_WIDTH 256
#define TEAM_GRAPHIC_HEIGHT 64
#define TEAM_GRAPHIC_TILE 8
#define TEAM_GRAPHIC_COLUMNS (TEAM_GRAPHIC_WIDTH / TEAM_GRAPHIC_TILE)
#define TEAM_GRAPHIC_ROWS (TEAM_GRAPHIC_HEIGHT / TEAM_GRAPHIC_TILE)
#define TEAM_GRAPHIC_TILES (TEAM_GRAPHIC_COLUMNS * TEAM_GRAPHIC_ROWS)
// Tiles sent at one sight at most: today's server passes 32 a cycle on to
// its monitors before the kick-off.
#define TEAM_GRAPHIC_TILES_PER_SIGHT 32
// Places of the queue of commands awaiting an answer that tiles leave to
// the coaching's own commands.
#define TEAM_GRAPHIC_QUEUE_ROOM 16
// A tile still unanswered this many sights after it went is sent again,
// TEAM_GRAPHIC_TRIES times in all: a datagram may be lost.
#define TEAM_GRAPHIC_RESEND_SIGHTS 10
#define TEAM_GRAPHIC_TRIES 3

enum TileState : unsigned char { TL_Due, TL_Sent, TL_Taken, TL_Refused, TL_Lost };

// The own team's logo, read once at the start, and where its sending is.
struct TeamGraphic {
  char loaded;  // the picture was read: its tiles go to the server
  char closed;  // nothing more goes: every tile is answered, or the game kicked off
  XpmPixel pixels[TEAM_GRAPHIC_HEIGHT][TEAM_GRAPHIC_WIDTH];
  unsigned char state[TEAM_GRAPHIC_ROWS][TEAM_GRAPHIC_COLUMNS];  // TileState
  unsigned char tries[TEAM_GRAPHIC_ROWS][TEAM_GRAPHIC_COLUMNS];
  int sent_sight[TEAM_GRAPHIC_ROWS][TEAM_GRAPHIC_COLUMNS];
  int sent, taken, refused, lost;
};

// Each side's logo as the server took it, tile by tile: from the tiles
// that a game log records, and in a session from the own tiles that the
// server took.
struct TeamLogos {
  XpmPixel pixels[2][TEAM_GRAPHIC_HEIGHT][TEAM_GRAPHIC_WIDTH];
  unsigned char seen[2][TEAM_GRAPHIC_ROWS][TEAM_GRAPHIC_COLUMNS];
  int tiles[2];  // distinct tiles seen
};

class CoachInfo;

// The limits of a logo file: 256 x 64 pixels, one character per pixel's
// worth of colours.
const XpmLimits kTeamGraphicLimits = {TEAM_GRAPHIC_WIDTH, TEAM_GRAPHIC_HEIGHT, XPM_ONE_CHAR_COLOURS};

// Reads the picture that the team_graphic option names, if any. A file
// that is no such picture is one line ("FILE:LINE: what"), and the coach
// goes on without a logo.
void LoadTeamGraphic(CoachInfo* coach);
// At each sight of a session, after the coaching's commands: the tiles
// due, while the game is before its first kick-off; one line when it has
// kicked off with tiles not taken, and one when every tile is answered.
void SendTeamGraphic(CoachInfo* coach);
// The server's answers: (ok team_graphic X Y); a refusal of a tile (the
// command taken from the queue); a warning that comes beside a tile's own
// answer (FALSE for a reason that is none of the team graphic's).
void TeamGraphicTaken(CoachInfo* coach, int column, int row);
void TeamGraphicRefused(CoachInfo* coach, const SentCommand& command, const char* answer, const char* reason);
bool TeamGraphicRemark(CoachInfo* coach, const char* answer, const char* reason);

// A message record of a game log: when it is a tile of a team's logo,
// "(team_graphic_l (X Y "8 8 N 1" ...))" (_r for the right team), the tile
// goes into that side's logo and TRUE is returned; FALSE for any other text.
bool NoteLoggedTile(TeamLogos* logos, const char* text, size_t length);
// A tile of 8 x 8 pixels (rows stride apart) at its column and row of a
// side's logo.
void PutLogoTile(TeamLogos* logos, TeamSide side, int column, int row, const XpmPixel* tile, int stride);

#endif
