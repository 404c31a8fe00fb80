/*
 * Builds the coach's server commands in sendbuf and sends each as one datagram through sock; the
 * ones that expect an answer are recorded in Mem's CommandQueue, a ring of MAX_SENT_COMMANDS
 * entries that the answer side empties with Take or TakeOldest. A command is recorded only after
 * send_message reports it sent whole, and format_command must succeed before sendbuf is handed to
 * send_command.
 */
#include "session/commands.h"

#include <cstdarg>
#include <cstdio>

#include "options/Memory.h"
#include "session/netif.h"

// Formats a command into sendbuf and sends it; a command that does not fit
// the buffer is reported and not sent.
static int format_command(const char* format, ...) __attribute__((format(printf, 1, 2)));
static int format_command(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int length = vsnprintf(sendbuf, sizeof sendbuf, format, args);
  va_end(args);
  // vsnprintf returns the length it would have written, so a value of sizeof sendbuf or more means
  // the text was cut; sendbuf then holds the cut text and the callers send nothing.
  if (length < 0 || length >= (int)sizeof sendbuf) {
    my_error("Command too long to send");
    return -1;
  }
  return 0;
}

void CommandQueue::Add(CommandKind kind, int number, int type, const char* text) {
  // When the queue is full, the oldest entry is dropped by moving first on. Example: first 5 and
  // count 32 give first 6 and count 31, and the new entry lands in slot (6 + 31) % 32 = 5, the
  // dropped one's.
  if (count == MAX_SENT_COMMANDS) {
    first = (first + 1) % MAX_SENT_COMMANDS;
    count--;
  }
  SentCommand& c = entries[(first + count) % MAX_SENT_COMMANDS];
  c.kind = kind;
  c.number = number;
  c.type = type;
  CopyText(c.text, sizeof c.text, text);
  count++;
}

bool CommandQueue::Take(CommandKind kind, SentCommand* out) {
  for (int i = 0; i < count; i++) {
    const SentCommand& c = entries[(first + i) % MAX_SENT_COMMANDS];
    if (c.kind != kind) continue;
    *out = c;
    // The match and every older entry leave the queue together. Example: first 30, count 4 and a
    // match at i = 2 give first (30 + 3) % 32 = 1 and count 1.
    first = (first + i + 1) % MAX_SENT_COMMANDS;
    count -= i + 1;
    return true;
  }
  return false;
}

bool CommandQueue::TakeOldest(SentCommand* out) {
  if (count == 0) return false;
  *out = entries[first];
  first = (first + 1) % MAX_SENT_COMMANDS;
  count--;
  return true;
}

// Sends a command; one sent whole waits for its answer in the queue.
static int send_command(const char* text, CommandKind kind, int number = 0, int type = 0) {
  if (send_message(text, &sock) != 0) return -1;
  Mem->sent_commands.Add(kind, number, type, text);
  return 0;
}

static void write_talk_line() {
  fprintf(stderr, "%d) Coach Talks \n", Mem->GetTime());
  fflush(stderr);
}

static const char* on_off(Bool on) {
  return on ? "on" : "off";
}

int Look() {
  return send_command("(look)", CK_Other);
}

int Eye(Bool on) {
  if (format_command("(eye %s)", on_off(on)) < 0) return -1;
  return send_command(sendbuf, CK_Eye);
}

int Ear(Bool on) {
  if (format_command("(ear %s)", on_off(on)) < 0) return -1;
  return send_command(sendbuf, CK_Ear);
}

int CheckBall() {
  return send_command("(check_ball)", CK_CheckBall);
}

int MoveBall(Vector pos) {
  if (format_command("(move (ball) %f %f)", pos.x, pos.y) < 0) return -1;
  return send_command(sendbuf, CK_Other);
}

int MovePlayer(TeamSide side, int number, Vector pos, float angle) {
  char letter = side == TS_Left ? 'l' : 'r';
  // An angle of exactly 400 means that no angle is sent.
  int formatted = angle == 400.0f
      ? format_command("(move (player %c %d) %f %f)", letter, number, pos.x, pos.y)
      : format_command("(move (player %c %d) %f %f %f)", letter, number, pos.x, pos.y, angle);
  if (formatted < 0) return -1;
  return send_command(sendbuf, CK_Other);
}

// The say leaves before its log line: the players wait for it, the log
// does not.
int Say(const char* text) {
  if (format_command("(say (freeform \"%s\"))", text) < 0) return -1;
  int sent = send_command(sendbuf, CK_Say);
  write_talk_line();
  return sent;
}

int SayCLang(const char* text) {
  if (format_command("(say %s)", text) < 0) return -1;
  int sent = send_command(sendbuf, CK_Say);
  fprintf(stderr, "Say: %s\n", sendbuf);
  write_talk_line();
  return sent;
}

int ChangePlayerType(int number, int type) {
  if (format_command("(change_player_type %d %d)", number, type) < 0) return -1;
  return send_command(sendbuf, CK_Change, number, type);
}

// The play mode's name goes out as a say and waits in the queue as CK_Say.
int ChangeMode(PlayMode mode) {
  if (format_command("(say %s)", PlayModeName(mode)) < 0) return -1;
  return send_command(sendbuf, CK_Say);
}

int Done() {
  return send_message("(done)", &sock);
}
