// What a team's player programs say to the Vantorella coach and what they
// hear from it. A player program includes this header and links the
// project's library; nothing here touches the coach's own state.
//
// A player tells the coach its stamina and recovery with a status report
// that it says; the coach tells its players, through the server, the
// positions of every player in stoppages (a world state), each player's
// type once the server confirmed it (a type notice), the opponents' types
// and formation that it found by watching them and, when it changes, the
// team's tactic. A player hears the coach only after declaring the
// coach language versions it understands: (clang (ver 7 16)).
#ifndef CODEC_TEAMSIDE_H
#define CODEC_TEAMSIDE_H

#include <cstddef>

#include "codec/formationline.h"

// ---- what a player says ----

// A status report in levels: stamina in sixteenths of stamina_max (0 to
// 15), recovery as 0.5 + level / 22 (0 to 10).
struct StatusLevels {
  int stamina;
  int recovery;
};

// The levels of a player's stamina and recovery, each rounded down and
// held to its range; stamina_max is the server's (8000 on today's server).
StatusLevels StatusLevelsOf(double stamina, double recovery, double stamina_max);
double StaminaOfLevel(int level, double stamina_max);
double RecoveryOfLevel(int level);

// The payload of a status report: a numeral of the say alphabet of at most
// two characters. Returns its length, or -1 when out cannot hold it.
int EncodeStatus(StatusLevels levels, char* out, size_t size);
// The command a player sends: (say "PAYLOAD"). Returns its length, or -1
// when out cannot hold it (12 bytes always do).
int StatusSayCommand(double stamina, double recovery, double stamina_max, char* out, size_t size);
// Reads a payload as the coach does; FALSE when it is no status report.
bool DecodeStatus(const char* payload, size_t length, StatusLevels* levels);

// ---- what a player hears ----

#define WORLD_STATE_PLAYERS 22

// One player of a world state, in the team's frame: metres, the hearer's
// own goal at negative x (for a team on the right side of the field the
// field's frame turned round). Resolution: 0.24 m in x, 0.233 m in y.
struct WorldStatePlayer {
  bool own;    // of the hearer's team
  int number;  // 1 to 11
  double x, y;
};

struct WorldState {
  int count;  // players told: the own team first, by number, then the opponents
  WorldStatePlayer players[WORLD_STATE_PLAYERS];
};

enum CoachSaid {
  CS_None,         // not a message of the hearer's coach
  CS_Unsupported,  // the coach spoke, but the player declared no language the server could pass it in
  CS_Refused,      // the coach spoke, but the text is none of the below, or malformed
  CS_WorldState,   // " (ws PAYLOAD)"
  CS_TypeNotice,   // "(cp NUMBER TYPE)"
  CS_Tactic,       // " (ct NUMBER)"
  CS_OpponentTypes, // "(ot NUMBER TYPE NUMBER TYPE ...)"
  CS_OpponentFormation // "(of LINES GROUPS)"
};

// The opponents whose types the coach found, by rising number.
#define OPPONENT_TYPES_MAX 11
#define OPPONENT_TYPE_LIMIT 18  // types 0 to 17, as today's server has
struct OpponentType {
  int number;  // 1 to 11
  int type;
};

// How the opponents line up, as the coach found it by watching them: the
// lines (defence, midfield, attack, the goalkeeper left out) and each
// opponent's line and home position, in whole metres in the hearer's frame
// (as a world state: the hearer's own goal at negative x).
#define FORMATION_NUMBERS_SAID 12  // by uniform number, 1 to 11
struct OpponentFormation {
  char lines[8];  // "D-M-A", e.g. "4-4-2"
  int defence, midfield, attack;
  int line[FORMATION_NUMBERS_SAID];  // FormationLine; FL_None: not told (not on the field)
  int x[FORMATION_NUMBERS_SAID], y[FORMATION_NUMBERS_SAID];
};

struct CoachMessage {
  int time;          // the server's cycle
  WorldState world;  // CS_WorldState
  int number, type;  // CS_TypeNotice: the player and his type
  int tactic;        // CS_Tactic
  int opponents;     // CS_OpponentTypes: how many are told
  OpponentType opponent[OPPONENT_TYPES_MAX];
  OpponentFormation formation;  // CS_OpponentFormation
};

// A message from the server as a player receives it, e.g.
//   (hear 2973 online_coach_left (freeform " (ws eAyuajUz)"))
// side: 'l' or 'r', the hearer's. Only the coach of the hearer's side
// counts; anything else is CS_None.
CoachSaid ReadCoachMessage(const char* message, size_t length, char side, CoachMessage* out);
// The text the coach said, the part between the freeform's quotes.
CoachSaid DecodeCoachText(const char* text, size_t length, CoachMessage* out);
// A world state's payload: groups of four characters, the own team's
// first by rising number, then the opponents'. FALSE for anything else:
// a length that is no multiple of four, a character outside the say
// alphabet, a group of no player, a player twice or out of order.
bool DecodeWorldState(const char* payload, size_t length, WorldState* out);
// The pairs of an opponents' types message, the text between "(ot " and
// its closing parenthesis: "N T N T ...", single blanks, one to eleven
// pairs, numbers 1 to 11 rising, types 0 to 17. FALSE for anything else.
bool DecodeOpponentTypes(const char* pairs, size_t length, int* count, OpponentType* out);
// The text of an opponents' formation between "(of " and its closing
// parenthesis: "D-M-A", a blank, then eleven groups of three characters of
// the say alphabet, one for each opponent from 1 to 11 (a group may hold
// blanks and parentheses: they are digits). FALSE for anything else: a
// character outside the alphabet, a group of no line or place, a line
// that holds another number of players than LINES tells, two goalkeepers.
bool DecodeOpponentFormation(const char* text, size_t length, OpponentFormation* out);
// A world state in the field's frame (the left team's goal at negative
// x), for a player of the given side ('l' or 'r').
void WorldStateToField(WorldState* world, char side);

#endif
