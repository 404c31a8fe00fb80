// The server's version 2 writer, applied to what a reader of any format
// hands over.
#include "helpers/log_to_v2.h"

#include <arpa/inet.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "replay/loginput.h"
#include "replay/logfile.h"

namespace {

// Passed to Frame and Message through the sink's context pointer.
struct Writer {
  FILE* out;
  bool keep_state;
};

// The value is cut to 16 bits first, so out-of-range values wrap, and then put in network byte
// order.
int16_t Net16(long value) { return (int16_t)htons((uint16_t)(int16_t)value); }

// As the server: rint of the metres times 16, into 16 bits.
int16_t Stored(float metres) { return Net16(std::lrint(metres * 16.0)); }

bool Frame(void* context, const ReplayFrame& frame) {
  Writer* w = static_cast<Writer*>(context);
  showinfo_t show;
  memset(&show, 0, sizeof show);
  show.pmode = (char)frame.play_mode;
  // strnlen caps the copy at the field's size, and the memset zeroes the rest, so a name that
  // fills its field has no terminator.
  memcpy(show.left_name, frame.names[0], strnlen(frame.names[0], sizeof show.left_name));
  memcpy(show.right_name, frame.names[1], strnlen(frame.names[1], sizeof show.right_name));
  show.left_score = Net16(frame.scores[0]);
  show.right_score = Net16(frame.scores[1]);
  show.pos[0].x = Stored(frame.ball_pos.x);
  show.pos[0].y = Stored(frame.ball_pos.y);
  for (int i = 0; i < LOG_PLAYERS; i++) {
    const ReplayPlayer& p = frame.players[i];
    pos_t& o = show.pos[i + 1];
    // Every slot is written, a player not on the field with state 0.
    o.side = Net16(i < LOG_PLAYERS / 2 ? 1 : -1);
    o.unum = Net16(i % (LOG_PLAYERS / 2) + 1);
    if (!p.present) continue;
    // A present player with state 0 is written as standing, so that he reads as on the field.
    unsigned state = p.state != 0 ? p.state : LOG_STATE_STANDING;
    if (!w->keep_state) state &= LOG_STATE_STANDING | LOG_STATE_GOALIE;
    o.enable = Net16((long)(state & 0xffff));
    o.angle = Net16(std::lrint(p.body));
    o.x = Stored(p.pos.x);
    o.y = Stored(p.pos.y);
  }
  show.time = htons((uint16_t)frame.time);
  // Every record begins with two bytes: 0, then its mode.
  const unsigned char mode[2] = {0, SHOW_MODE};
  return fwrite(mode, 1, 2, w->out) == 2 && fwrite(&show, 1, sizeof show, w->out) == sizeof show;
}

bool Message(void* context, int, int board, const char* text, size_t length) {
  Writer* w = static_cast<Writer*>(context);
  // Longer messages are cut to MAX_LOG_MESSAGE bytes, and the length written matches the cut.
  if (length > MAX_LOG_MESSAGE) length = MAX_LOG_MESSAGE;
  const unsigned char mode[2] = {0, MSG_MODE};
  int16_t head[2] = {Net16(board), Net16((long)length)};
  return fwrite(mode, 1, 2, w->out) == 2 && fwrite(head, 1, sizeof head, w->out) == sizeof head &&
         fwrite(text, 1, length, w->out) == length;
}

// One input shared by every call of WriteLogAsV2.
LogInput input;  // large: not on the stack

}  // namespace

bool WriteLogAsV2(const std::string& from, const std::string& to, bool keep_state) {
  if (!OpenLogInput(&input, from.c_str())) return false;
  // The format is told from the first 16 bytes filled.
  LogFormat format = DetectLogFormat(input.data, FillLog(&input, 16));
  FILE* out = fopen(to.c_str(), "wb");
  // The output file is created even when the format is unknown, and then it is left empty.
  bool ok = out != nullptr && format != LF_Unknown && fwrite("ULG\x02", 1, 4, out) == 4;
  Writer writer = {out, keep_state};
  LogSink sink = {&writer, Frame, Message, nullptr};
  // An error that the input flags while reading also fails the conversion.
  if (ok) ok = ReadLogRecords(&input, format, sink) == ES_Ok && !input.failed;
  CloseLogInput(&input);
  // A failing fclose fails too, since buffered writes can first fail there.
  if (out != nullptr && fclose(out) != 0) ok = false;
  return ok;
}
