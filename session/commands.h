// Play modes and the commands that the coach can send to the server.
#ifndef SESSION_COMMANDS_H
#define SESSION_COMMANDS_H

#include "geometry/geometry.h"
#include "utils/utils.h"

#include "session/playmode.h"

// What a command sent to the server was, so that its answer can be told
// apart: the server answers every command but (done), in order.
enum CommandKind { CK_Other, CK_Eye, CK_Ear, CK_Say, CK_Change, CK_CheckBall };
struct SentCommand {
  CommandKind kind;
  int number;  // a change of player type: the player and the type
  int type;
  char text[48];  // the command, cut
};

#define MAX_SENT_COMMANDS 32
// The commands sent and not yet answered, oldest first; when it is full the
// oldest one is dropped.
struct CommandQueue {
  SentCommand entries[MAX_SENT_COMMANDS];
  int first;
  int count;
  void Add(CommandKind kind, int number, int type, const char* text);
  // Takes the oldest command of the kind into *out. The older ones of other
  // kinds are dropped: the server answers in order, so their answers were
  // lost. FALSE when no command of the kind waits.
  bool Take(CommandKind kind, SentCommand* out);
  // Takes the oldest command of any kind.
  bool TakeOldest(SentCommand* out);
};

// Each command sends one datagram and returns 0 when it was sent whole,
// -1 otherwise (also for a text that does not fit a datagram). A command
// sent whole is added to the coach's queue of commands awaiting an answer.
int Look();
int Eye(Bool on);
int Ear(Bool on);
int CheckBall();
int MoveBall(Vector pos);
int MovePlayer(TeamSide side, int number, Vector pos, float angle = 400.0f);
int Say(const char* text);
int SayCLang(const char* text);
int ChangePlayerType(int number, int type);
int ChangeMode(PlayMode mode);
// Synch mode: the coach has done its work for this cycle. No answer comes.
int Done();

#endif
