// The server's answers to the coach's commands, and its notices of
// changed player types.
#include <cstdio>
#include <cstring>

#include "coach/MemCoach.h"
#include "parse/parse.h"

namespace {

// An answer is short; a longer text is no answer.
const size_t MAX_ANSWER_SCAN = 512;

// The word at p, up to a blank, a parenthesis or the end, copied into out.
const char* CopyWord(const char* p, char* out, size_t size) {
  size_t n = strcspn(p, " ()\n");
  CopyText(out, n + 1 < size ? n + 1 : size, p);
  return p + n;
}

bool StartsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// The kind of command that an (ok WORD ...) answers; CK_Other for a word
// that answers none of the coach's commands.
CommandKind KindOfOk(const char* word) {
  if (strcmp(word, "change_player_type") == 0) return CK_Change;
  if (strcmp(word, "say") == 0) return CK_Say;
  if (strcmp(word, "eye") == 0) return CK_Eye;
  if (strcmp(word, "ear") == 0) return CK_Ear;
  if (strcmp(word, "check_ball") == 0) return CK_CheckBall;
  if (strcmp(word, "team_graphic") == 0) return CK_Graphic;
  return CK_Other;
}

// The kind of command that a warning or an error refuses: a change of
// type, a say, a tile of the team graphic, either of a change and a tile,
// any command (the oldest), or none at all (a remark that comes beside the
// command's own answer).
enum Refused { RF_Change, RF_Say, RF_Graphic, RF_ChangeOrGraphic, RF_Any, RF_None };

Refused RefusedBy(const char* reason) {
  static const char* const kChange[] = {"cannot_sub_while_playon", "no_subs_left", "no_left_of_that_type",
                                        "no_such_player", "cannot_sub_while_penalty_shootouts",
                                        "out_of_range_player_type", "max_of_that_type_on_field",
                                        "no_team_found"};
  for (const char* r : kChange)
    if (strcmp(reason, r) == 0) return RF_Change;
  if (StartsWith(reason, "cannot_say") || StartsWith(reason, "said_") || strcmp(reason, "could_not_parse_say") == 0)
    return RF_Say;
  if (strcmp(reason, "invalid_xpm_data") == 0 || strcmp(reason, "invalid_tile_size") == 0) return RF_Graphic;
  if (strcmp(reason, "only_before_kick_off") == 0) return RF_ChangeOrGraphic;
  // A tile outside the picture is kept and answered (ok team_graphic X Y) after the warning.
  if (strcmp(reason, "message_not_null_terminated") == 0 || strcmp(reason, "compression_unsupported") == 0 ||
      strcmp(reason, "invalid_tile_location") == 0)
    return RF_None;
  return RF_Any;
}

bool TakeRefused(CommandQueue* queue, Refused refused, SentCommand* out) {
  switch (refused) {
    case RF_Change: return queue->Take(KindSet(CK_Change), out);
    case RF_Say: return queue->Take(KindSet(CK_Say), out);
    case RF_Graphic: return queue->Take(KindSet(CK_Graphic), out);
    case RF_ChangeOrGraphic: return queue->Take(KindSet(CK_Change) | KindSet(CK_Graphic), out);
    case RF_Any: return queue->TakeOldest(out);
    case RF_None: return false;
  }
  return false;
}

// Whether the message is a whole answer of the server: (ok|warning|error
// WORD ...) with its parentheses closed at its end. A datagram cut short,
// such as "(e", answers no command.
bool WholeAnswer(const char* message) {
  static const char* const kAnswers[] = {"(ok ", "(warning ", "(error "};
  size_t head = 0;
  for (const char* a : kAnswers)
    if (StartsWith(message, a)) head = strlen(a);
  if (head == 0 || strcspn(message + head, " ()\n") == 0) return false;
  int depth = 0;
  size_t i = 0;
  for (; i < MAX_ANSWER_SCAN && message[i] != '\0'; i++) {
    if (message[i] == '(') depth++;
    if (message[i] == ')' && --depth == 0) break;
  }
  if (depth != 0 || message[i] != ')') return false;
  // Only the line end that the session appended may follow.
  return strspn(message + i + 1, " \r\n") == strlen(message + i + 1);
}

}  // namespace

bool Parse_Answer(char* message, CoachInfo* coach) {
  if (!WholeAnswer(message)) return false;
  const char* p = message + strnlen(message, 1);
  char answer[16];
  p = CopyWord(p, answer, sizeof answer);  // ok, warning or error
  if (*p == ' ') p++;
  char word[64];
  p = CopyWord(p, word, sizeof word);
  SentCommand command;
  if (strcmp(answer, "ok") == 0) {
    CommandKind kind = KindOfOk(word);
    if (kind != CK_Other) coach->commands.sent.Take(KindSet(kind), &command);
    // A confirmed change, or a tile taken, holds whether or not its
    // command is still known: the answer names it.
    if (kind == CK_Change || kind == CK_Graphic) {
      char* cursor = const_cast<char*>(p);
      int first = get_int(&cursor);
      int second = get_int(&cursor);
      if (kind == CK_Change) coach->TypeChangeConfirmed(first, second);
      if (kind == CK_Graphic) TeamGraphicTaken(coach, first, second);
    }
    return true;
  }
  // The same refusal again is counted, not printed (coach/repeats.h).
  char key[REPEAT_KEY];
  if (TakeRefused(&coach->commands.sent, RefusedBy(word), &command)) {
    if (command.kind == CK_Graphic) {
      TeamGraphicRefused(coach, command, answer, word);
      return true;
    }
    snprintf(key, sizeof key, "%s for %s", word, command.text);
    if (NoteRepeat(&coach->repeats, key, coach->GetTime(), coach->cycles_begun))
      my_error("Server %s %s to %s", answer, word, command.text);
    if (command.kind == CK_Change) coach->TypeChangeRefused(command.number, command.type, word);
    if (command.kind == CK_Say) coach->SayRefused(command.text, word);
  } else if (!TeamGraphicRemark(coach, answer, word)) {
    if (NoteRepeat(&coach->repeats, word, coach->GetTime(), coach->cycles_begun))
      my_error("Server %s %s", answer, word);
  }
  return true;
}

void Parse_Change_Notice(char* message, CoachInfo* coach) {
  char* cursor = message + strnlen(message, strlen("(change_player_type"));
  int number = get_int(&cursor);
  while (*cursor == ' ') cursor++;
  if (*cursor == ')' || *cursor == '\n' || *cursor == '\0') {
    coach->OpponentTypeChanged(number);
    return;
  }
  coach->TypeChangeConfirmed(number, get_int(&cursor));
}
