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

// Reads the values of the taken parameters; FALSE when the message was cut.
template <size_t N>
bool ReadTaken(char* message, size_t head, const Taken (&taken)[N], bool single, double (&values)[N],
               bool (&seen)[N], bool* named) {
  ParamReader r;
  OpenParams(message, head, &r);
  *named = r.named;
  for (size_t k = 0; k < N; k++) seen[k] = false;
  const char* name;
  size_t length;
  char* value;
  for (int position = 0; NextParam(&r, &name, &length, &value); position++) {
    for (size_t k = 0; k < N; k++) {
      bool match = r.named ? SameName(name, length, taken[k].name) : taken[k].position == position;
      if (match && ReadNumber(value, single, &values[k])) seen[k] = true;
    }
  }
  return !r.cut;
}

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

void Parse_Server_Param(char* message, CoachInfo* coach) {
  double v[SP_COUNT] = {};
  bool seen[SP_COUNT];
  bool named;
  if (!ReadTaken(message, strlen("(server_param"), kServerTaken, false, v, seen, &named)) {
    my_error("Server parameters cut short");
  }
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
    // The named form gives seconds, the positional one cycles.
    double cycles = named ? v[SP_HALF_TIME] * 1000.0 / coach->simulator_step : v[SP_HALF_TIME];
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

void Parse_Player_Param(char* message, CoachInfo* coach) {
  double v[PP_COUNT] = {};
  bool seen[PP_COUNT];
  bool named;
  if (!ReadTaken(message, strlen("(player_param"), kPlayerTaken, false, v, seen, &named)) {
    my_error("Player parameters cut short");
  }
  if (seen[PP_PLAYER_TYPES] && v[PP_PLAYER_TYPES] >= 1 && v[PP_PLAYER_TYPES] <= NUM_PLAYER_TYPES)
    coach->player_type_count = (int)v[PP_PLAYER_TYPES];
  if (seen[PP_PT_MAX] && v[PP_PT_MAX] >= 1 && v[PP_PT_MAX] <= 100) coach->pt_max = (int)v[PP_PT_MAX];
  if (seen[PP_SUBS_MAX] && v[PP_SUBS_MAX] >= 0 && v[PP_SUBS_MAX] <= 1000)
    coach->SubstitutionsAllowed((int)v[PP_SUBS_MAX]);
}

// Reads a heterogeneous player type: its id and eleven numbers, by name or
// by position.
void Parse_Player_Type(char* message, CoachInfo* coach) {
  fprintf(stderr, "Type: %s\n", message);
  double v[PLAYER_TYPE_VALUES + 1] = {};
  bool seen[PLAYER_TYPE_VALUES + 1];
  bool named;
  bool whole = ReadTaken(message, strlen("(player_type"), kTypeTaken, true, v, seen, &named);
  for (bool s : seen) whole = whole && s;
  if (!whole) {
    my_error("Player type message cut short");
    return;
  }
  if (!(v[0] >= 0 && v[0] < NUM_PLAYER_TYPES)) return;
  int id = (int)v[0];
  for (int k = 0; k < PLAYER_TYPE_VALUES; k++) coach->player_types[id][k] = saturate_float(v[k + 1]);
  coach->num_player_types++;
}
