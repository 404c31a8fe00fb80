// Global sights: the ball and every player of one cycle.
#include <cstring>

#include "coach/MemCoach.h"
#include "parse/parse.h"

// Team names longer than a name field holds are cut to fit.
static const size_t TEAM_NAME_MAX = sizeof(OptionInfo::left_team_name) - 1;

// Copies the team name [start, end) into team, cut to TEAM_NAME_MAX.
static void CopyTeamName(char* team, const char* start, const char* end) {
  size_t n = (size_t)(end - start);
  if (n > TEAM_NAME_MAX) n = TEAM_NAME_MAX;
  memcpy(team, start, n);
  team[n] = '\0';
}

// Reads the name of a player object with the cursor on its 'p' and leaves
// the cursor where the uniform number may start. The quoted form is
// p "TEAM" N, the bare form player TEAM N. FALSE when the text ends inside
// the name.
static bool ReadPlayerName(char** cursor, bool bare, char* team) {
  char* p = *cursor;
  // The name's few characters are walked in place: a library call per
  // player costs more than the walk.
  size_t skip = bare ? 7 : 3;
  for (size_t k = 0; k < skip; k++)
    if (p[k] == '\0') return false;
  char* end = p + skip;
  if (bare) {
    while (*end != '\0' && *end != ' ' && *end != ')') end++;
  } else {
    while (*end != '\0' && *end != '"') end++;
  }
  if (*end == '\0') return false;
  CopyTeamName(team, p + skip, end);
  end += !bare;
  if (*end != ' ') my_error("No player number");
  *cursor = end;
  return true;
}

// The card among the marks after a player's numbers (a pointing direction,
// k, t, f, then y or r): CARD_YELLOW, CARD_RED or 0; a kick tried (k) and
// a tackle (t) into flags (TiFlag).
static int CardMark(const char* p, unsigned* flags) {
  int card = 0;
  *flags = 0;
  while (*p == ' ') {
    p++;
    size_t n = strcspn(p, " )");
    if (n == 1 && (*p == 'y' || *p == 'r')) card = *p == 'r' ? CARD_RED : CARD_YELLOW;
    if (n == 1 && *p == 'k') *flags |= TI_KICK;
    if (n == 1 && *p == 't') *flags |= TI_TACKLE;
    p += n;
  }
  return card;
}

// The side of the team name of the player before in the sight: a sight
// names one team eleven times, and the name's side stays what it was.
struct LastTeam {
  char name[TEAM_NAME_MAX + 1] = "";
  TeamSide side = TS_None;
};

// Reads the numbers of a player object and stores it. The quoted form
// carries x, y, vx, vy, body, neck; the bare form x, y, body, neck, vx, vy.
// FALSE when the text ended before the object did.
static bool ReadPlayer(char** cursor, bool bare, CoachInfo* coach, LastTeam* last) {
  char team[TEAM_NAME_MAX + 1];
  if (!ReadPlayerName(cursor, bare, team)) return false;
  int number = get_int(cursor);
  float v[6];
  for (float& value : v) value = get_float(cursor);
  // The scanners stop on the terminating zero; a complete object still has
  // its closing parenthesis after the last number.
  if (**cursor == '\0') return false;
  Vector vel = bare ? Vector(v[4], v[5]) : Vector(v[2], v[3]);
  float body = bare ? v[2] : v[4], neck = bare ? v[3] : v[5];
  TeamSide side;
  if (last->side != TS_None && strcmp(team, last->name) == 0) {
    side = last->side;
    coach->SetPlayerInfo(side, number, Vector(v[0], v[1]), vel, body, neck);
  } else {
    side = coach->SetPlayerInfo(team, number, Vector(v[0], v[1]), vel, body, neck);
    // A name of no side is looked up again each time: each tells its error.
    memcpy(last->name, team, sizeof team);
    last->side = side;
  }
  unsigned flags;
  int card = CardMark(*cursor, &flags);
  if (card != 0) coach->RecordCard(side, number, card == CARD_RED);
  if ((side == TS_Left || side == TS_Right) && number >= 1 && number < PLAYER_ARRAY)
    coach->watch.sight_marks[side][number] = (unsigned char)flags;
  return true;
}

static bool ReadBall(char** cursor, CoachInfo* coach) {
  float v[4];
  for (float& value : v) value = get_float(cursor);
  if (**cursor == '\0') return false;
  coach->SetBallInfo(Vector(v[0], v[1]), Vector(v[2], v[3]));
  return true;
}

// Reads the objects of a sight from text, the character that ended the
// sight's time. With bare_names, every player name is of the bare form;
// otherwise each player object is read in the form it has. Ends at the
// sight's closing parenthesis or at the end of the text.
static void ReadSight(char* text, CoachInfo* coach, bool bare_names) {
  char* cursor = text;
  LastTeam last;
  memset(coach->watch.sight_marks, 0, sizeof coach->watch.sight_marks);
  coach->watch.sight_collisions_known = FALSE;
  coach->watch.velocities_derived = FALSE;
  if (*cursor == ')') return;
  for (;;) {
    get_word(&cursor);
    char kind = *cursor;
    if (kind == '\0') return;
    if (kind == 'b') {
      if (!ReadBall(&cursor, coach)) return;
    } else if (kind == 'p') {
      bool bare = bare_names || (cursor[1] == 'l' && strncmp(cursor, "player", 6) == 0);
      if (!ReadPlayer(&cursor, bare, coach, &last)) return;
    } else {
      // Past the end of the object's name.
      if (!advance_to(')', &cursor)) return;
      cursor++;
    }
    // Past the end of the object; a second parenthesis ends the sight.
    if (!advance_to(')', &cursor)) return;
    cursor++;
    if (*cursor == ')') return;
  }
}

void Parse_Sight(char* text, CoachInfo* coach) { ReadSight(text, coach, false); }

void Parse_SightV6(char* text, CoachInfo* coach) { ReadSight(text, coach, true); }
