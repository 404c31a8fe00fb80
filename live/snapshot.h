// What the live page shows of the match at one moment: a fixed-size copy
// of the coach's state, taken after every sight (cheaply: the session
// publishes one per sight), and its JSON text, which the page's own thread
// writes.
#ifndef LIVE_SNAPSHOT_H
#define LIVE_SNAPSHOT_H

#include <cstddef>

#include "coach/MemCoach.h"

#define LIVE_TEAM_NAME 20
#define LIVE_PLAYERS 22
// The JSON text of the largest snapshot fits (tests/test_live_snapshot.cpp
// checks it); an event of the stream adds a few bytes.
#define LIVE_JSON_MAX 2048

struct LivePlayer {
  float x, y;
  float body;      // degrees, the server's frame
  float recovery;  // own team: the latest status report's; else unused
  float stamina;   // own team: of the latest report, a share of stamina_max
  int type;        // as the server or the log told it; -1 unknown
  int type_found;  // found by watching him move; -1 not yet
  signed char side;
  signed char number;
  signed char card;  // 0, CARD_YELLOW or CARD_RED
  bool reported;     // own team: recovery and stamina are from a report
};

struct LiveTeam {
  char name[LIVE_TEAM_NAME];  // as the server or the log gave it; empty when unknown
  const char* colour;         // the report's colour of the team ("#2b6cd4")
  int score;
  int possession;  // cycles of play_on on the ball
  int kicks;
  int shots;  // at the goal the team attacks
  int goals_from_shots;
};

struct LiveSnapshot {
  unsigned long long sequence;  // snapshots published before and with it; 0: none yet
  int cycle;
  int play_mode;
  TeamSide own_side;  // TS_None until the coach knows it
  bool final;         // the game has ended (or the replay has)
  float ball_x, ball_y;
  LiveTeam team[2];  // by side
  int players;       // entries of player in use, left team first
  LivePlayer player[LIVE_PLAYERS];
  int events;  // goals, cards and substitutions so far
  int subs_left, says_left;
};

// The coach's state as the page shows it; sequence and final are the
// caller's. Reads the newest cycle of the world model and the coach's
// records; allocates nothing and calls nothing that could block, so that
// the session may call it in its signal handler.
void FillLiveSnapshot(const CoachInfo& coach, LiveSnapshot* snapshot);

// The snapshot as the JSON object of /state.json, into out (size bytes,
// its zero included); returns its length (0 when it does not fit).
size_t WriteLiveSnapshotJson(const LiveSnapshot& snapshot, char* out, size_t size);

#endif
