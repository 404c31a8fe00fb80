/*
 * Formats each coach command into the channel's shared text buffer, hands it to the carrier, and
 * queues it so the server's in-order answers can be matched later. Every command uses the same
 * pattern: format_command writes into channel->text, then send_command sends that text and adds it
 * to the CommandQueue only when the carrier reports 0. Since all commands share one buffer, each
 * one must be formatted and sent before the next is formatted. The queue is a ring of
 * MAX_SENT_COMMANDS slots indexed by first and count. Done and Bye go straight to the carrier and
 * never enter the queue.
 */
#include "coach/commands.h"

#include <cstdarg>
#include <cstdio>

#include "coach/MemCoach.h"

// Formats a command into the channel's text; a command that does not fit
// is reported and not sent.
static int format_command(CommandChannel* channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
static int format_command(CommandChannel* channel, const char* format, ...) {
  char* out = channel->text;
  va_list args;
  va_start(args, format);
  int length = vsnprintf(out, sizeof channel->text, format, args);
  va_end(args);
  // vsnprintf returns the length it would have needed, so a result equal to the buffer size (2048
  // with COMMAND_TEXT 2048) already leaves no room for the terminator and counts as cut.
  if (length < 0 || length >= (int)sizeof channel->text) {
    my_error("Command too long to send");
    return -1;
  }
  return 0;
}

void CommandQueue::Add(CommandKind kind, int number, int type, const char* text) {
  // When full, advancing first frees the oldest slot, so the new entry lands where it was: with
  // first 5, first becomes 6, count 63, and the entry goes to (6 + 63) % 64 = 5.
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

bool CommandQueue::Take(unsigned kinds, SentCommand* out) {
  // Taking the match at offset i moves first past it and the i older entries. For example, first
  // 62, count 5, match at i 3 gives first (62 + 4) % 64 = 2 and count 1.
  for (int i = 0; i < count; i++) {
    const SentCommand& c = entries[(first + i) % MAX_SENT_COMMANDS];
    if ((KindSet(c.kind) & kinds) == 0) continue;
    *out = c;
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
static int send_command(CommandChannel* channel, const char* text, CommandKind kind, int number = 0, int type = 0) {
  // A null send is never called, and only a send that returned 0 is queued.
  if (channel->carrier.send == nullptr || channel->carrier.send(channel->carrier.context, text) != 0) return -1;
  channel->sent.Add(kind, number, type, text);
  return 0;
}

void TellDecision(const char* format, ...) {
  char line[200];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  fprintf(stderr, "%s\n", line);
  fflush(stderr);
}

static void write_talk_line(CoachInfo* coach) {
  fprintf(stderr, "%d) Coach Talks \n", coach->GetTime());
  fflush(stderr);
}

static const char* on_off(Bool on) {
  return on ? "on" : "off";
}

int Look(CoachInfo* coach) {
  return send_command(&coach->commands, "(look)", CK_Other);
}

int Eye(CoachInfo* coach, Bool on) {
  CommandChannel* c = &coach->commands;
  if (format_command(c, "(eye %s)", on_off(on)) < 0) return -1;
  return send_command(c, c->text, CK_Eye);
}

int Ear(CoachInfo* coach, Bool on) {
  CommandChannel* c = &coach->commands;
  if (format_command(c, "(ear %s)", on_off(on)) < 0) return -1;
  return send_command(c, c->text, CK_Ear);
}

int CheckBall(CoachInfo* coach) {
  return send_command(&coach->commands, "(check_ball)", CK_CheckBall);
}

int MoveBall(CoachInfo* coach, Vector pos) {
  CommandChannel* c = &coach->commands;
  if (format_command(c, "(move (ball) %f %f)", pos.x, pos.y) < 0) return -1;
  return send_command(c, c->text, CK_Other);
}

int MovePlayer(CoachInfo* coach, TeamSide side, int number, Vector pos, float angle) {
  CommandChannel* c = &coach->commands;
  char letter = side == TS_Left ? 'l' : 'r';
  // An angle of exactly 400 means that no angle is sent.
  int formatted = angle == 400.0f
      ? format_command(c, "(move (player %c %d) %f %f)", letter, number, pos.x, pos.y)
      : format_command(c, "(move (player %c %d) %f %f %f)", letter, number, pos.x, pos.y, angle);
  if (formatted < 0) return -1;
  return send_command(c, c->text, CK_Other);
}

// The say leaves before its log line: the players wait for it, the log
// does not.
int Say(CoachInfo* coach, const char* text) {
  // The server takes no free-form say of this team any more.
  if (coach->says_spent) return -1;
  CommandChannel* c = &coach->commands;
  if (format_command(c, "(say (freeform \"%s\"))", text) < 0) return -1;
  // says_made grows only on a successful send, but the talk line is written either way.
  int sent = send_command(c, c->text, CK_Say);
  if (sent == 0) coach->says_made++;
  write_talk_line(coach);
  return sent;
}

int SayCLang(CoachInfo* coach, const char* text) {
  CommandChannel* c = &coach->commands;
  if (format_command(c, "(say %s)", text) < 0) return -1;
  int sent = send_command(c, c->text, CK_Say);
  // The line is printed whether or not the send succeeded.
  fprintf(stderr, "Say: %s\n", c->text);
  write_talk_line(coach);
  return sent;
}

int ChangePlayerType(CoachInfo* coach, int number, int type) {
  CommandChannel* c = &coach->commands;
  if (format_command(c, "(change_player_type %d %d)", number, type) < 0) return -1;
  return send_command(c, c->text, CK_Change, number, type);
}

int ChangeMode(CoachInfo* coach, PlayMode mode) {
  CommandChannel* c = &coach->commands;
  // The mode name goes out as a say, so its answer is matched as CK_Say.
  if (format_command(c, "(say %s)", PlayModeName(mode)) < 0) return -1;
  return send_command(c, c->text, CK_Say);
}

int TeamGraphicTile(CoachInfo* coach, int column, int row, const char* strings) {
  CommandChannel* c = &coach->commands;
  if (format_command(c, "(team_graphic (%d %d %s))", column, row, strings) < 0) return -1;
  // Column and row are kept in the entry's number and type fields.
  return send_command(c, c->text, CK_Graphic, column, row);
}

// Commands that the server does not answer stay out of the queue.
static int send_unanswered(CoachInfo* coach, const char* text) {
  const CommandCarrier& carrier = coach->commands.carrier;
  // The server sends no answer for these, so queuing them would leave entries that no answer ever
  // takes.
  return carrier.send == nullptr ? -1 : carrier.send(carrier.context, text);
}

int Done(CoachInfo* coach) { return send_unanswered(coach, "(done)"); }

int Bye(CoachInfo* coach) { return send_unanswered(coach, "(bye)"); }
