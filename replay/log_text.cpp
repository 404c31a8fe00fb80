// The text game logs of versions 4, 5 and 6: a header line "ULG4",
// "ULG5" or "ULG6", the server's parameters and player types, then one
// record a line: (show ...), (playmode T MODE), (team T LEFT RIGHT SL SR
// ...), (msg T BOARD "TEXT"). A show line holds the ball and every player:
//   ((l 1) TYPE STATE X Y VX VY BODY NECK [PX PY] (v h W) [(fp D DIR)]
//    (s STAMINA EFFORT RECOVERY [CAPACITY]) [(f SIDE N)] (c COUNTERS...))
// Version 4 lacks the capacity, version 6 adds (fp ...) and a twelfth
// counter. Numbers go through the project's scanners.
#include <cstdio>
#include <cstring>

#include "core/playmode.h"
#include "parse/parse.h"
#include "replay/loginput.h"
#include "replay/logread.h"
#include "utils/charclass.h"
#include "utils/saturate.h"

namespace {

// Lines longer than this are cut and reported; a show line of 22 players
// is about 3 KB.
const size_t kLineMax = 1 << 16;

bool StartsWith(const char* line, const char* prefix) { return strncmp(line, prefix, strlen(prefix)) == 0; }

void SkipBlanks(char** c) {
  while (**c == ' ') (*c)++;
}

// The character c at the cursor, after blanks; moves past it.
bool Expect(char** cursor, char c) {
  SkipBlanks(cursor);
  if (**cursor != c) return false;
  (*cursor)++;
  return true;
}

bool ReadFloat(char** cursor, float* out) {
  double value;
  if (!scan_real(cursor, &value)) return false;
  *out = saturate_float(value);
  return true;
}

bool ReadInt(char** cursor, int* out) {
  long long value;
  if (!scan_integer(cursor, &value)) return false;
  *out = saturate_int((double)value);
  return true;
}

// A state written 0x1 and the like; the server writes zero as 0 (a player
// not connected yet).
bool ReadHex(char** cursor, unsigned* out) {
  SkipBlanks(cursor);
  char* c = *cursor;
  if (c[0] == '0' && (c[1] == ' ' || c[1] == ')')) {
    *out = 0;
    *cursor = c + 1;
    return true;
  }
  if (c[0] != '0' || (c[1] != 'x' && c[1] != 'X') || hex_digit_of(c[2]) < 0) return false;
  unsigned value = 0;
  int digits = 0;
  for (c += 2; hex_digit_of(*c) >= 0; c++) {
    if (++digits > 8) return false;
    value = value << 4 | (unsigned)hex_digit_of(*c);
  }
  *out = value;
  *cursor = c;
  return true;
}

// Past the closing parenthesis of the group the cursor is in.
bool SkipGroup(char** cursor) {
  char* close = strchr(*cursor, ')');
  if (close == nullptr) return false;
  *cursor = close + 1;
  return true;
}

// The groups after a player's numbers, up to and past the player's own
// closing parenthesis.
bool ReadPlayerGroups(char** cursor, ReplayPlayer* p) {
  for (;;) {
    SkipBlanks(cursor);
    char* c = *cursor;
    if (*c == ')') {
      *cursor = c + 1;
      return true;
    }
    if (*c != '(' || c[1] == '\0') return false;
    *cursor = c + 2;
    if (c[1] == 's' && c[2] == ' ') {
      if (!ReadFloat(cursor, &p->stamina) || !ReadFloat(cursor, &p->effort) || !ReadFloat(cursor, &p->recovery))
        return false;
      ReadFloat(cursor, &p->capacity);
      if (!Expect(cursor, ')')) return false;
    } else if (c[1] == 'c' && c[2] == ' ') {
      int n = 0;
      int value;
      while (ReadInt(cursor, &value)) {
        if (n < LOG_COUNTERS) p->counters[n] = value;
        n++;
      }
      if (!Expect(cursor, ')')) return false;
    } else if (!SkipGroup(cursor)) {
      return false;  // (v ...), (fp ...), (f ...) and the like
    }
  }
}

bool ReadPlayer(char** cursor, ReplayFrame* frame) {
  char* c = *cursor;
  if (c[0] != '(' || c[1] != '(' || (c[2] != 'l' && c[2] != 'r')) return false;
  TeamSide side = c[2] == 'l' ? TS_Left : TS_Right;
  *cursor = c + 3;
  int number;
  if (!ReadInt(cursor, &number) || !Expect(cursor, ')')) return false;
  ReplayPlayer* p = ReplaySlot(frame, side, number);
  if (p == nullptr) return false;
  BeginReplayPlayer(p, side, number);
  float v[6];
  if (!ReadInt(cursor, &p->type) || !ReadHex(cursor, &p->state)) return false;
  for (float& value : v)
    if (!ReadFloat(cursor, &value)) return false;
  p->pos = Vector(v[0], v[1]);
  p->vel = Vector(v[2], v[3]);
  p->body = v[4];
  p->neck = v[5];
  // A pointing player gives where he points.
  float point;
  if (ReadFloat(cursor, &point) && !ReadFloat(cursor, &point)) return false;
  if (!ReadPlayerGroups(cursor, p)) return false;
  // A player who has not connected is not on the field.
  p->present = p->state != 0;
  return true;
}

// (show T ((b) X Y VX VY) PLAYERS...)
bool ReadShow(char* line, ReplayFrame* frame) {
  char* cursor = line + strlen("(show");
  if (!ReadInt(&cursor, &frame->time)) return false;
  SkipBlanks(&cursor);
  if (!StartsWith(cursor, "((b)")) return false;
  cursor += 4;
  float b[4];
  for (float& value : b)
    if (!ReadFloat(&cursor, &value)) return false;
  if (!Expect(&cursor, ')')) return false;
  frame->ball_pos = Vector(b[0], b[1]);
  frame->ball_vel = Vector(b[2], b[3]);
  frame->velocities = true;
  ClearReplayPlayers(frame);
  for (;;) {
    SkipBlanks(&cursor);
    if (*cursor == ')') return true;
    if (!ReadPlayer(&cursor, frame)) return false;
  }
}

// (playmode T MODE)
bool ReadPlayMode(char* line, ReplayFrame* frame) {
  char* cursor = line + strlen("(playmode");
  int time;
  if (!ReadInt(&cursor, &time)) return false;
  SkipBlanks(&cursor);
  size_t length = strcspn(cursor, " )");
  int mode = PlayModeByName(cursor, length);
  if (mode < 0) return false;
  frame->play_mode = mode;
  return true;
}

// A word of the line into out (capacity size), cut to fit.
void ReadWord(char** cursor, char* out, size_t size) {
  SkipBlanks(cursor);
  size_t length = strcspn(*cursor, " )");
  CopyText(out, length + 1 < size ? length + 1 : size, *cursor);
  *cursor += length;
}

// (team T LEFT RIGHT SL SR [PENALTIES...])
bool ReadTeam(char* line, ReplayFrame* frame) {
  char* cursor = line + strlen("(team");
  int time;
  if (!ReadInt(&cursor, &time)) return false;
  ReadWord(&cursor, frame->names[0], sizeof frame->names[0]);
  ReadWord(&cursor, frame->names[1], sizeof frame->names[1]);
  return ReadInt(&cursor, &frame->scores[0]) && ReadInt(&cursor, &frame->scores[1]);
}

// (msg T BOARD "TEXT"): the text runs to the quote before the final
// parenthesis and may hold quotes and zero bytes of its own.
bool ReadMessage(char* line, size_t length, const LogSink& sink, bool* go_on) {
  char* cursor = line + strlen("(msg");
  int time, board;
  if (!ReadInt(&cursor, &time) || !ReadInt(&cursor, &board) || !Expect(&cursor, '"')) return false;
  size_t start = (size_t)(cursor - line);
  if (length < start + 2 || line[length - 1] != ')' || line[length - 2] != '"') return false;
  *go_on = sink.message(sink.context, time, board, cursor, length - 2 - start);
  return true;
}

// A parameter record, handed to the sink when it is to be taken.
bool ReadParamRecord(char* line, ParamKind kind, const LogSink& sink) {
  ParamValues values;
  bool whole;
  bool usable = ReadParamMessage(line, kind, &values, &whole);
  bool go_on = !usable || SinkParams(sink, values);
  if (!usable || !whole) ReportParamsCut(kind);
  return go_on;
}

}  // namespace

int ReadTextLog(LogInput* in, LogFormat, const LogSink& sink) {
  static char line[kLineMax];
  static ReplayFrame frame;
  BeginReplayFrame(&frame);
  long long number = 0;
  size_t length;
  bool cut;
  long long at = in->offset;
  bool go_on = true;
  while (go_on && NextLogLine(in, line, sizeof line, &length, &cut)) {
    number++;
    bool ok = true;
    if (number == 1) {
      // The header line, read by the format's detection.
    } else if (cut) {
      ok = false;
    } else if (StartsWith(line, "(show ")) {
      ok = ReadShow(line, &frame);
      if (ok) go_on = sink.frame(sink.context, frame);
    } else if (StartsWith(line, "(msg ")) {
      ok = ReadMessage(line, length, sink, &go_on);
    } else if (StartsWith(line, "(playmode ")) {
      ok = ReadPlayMode(line, &frame);
    } else if (StartsWith(line, "(team ")) {
      ok = ReadTeam(line, &frame);
    } else if (StartsWith(line, "(server_param")) {
      go_on = ReadParamRecord(line, PK_Server, sink);
    } else if (StartsWith(line, "(player_param")) {
      go_on = ReadParamRecord(line, PK_Player, sink);
    } else if (StartsWith(line, "(player_type")) {
      go_on = ReadParamRecord(line, PK_Type, sink);
    }
    // Other records (drawings and the like) and empty lines are passed by.
    // The last line, cut short by the end of the log, is told with the cut.
    bool last_cut = in->cut && in->length == 0;
    if (!ok && !last_cut)
      SkipMalformed(in, cut ? "A record too long, skipped," : "A malformed record, skipped,", at, number);
    at = in->offset;
  }
  return ES_Ok;
}
