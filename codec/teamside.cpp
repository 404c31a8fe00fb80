// The team side of the coach's messages: status reports that players say,
// world states, type notices, opponents' types and formation and tactics
// that they hear.
#include "codec/teamside.h"

#include <cstdio>
#include <cstring>

#include "codec/communic.h"

// A status report's value is (recovery level * 16 + stamina level) * 8:
// the low three bits are the kind, 0 for a status report.
static const unsigned long long STATUS_KIND = 8;
static const int STAMINA_LEVELS = 16;
static const int RECOVERY_LEVELS = 11;

// Rounded down into 0..top; a value that is a level exactly, as a float
// holds it, stays on that level.
static int level_of(double value, int top) {
  value += 1e-6;
  if (!(value > 0)) return 0;
  if (value >= top) return top;
  return (int)value;
}

StatusLevels StatusLevelsOf(double stamina, double recovery, double stamina_max) {
  StatusLevels levels;
  levels.stamina = stamina_max > 0 ? level_of(stamina / stamina_max * STAMINA_LEVELS, STAMINA_LEVELS - 1) : 0;
  levels.recovery = level_of((recovery - 0.5) * 2 * RECOVERY_LEVELS, RECOVERY_LEVELS - 1);
  return levels;
}

double StaminaOfLevel(int level, double stamina_max) { return level * 0.0625 * stamina_max; }

double RecoveryOfLevel(int level) { return (double)level / RECOVERY_LEVELS * 0.5 + 0.5; }

int EncodeStatus(StatusLevels levels, char* out, size_t size) {
  int s = levels.stamina < 0 ? 0 : levels.stamina >= STAMINA_LEVELS ? STAMINA_LEVELS - 1 : levels.stamina;
  int r = levels.recovery < 0 ? 0 : levels.recovery >= RECOVERY_LEVELS ? RECOVERY_LEVELS - 1 : levels.recovery;
  char digits[12];
  long2alphanum((unsigned long long)(r * STAMINA_LEVELS + s) * STATUS_KIND, digits);
  // The value 0 is the empty numeral; a zero digit keeps the say non-empty.
  if (digits[0] == '\0') snprintf(digits, sizeof digits, "a");
  int n = snprintf(out, size, "%s", digits);
  return n < 0 || (size_t)n >= size ? -1 : n;
}

int StatusSayCommand(double stamina, double recovery, double stamina_max, char* out, size_t size) {
  char payload[12];
  EncodeStatus(StatusLevelsOf(stamina, recovery, stamina_max), payload, sizeof payload);
  int n = snprintf(out, size, "(say \"%s\")", payload);
  return n < 0 || (size_t)n >= size ? -1 : n;
}

bool DecodeStatus(const char* payload, size_t length, StatusLevels* levels) {
  unsigned long long value;
  // Eleven digits of the say alphabet hold 64 bits.
  if (length > 11 || !ReadFixedNumeral(payload, length, &value) || value % STATUS_KIND != 0) return false;
  levels->stamina = (int)((value / STATUS_KIND) % STAMINA_LEVELS);
  levels->recovery = (int)((value / STATUS_KIND / STAMINA_LEVELS) % RECOVERY_LEVELS);
  return true;
}

bool DecodeWorldState(const char* payload, size_t length, WorldState* out) {
  out->count = 0;
  if (length % WORLD_STATE_GROUP != 0 || length / WORLD_STATE_GROUP > WORLD_STATE_PLAYERS) return false;
  int last_team = 0, last_number = 0;
  for (size_t at = 0; at < length; at += WORLD_STATE_GROUP) {
    WorldStateGroup g;
    if (!DecodeWorldStateGroup(payload + at, &g)) return false;
    // The own team first, then the opponents, each by rising number.
    bool in_order = g.team > last_team || (g.team == last_team && g.number > last_number);
    if (!in_order) return false;
    last_team = g.team;
    last_number = g.number;
    WorldStatePlayer& p = out->players[out->count++];
    p.own = g.team == 0;
    p.number = g.number;
    p.x = g.x;
    p.y = g.y;
  }
  return true;
}

void WorldStateToField(WorldState* world, char side) {
  if (side != 'r') return;
  for (int i = 0; i < world->count; i++) {
    world->players[i].x = -world->players[i].x;
    world->players[i].y = -world->players[i].y;
  }
}

// A whole decimal number of at most six digits at text[*at], then *at
// moves past it.
static bool whole_number(const char* text, size_t length, size_t* at, int* value) {
  size_t i = *at;
  int v = 0;
  while (i < length && i - *at < 6 && text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i++] - '0');
  if (i == *at || (i < length && text[i] >= '0' && text[i] <= '9')) return false;
  *at = i;
  *value = v;
  return true;
}

static bool starts_with(const char* text, size_t length, size_t at, const char* head) {
  size_t n = strlen(head);
  return at <= length && length - at >= n && memcmp(text + at, head, n) == 0;
}

bool DecodeOpponentTypes(const char* pairs, size_t length, int* count, OpponentType* out) {
  *count = 0;
  size_t at = 0;
  int last = 0;
  while (at < length) {
    if (*count > 0 && pairs[at++] != ' ') return false;
    OpponentType o;
    if (*count >= OPPONENT_TYPES_MAX || !whole_number(pairs, length, &at, &o.number) || at >= length ||
        pairs[at++] != ' ' || !whole_number(pairs, length, &at, &o.type))
      return false;
    if (o.number <= last || o.number > OPPONENT_TYPES_MAX || o.type >= OPPONENT_TYPE_LIMIT) return false;
    last = o.number;
    out[(*count)++] = o;
  }
  return *count > 0;
}

const char* FormationLineName(int line) {
  switch (line) {
    case FL_Goalkeeper: return "goalkeeper";
    case FL_Defence: return "defence";
    case FL_Midfield: return "midfield";
    case FL_Attack: return "attack";
    default: return "none";
  }
}

bool DecodeOpponentFormation(const char* text, size_t length, OpponentFormation* out) {
  memset(out, 0, sizeof *out);
  // "D-M-A", one digit a line, a blank, and the groups to the end.
  const size_t head = 6;
  if (length != head + FORMATION_GROUPS * FORMATION_GROUP || text[1] != '-' || text[3] != '-' || text[5] != ' ')
    return false;
  int sizes[3];
  for (int l = 0; l < 3; l++) {
    char c = text[2 * l];
    if (c < '0' || c > '9') return false;
    sizes[l] = c - '0';
  }
  if (sizes[0] + sizes[1] + sizes[2] > FORMATION_GROUPS - 1) return false;
  int counted[FL_Attack + 1] = {};
  for (int n = 1; n <= FORMATION_GROUPS; n++) {
    FormationGroup g;
    if (!DecodeFormationGroup(text + head + (n - 1) * FORMATION_GROUP, &g)) return false;
    counted[g.line]++;
    if (g.line == FL_None) continue;
    out->line[n] = g.line;
    out->x[n] = g.x;
    out->y[n] = g.y;
  }
  if (counted[FL_Goalkeeper] > 1 || counted[FL_Defence] != sizes[0] || counted[FL_Midfield] != sizes[1] ||
      counted[FL_Attack] != sizes[2])
    return false;
  memcpy(out->lines, text, 5);
  out->lines[5] = '\0';
  out->defence = sizes[0];
  out->midfield = sizes[1];
  out->attack = sizes[2];
  return true;
}

CoachSaid DecodeCoachText(const char* text, size_t length, CoachMessage* out) {
  size_t at = 0;
  if (at < length && text[at] == ' ') at++;
  if (length == 0 || text[length - 1] != ')') return CS_Refused;
  if (starts_with(text, length, at, "(ws ")) {
    // Blanks and parentheses are digits of the payload: it runs to the
    // last character, which closes the message.
    at += 4;
    return DecodeWorldState(text + at, length - 1 - at, &out->world) ? CS_WorldState : CS_Refused;
  }
  if (starts_with(text, length, at, "(cp ")) {
    at += 4;
    if (!whole_number(text, length, &at, &out->number) || at >= length || text[at++] != ' ' ||
        !whole_number(text, length, &at, &out->type) || at != length - 1)
      return CS_Refused;
    return out->number >= 1 && out->number <= 11 ? CS_TypeNotice : CS_Refused;
  }
  if (starts_with(text, length, at, "(ot ")) {
    at += 4;
    return DecodeOpponentTypes(text + at, length - 1 - at, &out->opponents, out->opponent) ? CS_OpponentTypes
                                                                                           : CS_Refused;
  }
  if (starts_with(text, length, at, "(of ")) {
    // The groups may hold blanks and parentheses: they run to the last
    // character, which closes the message.
    at += 4;
    return DecodeOpponentFormation(text + at, length - 1 - at, &out->formation) ? CS_OpponentFormation : CS_Refused;
  }
  if (starts_with(text, length, at, "(ct ")) {
    at += 4;
    if (!whole_number(text, length, &at, &out->tactic) || at != length - 1) return CS_Refused;
    return CS_Tactic;
  }
  return CS_Refused;
}

CoachSaid ReadCoachMessage(const char* message, size_t length, char side, CoachMessage* out) {
  // The server ends a message with a zero byte; a line end may follow.
  while (length > 0 && (message[length - 1] == '\0' || message[length - 1] == '\n')) length--;
  size_t at = 0;
  if (!starts_with(message, length, at, "(hear ")) return CS_None;
  at += 6;
  if (!whole_number(message, length, &at, &out->time)) return CS_None;
  const char* coach = side == 'l' ? " online_coach_left " : side == 'r' ? " online_coach_right " : nullptr;
  if (coach == nullptr || !starts_with(message, length, at, coach)) return CS_None;
  at += strlen(coach);
  if (starts_with(message, length, at, "(unsupported_clang))")) return CS_Unsupported;
  // (freeform "TEXT")) as a coach language message, or "TEXT") as plain
  // words; the text holds no double quote.
  bool clang = starts_with(message, length, at, "(freeform \"");
  if (clang) {
    at += 11;
  } else if (at < length && message[at] == '"') {
    at++;
  } else {
    return CS_Refused;
  }
  const char* tail = clang ? "\"))" : "\")";
  size_t tail_length = strlen(tail);
  if (length < at + tail_length || memcmp(message + length - tail_length, tail, tail_length) != 0)
    return CS_Refused;
  size_t end = length - tail_length;
  if (memchr(message + at, '"', end - at) != nullptr) return CS_Refused;
  return DecodeCoachText(message + at, end - at, out);
}
