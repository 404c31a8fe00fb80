// Replay of a game log recorded by the soccer simulation server.
#ifndef REPLAY_LOGFILE_H
#define REPLAY_LOGFILE_H

#include <cstdint>
#include <cstdio>

class PositionInfo;

typedef int RecVersion;

#define SHOW_MODE 1
#define MSG_MODE 2
#define MAX_LOG_MESSAGE 2048
#define LOG_PLAYERS 22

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

FILE* OpenLogFileForRead(const char* path, RecVersion* version);
int ReadLog(FILE* file, dispinfo_t* record, RecVersion version);
pos_t* ConvertPosTByteOrder(const pos_t& object);
int IncorporateDispInfo(dispinfo_t* record, PositionInfo* memory);
// The whole replay; returns the program's exit status (ExitStatus).
int AnalyzeLogLoop();

#endif
