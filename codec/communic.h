// The team message codec: say alphabet, world-state messages and the
// status reports heard from the team's players.
#ifndef CODEC_COMMUNIC_H
#define CODEC_COMMUNIC_H

#include <cstddef>

#include "utils/utils.h"

// ---- say alphabet and base-74 numbers ----
#define SAY_ALPHABET_SIZE 74
void init_say_message_allowed_array();
// out needs 12 bytes.
void long2alphanum(unsigned long long value, char* out);
// Decode a numeral; FALSE when a character outside the alphabet stopped the
// decoding (out then holds the value of the digits before it).
Bool alphanum2long(const char* text, unsigned long* out);
Bool alphanum2longlong(const char* text, unsigned long long* out);
// A numeral of a fixed width (at most 11): written padded with leading zero
// digits to width characters and a terminating zero (value below 74^width);
// read from exactly width characters, FALSE when one is outside the alphabet.
void WriteFixedNumeral(unsigned long long value, size_t width, char* out);
Bool ReadFixedNumeral(const char* text, size_t width, unsigned long long* out);

// ---- world-state message ----
class PositionInfo;
// Writes the payload of the world's current cycle (4 characters per player
// present and not sent off by a red card among cards, own team first) into
// out, cut at a group boundary so that it fits outsize bytes with its
// terminating zero. Nothing is written before my_side is known.
void EncodeWorldState(PositionInfo& world, TeamSide my_side, const char cards[2][PLAYER_ARRAY], char* out,
                      size_t outsize);
#define WORLD_STATE_GROUP 4
// One player's group: x and y in metres in the frame of a team that plays
// to positive x, team 0 for the coach's own, 1 for the opponents; out gets
// the four characters and a terminating zero.
void EncodeWorldStateGroup(float x, float y, int number, int team, char* out);
struct WorldStateGroup {
  int team;    // 0 own, 1 opponents
  int number;  // 1 to 11
  double x, y;
};
// Reads the four characters at group; FALSE when they are no group.
bool DecodeWorldStateGroup(const char* group, WorldStateGroup* out);
// ---- the opponents' formation message ----
// "(of LINES GROUPS)": the lines "D-M-A", then one group of three
// characters for each opponent from 1 to 11: his line (FormationLine of
// codec/teamside.h, 0 to 4) and his home position in whole metres in the
// hearer's frame, x from -53 to 53 and y from -35 to 35 (beyond: held to
// the ends).
#define FORMATION_GROUP 3
#define FORMATION_GROUPS 11
struct FormationGroup {
  int line;
  int x, y;
};
// out gets the three characters and a terminating zero. A group of no
// line (0) is always "aaa".
void EncodeFormationGroup(int line, float x, float y, char* out);
// Reads the three characters at group; FALSE when they are no group.
bool DecodeFormationGroup(const char* group, FormationGroup* out);
// The whole message for lines and the players 1 to 11 (line[n], x[n],
// y[n], in the hearer's frame); its length, or -1 when out cannot hold it
// (64 bytes always do) or the lines are longer than "D-M-A".
int EncodeFormationText(const char* lines, const int line[12], const float x[12], const float y[12], char* out,
                        size_t size);

void add_info(unsigned long long* acc, unsigned long radix, long value);
unsigned long get_info(unsigned long long* acc, unsigned long radix);
int encode_confidence(float value, int kind);
float decode_confidence(int code, int kind);

// ---- heard team messages ----
// A status report heard from one of the team's players.
struct HeardStatus {
  int number;  // 1 to 11
  float stamina;
  float recovery;
  // The highest recovery that the report allows: its level is rounded
  // down. 0 when the report tells the recovery exactly.
  float recovery_high;
};
// A say of a player of the team named team_name, heard as the server sends
// it; TRUE, with the report in *out, when it carries a status report.
// stamina_max is the scale of the reported stamina.
bool parse_received_message2002(char* text, const char* team_name, float stamina_max, HeardStatus* out);
bool parse_world_status2002(int number, char* payload, float stamina_max, HeardStatus* out);
// The older layout with a sender check, for the team on my_side.
bool parse_received_message(char* text, TeamSide my_side, HeardStatus* out);
bool parse_world_status(char* text, HeardStatus* out);
// Rewrites text in place as "<header> <body>" stamped with stamp (the
// cycle); size is the capacity of text.
void authenticate(char* text, size_t size, int stamp);
Bool check_authentication(char** cursor);

#endif
