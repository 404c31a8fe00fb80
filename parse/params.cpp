// The server's parameters and player types, in the named form of protocol
// 8 and later, "(name value)..." in any order, and in the positional form
// of protocol 7, the values alone in the server's order.
#include <climits>
#include <cstdio>
#include <cstring>

#include "coach/MemCoach.h"
#include "parse/parse.h"
#include "parse/paramtable.h"
#include "utils/saturate.h"

namespace {

static_assert(PLAYER_TYPE_VALUES + 1 <= PARAM_SLOTS, "a player type's id and numbers fit the slots");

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

// Reads the values of the message into the set; FALSE when it was cut.
bool ReadParams(char* message, size_t head, bool single, ParamValues* values) {
  ParamReader r;
  OpenParams(message, head, &r);
  values->half_time_in_cycles = !r.named;
  int count;
  const ServerParam* table = ParamsOf(values->kind, &count);
  const char* name;
  size_t length;
  char* value;
  double number;
  for (int position = 0; NextParam(&r, &name, &length, &value); position++) {
    for (int k = 0; k < count; k++) {
      bool match = r.named ? ParamSlot(values->kind, name, length) == k : table[k].position == position;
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

// Puts a value that the server gave where its row says, if the value lies
// in the parameter's range; notes an option's value that differs. FALSE
// when it was refused.
bool SetParam(CoachInfo* coach, const ServerParam& p, double value, char* line, size_t size) {
  if (!ParamInRange(p, value)) {
    if (p.option) my_error("Server parameter %s out of range", p.name);
    return false;
  }
  if (p.to_setter != nullptr) {
    (coach->*p.to_setter)(saturate_int(value));
  } else if (p.to_float != nullptr) {
    float v = saturate_float(value);
    if (p.option && v != coach->*p.to_float) NoteDifference(line, size, p.name, v, coach->*p.to_float);
    coach->*p.to_float = v;
  } else if (p.to_int != nullptr) {
    int v = saturate_int(value);
    if (p.option && v != coach->*p.to_int) NoteDifference(line, size, p.name, v, coach->*p.to_int);
    coach->*p.to_int = v;
  } else if (p.to_rule != nullptr) {
    coach->rules.*p.to_rule = saturate_int(value);
  } else if (p.to_physics != nullptr) {
    coach->watch.physics.*p.to_physics = value;
  } else if (p.to_physics_flag != nullptr) {
    coach->watch.physics.*p.to_physics_flag = value != 0;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void BeginParams(ParamValues* values, ParamKind kind) {
  values->kind = kind;
  values->half_time_in_cycles = false;
  values->source = PS_Log;
  for (int k = 0; k < PARAM_SLOTS; k++) {
    values->value[k] = 0;
    values->seen[k] = false;
  }
}

void TakeParam(ParamValues* values, const char* name, size_t length, double value) {
  int k = ParamSlot(values->kind, name, length);
  if (k < 0) return;
  values->value[k] = value;
  values->seen[k] = true;
}

// Each value seen, in the table's order, where its row says.
static void ApplyValues(const ParamValues& values, CoachInfo* coach, char* line, size_t size) {
  int count;
  const ServerParam* table = ParamsOf(values.kind, &count);
  for (int k = 0; k < count; k++) {
    const ServerParam& p = table[k];
    if (!values.seen[k]) continue;
    double v = values.value[k];
    if (p.seconds_when_named && !values.half_time_in_cycles) v = v * 1000.0 / coach->simulator_step;
    if (SetParam(coach, p, v, line, size)) coach->rules.param_source[values.kind][k] = (unsigned char)values.source;
  }
}

static void ApplyServerParams(const ParamValues& values, CoachInfo* coach) {
  char line[400] = "";
  float old_stamina_max = coach->stamina_max;
  ApplyValues(values, coach, line, sizeof line);
  // Estimates are told once, with the other sources, when the replay ends.
  if (line[0] != '\0' && values.source != PS_Estimated) {
    fprintf(stderr, "Server parameters that differ from the options: %s\n", line);
    fflush(stderr);
  }
  coach->ServerParamsChanged(old_stamina_max);
}

static void ApplyPlayerParams(const ParamValues& values, CoachInfo* coach) {
  // The player parameters' differences are not told.
  char line[400] = "";
  ApplyValues(values, coach, line, sizeof line);
}

// A player type needs its id and all eleven numbers.
static bool ApplyPlayerType(const ParamValues& p, CoachInfo* coach) {
  if (!ParamsWhole(p)) return false;
  if (!(p.value[0] >= 0 && p.value[0] < NUM_PLAYER_TYPES)) return true;
  int id = (int)p.value[0];
  int count;
  const ServerParam* table = ParamsOf(PK_Type, &count);
  for (int k = 0; k < count; k++)
    if (table[k].type_value >= 0) coach->player_types[id][table[k].type_value] = saturate_float(p.value[k]);
  coach->num_player_types++;
  return true;
}

static bool ApplyKind(const ParamValues& values, CoachInfo* coach) {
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

bool ApplyParams(const ParamValues& values, CoachInfo* coach) {
  bool applied = ApplyKind(values, coach);
  // Once every type has come, the inference reads them with the parameters.
  if (applied) coach->SetupTypeWatch();
  return applied;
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

