// The commands that the coach can send to the server, and the queue of
// those awaiting an answer.
#ifndef COACH_COMMANDS_H
#define COACH_COMMANDS_H

#include "core/playmode.h"
#include "geometry/geometry.h"
#include "utils/utils.h"

// What a command sent to the server was, so that its answer can be told
// apart: the server answers every command but (done), in order.
enum CommandKind { CK_Other, CK_Eye, CK_Ear, CK_Say, CK_Change, CK_CheckBall, CK_Graphic };
// Kinds as a set: some refusals answer more than one kind of command.
inline unsigned KindSet(CommandKind kind) { return 1u << kind; }
struct SentCommand {
  CommandKind kind;
  int number;  // a change of player type: the player and the type; a
  int type;    // tile of the team graphic: its column and row
  char text[48];  // the command, cut
};

#define MAX_SENT_COMMANDS 64
// The commands sent and not yet answered, oldest first; when it is full the
// oldest one is dropped.
struct CommandQueue {
  SentCommand entries[MAX_SENT_COMMANDS];
  int first;
  int count;
  void Add(CommandKind kind, int number, int type, const char* text);
  // Takes the oldest command of the kinds (a KindSet) into *out. The older
  // ones of other kinds are dropped: the server answers in order, so their
  // answers were lost. FALSE when no command of the kinds waits.
  bool Take(unsigned kinds, SentCommand* out);
  // Takes the oldest command of any kind.
  bool TakeOldest(SentCommand* out);
};

// Where the coach's commands go: the session carries each one to the
// server as one datagram.
struct CommandCarrier {
  // 0 when the text was sent whole, -1 otherwise.
  int (*send)(void* context, const char* text);
  void* context;
};

// The coach's side of the link: where its commands go, the queue of those
// sent and not yet answered, and the text of the one being sent.
#define COMMAND_TEXT 2048
struct CommandChannel {
  CommandCarrier carrier;
  CommandQueue sent;
  char text[COMMAND_TEXT];
};

class CoachInfo;
// Each command sends one datagram through the coach's carrier and returns
// 0 when it was sent whole, -1 otherwise (also for a text that does not fit
// a datagram, or when no carrier is set). A command sent whole is added to
// the coach's queue of commands awaiting an answer.
int Look(CoachInfo* coach);
int Eye(CoachInfo* coach, Bool on);
int Ear(CoachInfo* coach, Bool on);
int CheckBall(CoachInfo* coach);
int MoveBall(CoachInfo* coach, Vector pos);
int MovePlayer(CoachInfo* coach, TeamSide side, int number, Vector pos, float angle = 400.0f);
int Say(CoachInfo* coach, const char* text);
int SayCLang(CoachInfo* coach, const char* text);
int ChangePlayerType(CoachInfo* coach, int number, int type);
int ChangeMode(CoachInfo* coach, PlayMode mode);
// One tile of the team graphic: its column, row and XPM strings.
int TeamGraphicTile(CoachInfo* coach, int column, int row, const char* strings);
// Synch mode: the coach has done its work for this cycle. No answer comes.
int Done(CoachInfo* coach);
// The coach leaves the game; no answer comes.
int Bye(CoachInfo* coach);

// One plain line on standard error that tells a decision of the coach
// (a type given, a substitution, a say and its kind, an opponent's type
// found), beside the terse lines of its log.
void TellDecision(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
