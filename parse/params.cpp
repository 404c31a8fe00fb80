// The server's parameters and player types, in the named form of protocol
// 8 and later, "(name value)..." in any order, and in the positional form
// of protocol 7, the values alone in the server's order.
#include <climits>
#include <cstdio>
#include <cstring>

#include "coach/MemCoach.h"
#include "parse/parse.h"
#include "utils/saturate.h"

namespace {

// Walks the values of one parameter message.
struct ParamReader {
  char* cursor;
  bool named;
  bool cut;  // the text ended inside the message
};

void OpenParams(char* message, size_t head, ParamReader* r) {
  r->cursor = message + strnlen(message, head);
  while (*r->cursor == ' ') r->cursor++;
  r->named = *r->cursor == '(';
  r->cut = false;
}

// The next value: its name (null in the positional form) and where its
// text begins. FALSE at the end of the message.
bool NextParam(ParamReader* r, const char** name, size_t* name_length, char** value) {
  char* p = r->cursor;
  while (*p == ' ') p++;
  if (*p == ')') return false;
  if (*p == '\0' || *p == '\n') {
    r->cut = true;
    return false;
  }
  if (!r->named) {
    *name = nullptr;
    *name_length = 0;
    *value = p;
    p += strcspn(p, " )\n");
    r->cursor = p;
    return true;
  }
  if (*p != '(') {
    r->cut = true;
    return false;
  }
  *name = p + 1;
  char* name_end = p + 1 + strcspn(p + 1, " )\n");
  *name_length = (size_t)(name_end - *name);
  *value = *name_end == ' ' ? name_end + 1 : name_end;
  p = *value;
  if (*p == '"') {
    // A text value may hold parentheses.
    char* close = strchr(p + 1, '"');
    if (close == nullptr) {
      r->cut = true;
      return false;
    }
    p = close + 1;
  }
  p = strchr(p, ')');
  if (p == nullptr) {
    r->cut = true;
    return false;
  }
  r->cursor = p + 1;
  return true;
}

// The number at the start of the value, read in single or double
// precision; FALSE when it does not start with one (a text value, or
// nothing).
bool ReadNumber(char* value, bool single, double* out) {
  char c = *value;
  if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) return false;
  if (c == '+') value++;
  char* cursor = value;
  *out = single ? get_float(&cursor) : get_double(&cursor);
  return true;
}

bool SameName(const char* name, size_t length, const char* wanted) {
  return strlen(wanted) == length && strncmp(name, wanted, length) == 0;
}

// A parameter that the coach takes: its name and its position in the
// positional form (-1 when that form lacks it).
struct Taken {
  const char* name;
  int position;
};

// The server parameters that the coach's work reads.
enum { SP_GOAL_WIDTH, SP_PLAYER_DECAY, SP_STAMINA_MAX, SP_BALL_DECAY, SP_BALL_RAND, SP_HALF_TIME,
       SP_SIMULATOR_STEP, SP_SEND_VI_STEP, SP_NR_NORMAL_HALFS, SP_COUNT };
const Taken kServerTaken[SP_COUNT] = {
    {"goal_width", 0},  {"player_decay", 3},    {"stamina_max", 8},    {"ball_decay", 27},
    {"ball_rand", 28},  {"half_time", 69},      {"simulator_step", 70}, {"send_vi_step", 97},
    {"nr_normal_halfs", -1}};

enum { PP_PLAYER_TYPES, PP_SUBS_MAX, PP_PT_MAX, PP_COUNT };
const Taken kPlayerTaken[PP_COUNT] = {{"player_types", 0}, {"subs_max", 1}, {"pt_max", 2}};

// The numbers of a player type, in the order of the positional form.
const Taken kTypeTaken[PLAYER_TYPE_VALUES + 1] = {
    {"id", 0},           {"player_speed_max", 1}, {"stamina_inc_max", 2}, {"player_decay", 3},
    {"inertia_moment", 4}, {"dash_power_rate", 5},  {"player_size", 6},     {"kickable_margin", 7},
    {"kick_rand", 8},    {"extra_stamina", 9},    {"effort_max", 10},     {"effort_min", 11}};

struct Table {
  const Taken* taken;
  int count;
};

Table TableOf(ParamKind kind) {
  switch (kind) {
    case PK_Server: return {kServerTaken, SP_COUNT};
    case PK_Player: return {kPlayerTaken, PP_COUNT};
    case PK_Type: return {kTypeTaken, PLAYER_TYPE_VALUES + 1};
  }
  return {kServerTaken, 0};
}

// Reads the values of the message into the set; FALSE when it was cut.
bool ReadParams(char* message, size_t head, bool single, ParamValues* values) {
  ParamReader r;
  OpenParams(message, head, &r);
  values->half_time_in_cycles = !r.named;
  Table table = TableOf(values->kind);
  const char* name;
  size_t length;
  char* value;
  double number;
  for (int position = 0; NextParam(&r, &name, &length, &value); position++) {
    for (int k = 0; k < table.count; k++) {
      bool match = r.named ? SameName(name, length, table.taken[k].name) : table.taken[k].position == position;
      if (match && ReadNumber(value, single, &number)) {
        values->value[k] = number;
        values->seen[k] = true;
      }
    }
  }
  return !r.cut;
}

// Appends "name value (option old)" to the line of values that differ.
void NoteDifference(char* line, size_t size, const char* name, double value, double old) {
  size_t used = strnlen(line, size);
  snprintf(line + used, size - used, "%s%s %g (option %g)", used ? ", " : "", name, value, old);
}

// Sets the option named like the parameter to a value the server gave, if
// the value lies in (lo, hi]; notes it when it differs.
void SetOption(CoachInfo* coach, const char* name, double value, double lo, double hi, char* line,
               size_t size) {
  if (!(value > lo && value <= hi)) {
    my_error("Server parameter %s out of range", name);
    return;
  }
  const OptionEntry* e = FindOption(name);
  if (e == nullptr) return;
  char* field = reinterpret_cast<char*>(static_cast<OptionInfo*>(coach)) + e->offset;
  if (e->kind == OK_Int) {
    int* f = reinterpret_cast<int*>(field);
    int v = saturate_int(value);
    if (v != *f) NoteDifference(line, size, name, v, *f);
    *f = v;
  } else {
    float* f = reinterpret_cast<float*>(field);
    float v = saturate_float(value);
    if (v != *f) NoteDifference(line, size, name, v, *f);
    *f = v;
  }
}

}  // namespace

void BeginParams(ParamValues* values, ParamKind kind) {
  values->kind = kind;
  values->half_time_in_cycles = false;
  for (int k = 0; k < PARAM_SLOTS; k++) {
    values->value[k] = 0;
    values->seen[k] = false;
  }
}

void TakeParam(ParamValues* values, const char* name, size_t length, double value) {
  Table table = TableOf(values->kind);
  for (int k = 0; k < table.count; k++) {
    if (SameName(name, length, table.taken[k].name)) {
      values->value[k] = value;
      values->seen[k] = true;
    }
  }
}

static void ApplyServerParams(const ParamValues& p, CoachInfo* coach) {
  const double* v = p.value;
  const bool* seen = p.seen;
  char line[400] = "";
  float old_stamina_max = coach->stamina_max;
  if (seen[SP_GOAL_WIDTH]) SetOption(coach, "goal_width", v[SP_GOAL_WIDTH], 0, 68, line, sizeof line);
  if (seen[SP_PLAYER_DECAY]) SetOption(coach, "player_decay", v[SP_PLAYER_DECAY], 0, 1, line, sizeof line);
  if (seen[SP_STAMINA_MAX]) SetOption(coach, "stamina_max", v[SP_STAMINA_MAX], 0, 1e9, line, sizeof line);
  if (seen[SP_BALL_DECAY]) SetOption(coach, "ball_decay", v[SP_BALL_DECAY], 0, 1, line, sizeof line);
  if (seen[SP_BALL_RAND]) SetOption(coach, "ball_rand", v[SP_BALL_RAND], -1e-9, 1e3, line, sizeof line);
  if (seen[SP_SIMULATOR_STEP])
    SetOption(coach, "simulator_step", v[SP_SIMULATOR_STEP], 0, 1e6, line, sizeof line);
  if (seen[SP_SEND_VI_STEP]) SetOption(coach, "send_vi_step", v[SP_SEND_VI_STEP], 0, 1e6, line, sizeof line);
  if (seen[SP_HALF_TIME]) {
    // The named forms give seconds, the positional one cycles.
    double cycles = p.half_time_in_cycles ? v[SP_HALF_TIME] : v[SP_HALF_TIME] * 1000.0 / coach->simulator_step;
    SetOption(coach, "half_time", cycles, 0, INT_MAX, line, sizeof line);
  }
  if (seen[SP_NR_NORMAL_HALFS] && v[SP_NR_NORMAL_HALFS] >= 0 && v[SP_NR_NORMAL_HALFS] <= 100)
    coach->nr_normal_halfs = (int)v[SP_NR_NORMAL_HALFS];
  if (line[0] != '\0') {
    fprintf(stderr, "Server parameters that differ from the options: %s\n", line);
    fflush(stderr);
  }
  coach->ServerParamsChanged(old_stamina_max);
}

static void ApplyPlayerParams(const ParamValues& p, CoachInfo* coach) {
  const double* v = p.value;
  const bool* seen = p.seen;
  if (seen[PP_PLAYER_TYPES] && v[PP_PLAYER_TYPES] >= 1 && v[PP_PLAYER_TYPES] <= NUM_PLAYER_TYPES)
    coach->player_type_count = (int)v[PP_PLAYER_TYPES];
  if (seen[PP_PT_MAX] && v[PP_PT_MAX] >= 1 && v[PP_PT_MAX] <= 100) coach->pt_max = (int)v[PP_PT_MAX];
  if (seen[PP_SUBS_MAX] && v[PP_SUBS_MAX] >= 0 && v[PP_SUBS_MAX] <= 1000)
    coach->SubstitutionsAllowed((int)v[PP_SUBS_MAX]);
}

// A player type needs its id and all eleven numbers.
static bool ApplyPlayerType(const ParamValues& p, CoachInfo* coach) {
  if (!ParamsWhole(p)) return false;
  if (!(p.value[0] >= 0 && p.value[0] < NUM_PLAYER_TYPES)) return true;
  int id = (int)p.value[0];
  for (int k = 0; k < PLAYER_TYPE_VALUES; k++) coach->player_types[id][k] = saturate_float(p.value[k + 1]);
  coach->num_player_types++;
  return true;
}

bool ApplyParams(const ParamValues& values, CoachInfo* coach) {
  switch (values.kind) {
    case PK_Server:
      ApplyServerParams(values, coach);
      return true;
    case PK_Player:
      ApplyPlayerParams(values, coach);
      return true;
    case PK_Type:
      return ApplyPlayerType(values, coach);
  }
  return false;
}

bool ParamsWhole(const ParamValues& values) {
  if (values.kind != PK_Type) return true;
  for (int k = 0; k <= PLAYER_TYPE_VALUES; k++)
    if (!values.seen[k]) return false;
  return true;
}

namespace {

const struct {
  const char* head;
  bool single;
  const char* cut;
} kForms[] = {{"(server_param", false, "Server parameters cut short"},
              {"(player_param", false, "Player parameters cut short"},
              {"(player_type", true, "Player type message cut short"}};

}  // namespace

bool ReadParamMessage(char* message, ParamKind kind, ParamValues* values, bool* whole) {
  BeginParams(values, kind);
  *whole = ReadParams(message, strlen(kForms[kind].head), kForms[kind].single, values);
  // A player type cut short is not kept; parameters keep what they hold.
  return kind != PK_Type || (*whole && ParamsWhole(*values));
}

void ReportParamsCut(ParamKind kind) { my_error(kForms[kind].cut); }

static void ParseParams(char* message, ParamKind kind, CoachInfo* coach) {
  ParamValues values;
  bool whole;
  bool usable = ReadParamMessage(message, kind, &values, &whole);
  if (usable) ApplyParams(values, coach);
  if (!usable || !whole) ReportParamsCut(kind);
}

void Parse_Server_Param(char* message, CoachInfo* coach) { ParseParams(message, PK_Server, coach); }

void Parse_Player_Param(char* message, CoachInfo* coach) { ParseParams(message, PK_Player, coach); }

void Parse_Player_Type(char* message, CoachInfo* coach) { ParseParams(message, PK_Type, coach); }
