// The vocabulary that every layer shares: sides, per-player arrays, cards,
// the program's flag and its exit statuses. Play modes: core/playmode.h.
#ifndef CORE_CORE_H
#define CORE_CORE_H

// The program's two-valued flag: nonzero is true.
typedef int Bool;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Sides of the field; TS_None marks an empty player slot or an unknown side.
enum TeamSide { TS_Left = 0, TS_Right = 1, TS_Both = 2, TS_None = 4 };

// Per-player arrays are indexed by uniform number 1..11.
#define PLAYER_ARRAY 12
// A player's card: none, yellow, or red (sent off).
#define CARD_YELLOW 1
#define CARD_RED 2

// ---- exit statuses of the program ----
enum ExitStatus {
  ES_Ok = 0,         // a session ran, or a game log was replayed to its end
  ES_Setup = 1,      // the options or the memory do not allow a run
  ES_NoLink = 2,     // unknown host, no socket, or the init request not sent
  ES_Refused = 3,    // the server refused the init request
  ES_NoAnswer = 4,   // the server never answered the init request
  ES_BadLog = 5,     // the game log cannot be opened or read
  // Stopped by SIGINT, SIGTERM or SIGHUP: 128 plus the signal's number, as
  // a shell reports a program that a signal ended.
  ES_Signal = 128
};

#endif
