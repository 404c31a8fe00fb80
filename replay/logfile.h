// Replay of a game log recorded by the soccer simulation server, in any
// format that today's server writes: versions 1 and 2 (binary frames of
// 16-bit fields), 3 (tagged binary records), 4, 5 and 6 (text) and JSON,
// each plain or gzip-compressed, told apart by their first bytes.
#ifndef REPLAY_LOGFILE_H
#define REPLAY_LOGFILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "geometry/geometry.h"
#include "parse/parse.h"
#include "utils/utils.h"

class CoachInfo;
struct LogInput;

// ---- the formats ----

enum LogFormat { LF_Unknown, LF_V1, LF_V2, LF_V3, LF_V4, LF_V5, LF_V6, LF_Json };

// The format of a log from its first bytes (at most the first 16 are
// looked at; a compressed log is looked at inflated).
LogFormat DetectLogFormat(const unsigned char* bytes, size_t size);
const char* LogFormatName(LogFormat format);

// ---- the frame that every reader gives ----

#define LOG_PLAYERS 22
#define LOG_COUNTERS 12
#define LOG_TEAM_NAME 20

// Bits of a player's state in the logs of version 3 and later.
#define LOG_STATE_STANDING 0x1
#define LOG_STATE_KICK 0x2
#define LOG_STATE_KICK_FAULT 0x4
#define LOG_STATE_GOALIE 0x8
#define LOG_STATE_BALL_COLLIDE 0x400
#define LOG_STATE_PLAYER_COLLIDE 0x800
#define LOG_STATE_TACKLE 0x1000
#define LOG_STATE_TACKLE_FAULT 0x2000
#define LOG_STATE_POST_COLLIDE 0x10000
#define LOG_STATE_YELLOW 0x40000
#define LOG_STATE_RED 0x80000

// The server's counts of a player's commands, in the order of the logs.
enum LogCounter {
  LC_Kick, LC_Dash, LC_Turn, LC_Catch, LC_Move, LC_TurnNeck, LC_ChangeView, LC_Say, LC_Tackle, LC_PointTo,
  LC_AttentionTo, LC_ChangeFocus
};

struct ReplayPlayer {
  bool present;
  TeamSide side;
  int number;
  int type;        // -1 when the format does not tell
  unsigned state;  // 0 when the format does not tell
  Vector pos;
  Vector vel;
  float body;  // degrees
  float neck;  // degrees, relative to the body
  // -1 when the format does not tell.
  float stamina, effort, recovery, capacity;
  int counters[LOG_COUNTERS];  // -1 when the format does not tell
};

struct ReplayFrame {
  int time;
  int stime;      // time of a stoppage (JSON), 0 otherwise
  int play_mode;  // the server's number of the mode in force
  char names[2][LOG_TEAM_NAME];
  int scores[2];
  Vector ball_pos;
  Vector ball_vel;
  // The log gives velocities (version 3 and later); for 1 and 2 they are
  // worked out from the frame before.
  bool velocities;
  // Slot side * 11 + number - 1.
  ReplayPlayer players[LOG_PLAYERS];
};

// Clears the players of a frame; the rest stays.
void ClearReplayPlayers(ReplayFrame* frame);
// The player's slot in the frame, or null for a side or number outside it.
ReplayPlayer* ReplaySlot(ReplayFrame* frame, TeamSide side, int number);

// Where a reader hands everything it reads. Each handler returns FALSE to
// stop the reading there; params may be null.
struct LogSink {
  void* context;
  bool (*frame)(void* context, const ReplayFrame& frame);
  bool (*message)(void* context, int time, int board, const char* text, size_t length);
  // The server's parameters and player types, from the log's header or its
  // parameter records; a player type only when it is whole.
  bool (*params)(void* context, const ParamValues& values);
};
// Hands values to the sink's params handler, if it has one.
inline bool SinkParams(const LogSink& sink, const ParamValues& values) {
  return sink.params == nullptr || sink.params(sink.context, values);
}

// Reads the whole log and hands every frame, message record and parameter
// record to the sink. Returns the exit status: ES_Ok when the log was read
// to its end or the sink stopped it (malformed records in a text log are
// reported and skipped), ES_BadLog when a fault of the file ended the
// reading early.
int ReadLogRecords(LogInput* in, LogFormat format, const LogSink& sink);
int ReadBinaryLog(LogInput* in, LogFormat format, const LogSink& sink);
int ReadTextLog(LogInput* in, LogFormat format, const LogSink& sink);
int ReadJsonLog(LogInput* in, const LogSink& sink);

// A fault of the file at a place: reported once, with the offset in the
// (inflated) log and, for text, the line; nothing when the input is quiet.
void ReportLogFault(const LogInput* in, const char* what, long long offset, long long line);
// A malformed record (or part of one) skipped: reported as a fault, and
// counted, with the first one's offset, for the report.
void SkipMalformed(LogInput* in, const char* what, long long offset, long long line);
// A fault that ends the reading: the line reported, and where and what
// (damage, in the report's words) kept for the report.
void EndAtFault(LogInput* in, const char* line, const char* damage, long long offset);

// Puts a frame into the world model as a global sight would, and runs the
// coach's per-cycle work on it.
void IncorporateFrame(const ReplayFrame& frame, CoachInfo* coach);

// The replay's sink, into the coach's state: every frame
// (IncorporateFrame), the referee's words as if heard, the parameters, the
// final (result ...) to the report. It stops the reading when the coach's
// shutdown flag is set.
LogSink ReplaySink(CoachInfo* coach);

// The server's final word in a log, (result T "LEFT" "RIGHT" SL SR [PL PR])
// or the older "LEFT SL SR RIGHT" text: the score and the penalty score of
// each side. FALSE when the text is no result of these two teams.
bool ParseResultMessage(const char* text, size_t length, const char* left, const char* right, int score[2],
                        int penalties[2]);

// Before the replay of a log without parameter records (versions 1 and
// 2): the ball's decay and the half's length estimated from its frames go
// to the coach, marked as estimated. Nothing for other logs.
void PrepareReplay(const char* path, CoachInfo* coach);

// A substitution as the server records it in a message record,
// "(change_player_type l 7 3)": the side, the uniform number and the new
// type. FALSE for any other text (the goalie form included).
bool ParseTypeChange(const char* text, size_t length, TeamSide* side, int* number, int* type);

// ---- versions 1 and 2 ----

#define SHOW_MODE 1
#define MSG_MODE 2
#define MAX_LOG_MESSAGE 2048

// One object of a show frame, six 16-bit fields as stored in the file.
struct pos_t {
  int16_t enable;
  int16_t side;
  int16_t unum;
  int16_t angle;
  int16_t x;
  int16_t y;
};

struct showinfo_t {
  char pmode;
  char pad;
  char left_name[16];
  int16_t left_score;
  char right_name[16];
  int16_t right_score;
  pos_t pos[LOG_PLAYERS + 1];
  uint16_t time;
};

struct msginfo_t {
  int16_t board;
  char message[MAX_LOG_MESSAGE];
};

// One record: the mode, then a body that depends on it (2052 bytes).
struct dispinfo_t {
  int16_t mode;
  union {
    showinfo_t show;
    msginfo_t msg;
  } body;
};

// An object of a show frame with its fields in host order.
pos_t* ConvertPosTByteOrder(const pos_t& object);
// A record of version 1 or 2 as a frame (show) or a message: SHOW_MODE,
// MSG_MODE, or 0 for a bad mode (for the caller to report). A player of a
// number that cannot be is skipped, told to the input (when not null) as
// malformed at his object's place from at, the record's offset.
int DispInfoToFrame(dispinfo_t* record, ReplayFrame* frame, LogInput* in = nullptr, long long at = 0);

// The whole replay of the log named by the coach's log_fn, into the coach's
// state (not yet initialised), and its report; returns the program's exit
// status (ExitStatus): ES_CutLog for a log cut before the game's end,
// ES_BadLog for one that cannot be read or is damaged (a fault ended the
// reading, or malformed records were skipped). When ending is not null it
// gets the log's ending once it was read (LogEndingText; empty for a log
// that could not be read, and for a whole one).
int AnalyzeLogLoop(CoachInfo* coach, char* ending = nullptr, size_t ending_size = 0);

#endif
