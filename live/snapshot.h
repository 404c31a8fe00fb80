// What the live page shows of the match at one moment: a fixed-size copy
// of the coach's state, taken after every sight, and its JSON text. The
// copy is cheap (the session takes one per sight, in its signal handler):
// the coach's arrays as they are; the page's own thread makes the text.
#ifndef LIVE_SNAPSHOT_H
#define LIVE_SNAPSHOT_H

#include <cstddef>

#include "coach/MemCoach.h"

#define LIVE_TEAM_NAME 20
#define LIVE_SLOTS 22
// The JSON text of the largest snapshot fits (tests/test_live_snapshot.cpp
// checks it); an event of the stream adds a few bytes.
#define LIVE_JSON_MAX 2048

// A place of the world model's newest cycle (side * players_per_side +
// number - 1).
struct LiveSlot {
  float x, y;
  float body;  // degrees, the server's frame
  int side;    // TS_Left, TS_Right, or TS_None for nobody
};

struct LiveSnapshot {
  unsigned long long sequence;  // snapshots published before and with it; 0: none yet
  int cycle;
  int play_mode;
  TeamSide own_side;  // TS_None until the coach knows it
  bool final;         // the game has ended (or the replay has)
  float ball_x, ball_y;
  int per_side;  // players_per_side of the slots
  LiveSlot slot[LIVE_SLOTS];
  // By side (TS_Left, TS_Right).
  char name[2][LIVE_TEAM_NAME];  // as the server or the log gave it; empty when unknown
  const char* colour[2];         // the report's colour of the team ("#2b6cd4")
  int score[2];
  int possession[2];  // cycles of play_on on the ball
  int kicks[2];
  int shots[2];  // by the kicker's team
  int goals_from_shots[2];
  // By side and uniform number (0 unused): the type as the server or the
  // log told it and the type found by watching, -1 unknown; the card.
  int type[2][ANALYSIS_PLAYERS];
  int type_found[2][TI_TEAM];  // by uniform number - 1
  char card[2][PLAYER_ARRAY];
  // The own players' latest status reports, by uniform number: the cycle
  // (-1 before the first), recovery and stamina (of stamina_max).
  int status_cycle[PLAYER_ARRAY];
  float recovery[PLAYER_ARRAY];
  float stamina[PLAYER_ARRAY];
  float stamina_max;
  int events;  // goals, cards and substitutions so far
  int subs_left, says_left;
  // By side: how the team lines up as the formation watch has it now, its
  // current period (number formation_periods, 1 for the first; 0 before
  // any play, with the period left as it was), as of the watch's
  // formation_revision (copied again only when that moved on).
  int formation_periods[2];
  int formation_revision[2];
  FormationPeriod formation[2];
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
