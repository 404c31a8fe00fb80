// The binary game logs: version 1 (2052-byte records, no header), version
// 2 (header ULG and the byte 2; show frames of 16-bit fields and messages
// of their own length) and version 3 (header ULG and the byte 3; records
// of a 16-bit tag and the server's structures, numbers big-endian, reals
// times 65536, angles in radians).
#include <arpa/inet.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "parse/parse.h"
#include "replay/loginput.h"
#include "replay/logread.h"

// ---- versions 1 and 2: the records in the byte order of the network ----

// Records are read straight from the file, so their layout is the file's.
static_assert(sizeof(pos_t) == 12, "pos_t is six 16-bit fields");
static_assert(offsetof(showinfo_t, left_name) == 2, "show frame layout");
static_assert(offsetof(showinfo_t, left_score) == 18, "show frame layout");
static_assert(offsetof(showinfo_t, right_name) == 20, "show frame layout");
static_assert(offsetof(showinfo_t, right_score) == 36, "show frame layout");
static_assert(offsetof(showinfo_t, pos) == 38, "show frame layout");
static_assert(offsetof(showinfo_t, time) == 314, "show frame layout");
static_assert(sizeof(showinfo_t) == 316, "show frame body is 316 bytes");
static_assert(offsetof(msginfo_t, message) == 2, "message layout");
static_assert(sizeof(msginfo_t) == 2 + MAX_LOG_MESSAGE, "message layout");
static_assert(offsetof(dispinfo_t, body) == 2, "the body follows the mode");
static_assert(sizeof(dispinfo_t) == 2052, "a record is 2052 bytes");

// A 16-bit field stored in network order, as a signed number.
int16_t NetShort(int16_t field) {
  uint16_t raw;
  memcpy(&raw, &field, sizeof raw);
  raw = ntohs(raw);
  int16_t value;
  memcpy(&value, &raw, sizeof value);
  return value;
}

// Two bytes as a signed 16-bit number, high byte first.
static int16_t BytesToShort(unsigned char high, unsigned char low) {
  uint16_t raw = (uint16_t)(high << 8 | low);
  int16_t value;
  memcpy(&value, &raw, sizeof value);
  return value;
}

static bool MessageLengthFits(int length) { return length >= 0 && length <= MAX_LOG_MESSAGE; }

// Servers write the length in network order; the oldest ones wrote it
// little-endian, which is taken when only that reading fits. -1 when
// neither fits.
int MessageLength(int16_t field) {
  unsigned char bytes[2];
  memcpy(bytes, &field, sizeof bytes);
  int big = BytesToShort(bytes[0], bytes[1]);
  if (MessageLengthFits(big)) return big;
  int little = BytesToShort(bytes[1], bytes[0]);
  if (MessageLengthFits(little)) return little;
  return -1;
}

pos_t* ConvertPosTByteOrder(const pos_t& object) {
  static pos_t converted;
  converted.enable = NetShort(object.enable);
  converted.side = NetShort(object.side);
  converted.unum = NetShort(object.unum);
  converted.angle = NetShort(object.angle);
  converted.x = NetShort(object.x);
  converted.y = NetShort(object.y);
  return &converted;
}

// The stored position is in sixteenths of a metre.
static Vector FramePosition(const pos_t& object) {
  return Vector((float)(object.x * 0.0625), (float)(object.y * 0.0625));
}

// A team name of the frame: all 16 bytes without a terminating zero when
// it is 16 characters long.
static void FrameName(char* out, const char* stored) {
  size_t length = strnlen(stored, 16);
  memcpy(out, stored, length);
  out[length] = '\0';
}

int DispInfoToFrame(dispinfo_t* record, ReplayFrame* frame, LogInput* in, long long at) {
  int mode = NetShort(record->mode);
  if (mode == MSG_MODE) return MSG_MODE;
  if (mode != SHOW_MODE) return 0;
  const showinfo_t& show = record->body.show;
  // The mode byte names the server's mode of that number.
  frame->play_mode = (unsigned char)show.pmode;
  frame->time = ntohs(show.time);
  frame->stime = 0;
  FrameName(frame->names[0], show.left_name);
  FrameName(frame->names[1], show.right_name);
  frame->scores[0] = NetShort(show.left_score);
  frame->scores[1] = NetShort(show.right_score);
  frame->velocities = false;
  frame->ball_pos = FramePosition(*ConvertPosTByteOrder(show.pos[0]));
  frame->ball_vel = Vector();
  ClearReplayPlayers(frame);
  for (int i = 1; i <= LOG_PLAYERS; i++) {
    const pos_t object = *ConvertPosTByteOrder(show.pos[i]);
    // A disabled player (state 0) is not on the field.
    if (object.side == 0 || object.enable == 0) continue;
    TeamSide side = object.side == 1 ? TS_Left : TS_Right;
    ReplayPlayer* p = ReplaySlot(frame, side, object.unum);
    if (p == nullptr) {
      if (in != nullptr) {
        char text[80];
        snprintf(text, sizeof text, "A player of number %d, skipped,", object.unum);
        SkipMalformed(in, text, at + (long long)(offsetof(dispinfo_t, body.show.pos) + sizeof(pos_t) * (size_t)i), 0);
      }
      continue;
    }
    BeginReplayPlayer(p, side, object.unum);
    p->pos = FramePosition(object);
    p->body = (float)object.angle;
    // The server stores the player's state here, cut to 16 bits.
    p->state = (uint16_t)object.enable;
  }
  return SHOW_MODE;
}

namespace {

// Tags of the records of versions 2 and 3.
enum { TAG_SHOW = 1, TAG_MSG = 2, TAG_PLAYMODE = 5, TAG_TEAM = 6, TAG_TYPE = 7, TAG_PARAMS = 8, TAG_PPARAMS = 9 };

// Sizes of the bodies of version 3's records, as the server writes its
// structures (padding included).
const size_t V2_SHOW = 316;
const size_t V3_SHOW = 1428;
const size_t V3_PLAYER = 64;
const size_t V3_TEAM = 36;
const size_t V3_TYPE = 88;
const size_t V3_PARAMS = 396;
const size_t V3_PPARAMS = 132;

const double kScale = 65536.0;
const double kDegreesPerRadian = 180.0 / M_PI;

double Fixed(const unsigned char* p) { return BigEndian32(p) / kScale; }

// A parameter of the header: the server truncated it to 1/65536, so a
// value within that of one with four decimals is taken to be that one
// (0.94 is stored as 0.939987).
double FixedParameter(const unsigned char* p) {
  double value = Fixed(p);
  double decimal = std::round(value * 1e4) / 1e4;
  return std::fabs(decimal - value) < 1.0 / kScale ? decimal : value;
}

// A message record's board, length and text; false when it is cut.
// *fault is set when its length cannot be (reported).
bool ReadMessage(LogInput* in, const LogSink& sink, int time, bool* fault, bool* go_on) {
  if (FillLog(in, 4) < 4) {
    in->cut = true;
    return false;
  }
  int board = BigEndian16(in->data);
  int16_t length_field;
  memcpy(&length_field, in->data + 2, 2);
  int length = MessageLength(length_field);
  if (length < 0) {
    char text[100], damage[100];
    snprintf(text, sizeof text, "logfile message length too large %d", NetShort(length_field));
    snprintf(damage, sizeof damage, "a message length that cannot be, %d", NetShort(length_field));
    EndAtFault(in, text, damage, in->offset + 2);
    *fault = true;
    return false;
  }
  if (FillLog(in, 4 + (size_t)length) < 4 + (size_t)length) {
    in->cut = true;
    return false;
  }
  // The text is handed over whole; it may hold zero bytes.
  *go_on = sink.message(sink.context, time, board, reinterpret_cast<const char*>(in->data + 4), (size_t)length);
  ConsumeLog(in, 4 + (size_t)length);
  return true;
}

// Version 3's show: the ball, then 22 players of which those in a state
// other than 0 are on the field.
void ReadShowV3(const unsigned char* b, ReplayFrame* frame) {
  frame->ball_pos = Vector((float)Fixed(b), (float)Fixed(b + 4));
  frame->ball_vel = Vector((float)Fixed(b + 8), (float)Fixed(b + 12));
  frame->time = (uint16_t)BigEndian16(b + 1424);
  frame->velocities = true;
  ClearReplayPlayers(frame);
  for (int i = 0; i < LOG_PLAYERS; i++) {
    const unsigned char* q = b + 16 + V3_PLAYER * (size_t)i;
    unsigned state = (uint16_t)BigEndian16(q);
    if (state == 0) continue;
    TeamSide side = i < LOG_PLAYERS / 2 ? TS_Left : TS_Right;
    ReplayPlayer* p = ReplaySlot(frame, side, i % (LOG_PLAYERS / 2) + 1);
    BeginReplayPlayer(p, side, i % (LOG_PLAYERS / 2) + 1);
    p->state = state;
    p->type = BigEndian16(q + 2);
    p->pos = Vector((float)Fixed(q + 4), (float)Fixed(q + 8));
    p->vel = Vector((float)Fixed(q + 12), (float)Fixed(q + 16));
    p->body = (float)(Fixed(q + 20) * kDegreesPerRadian);
    p->neck = (float)(Fixed(q + 24) * kDegreesPerRadian);
    p->stamina = (float)Fixed(q + 36);
    p->effort = (float)Fixed(q + 40);
    p->recovery = (float)Fixed(q + 44);
    // kick, dash, turn, say, turn_neck, catch, move, change_view
    const int order[8] = {LC_Kick, LC_Dash, LC_Turn, LC_Say, LC_TurnNeck, LC_Catch, LC_Move, LC_ChangeView};
    for (int k = 0; k < 8; k++) p->counters[order[k]] = (uint16_t)BigEndian16(q + 48 + 2 * k);
  }
}

void ReadTeams(const unsigned char* b, ReplayFrame* frame) {
  for (int s = 0; s < 2; s++) {
    const unsigned char* team = b + 18 * s;
    size_t length = strnlen(reinterpret_cast<const char*>(team), 16);
    memcpy(frame->names[s], team, length);
    frame->names[s][length] = '\0';
    frame->scores[s] = BigEndian16(team + 16);
  }
}

// Version 3's parameters, player parameters and player types, at the
// offsets of the server's structures.
bool ReadParamRecord(const unsigned char* b, ParamKind kind, const LogSink& sink) {
  ParamValues values;
  BeginParams(&values, kind);
  int count;
  const ServerParam* table = ParamsOf(kind, &count);
  for (int k = 0; k < count; k++) {
    const ServerParam& p = table[k];
    if (p.log_offset < 0) continue;
    values.value[k] = p.log_fixed ? FixedParameter(b + p.log_offset) : BigEndian16(b + p.log_offset);
    values.seen[k] = true;
  }
  return SinkParams(sink, values);
}

// Version 1: every record is a whole 2052-byte record, so one of an
// unknown mode is reported with its place and skipped.
int ReadVersion1(LogInput* in, const LogSink& sink) {
  static dispinfo_t record;
  static ReplayFrame frame;
  bool go_on = true;
  while (go_on && FillLog(in, sizeof record) >= sizeof record) {
    memcpy(&record, in->data, sizeof record);
    long long at = in->offset;
    ConsumeLog(in, sizeof record);
    int mode = DispInfoToFrame(&record, &frame, in, at);
    if (mode == 0) {
      char text[100];
      snprintf(text, sizeof text, "A record of unknown mode %d, skipped,", NetShort(record.mode));
      SkipMalformed(in, text, at, 0);
    }
    if (mode == SHOW_MODE) {
      go_on = sink.frame(sink.context, frame);
    } else if (mode == MSG_MODE) {
      const char* text = record.body.msg.message;
      go_on = sink.message(sink.context, frame.time, NetShort(record.body.msg.board), text, strnlen(text, MAX_LOG_MESSAGE));
    }
  }
  if (go_on && in->length > 0) in->cut = true;
  return ES_Ok;
}

}  // namespace

int ReadBinaryLog(LogInput* in, LogFormat format, const LogSink& sink) {
  if (format == LF_V1) return ReadVersion1(in, sink);
  ConsumeLog(in, 4);  // the header
  static dispinfo_t record;
  static ReplayFrame frame;
  BeginReplayFrame(&frame);
  bool fault = false;
  bool go_on = true;
  while (go_on && !fault) {
    if (FillLog(in, 2) < 2) {
      in->cut = in->length > 0;
      break;
    }
    long long at = in->offset;
    int tag = BigEndian16(in->data);
    ConsumeLog(in, 2);
    size_t body = 0;
    switch (tag) {
      case TAG_SHOW: body = format == LF_V2 ? V2_SHOW : V3_SHOW; break;
      case TAG_MSG: break;
      case TAG_PLAYMODE: body = format == LF_V3 ? 1 : 0; break;
      case TAG_TEAM: body = format == LF_V3 ? V3_TEAM : 0; break;
      case TAG_TYPE: body = format == LF_V3 ? V3_TYPE : 0; break;
      case TAG_PARAMS: body = format == LF_V3 ? V3_PARAMS : 0; break;
      case TAG_PPARAMS: body = format == LF_V3 ? V3_PPARAMS : 0; break;
    }
    if (tag == TAG_MSG) {
      if (!ReadMessage(in, sink, frame.time, &fault, &go_on)) break;
      continue;
    }
    if (body == 0) {
      char text[100], damage[100];
      snprintf(text, sizeof text, "Bad mode in logfile: %d", tag);
      snprintf(damage, sizeof damage, "a record of an unknown kind, %d", tag);
      EndAtFault(in, text, damage, at);
      fault = true;
      break;
    }
    // A record cut short by the end of the log ends the reading; the log
    // is cut.
    if (FillLog(in, body) < body) {
      in->cut = true;
      break;
    }
    const unsigned char* b = in->data;
    if (format == LF_V2) {
      const unsigned char show_mode[2] = {0, SHOW_MODE};
      memcpy(&record.mode, show_mode, 2);
      memcpy(&record.body.show, b, V2_SHOW);
      DispInfoToFrame(&record, &frame, in, at);
      go_on = sink.frame(sink.context, frame);
    } else {
      switch (tag) {
        case TAG_SHOW:
          ReadShowV3(b, &frame);
          go_on = sink.frame(sink.context, frame);
          break;
        case TAG_PLAYMODE: frame.play_mode = b[0]; break;
        case TAG_TEAM: ReadTeams(b, &frame); break;
        case TAG_TYPE: go_on = ReadParamRecord(b, PK_Type, sink); break;
        case TAG_PARAMS: go_on = ReadParamRecord(b, PK_Server, sink); break;
        case TAG_PPARAMS: go_on = ReadParamRecord(b, PK_Player, sink); break;
      }
    }
    ConsumeLog(in, body);
  }
  return fault ? ES_BadLog : ES_Ok;
}
