// Status reports heard from the team's own players: stamina and recovery.
#include <cstdio>
#include <cstring>

#include "codec/communic.h"
#include "codec/teamside.h"

// Uniform numbers that a status report may carry.
static const int FIRST_NUMBER = 1;
static const int LAST_NUMBER = PLAYER_ARRAY - 1;

bool parse_received_message2002(char* text, const char* team_name, float stamina_max, HeardStatus* out) {
  if (strnlen(text, 2) <= 1) return false;
  char* cursor = text;
  if (!advance_to('"', &cursor)) return false;
  cursor++;

  // The closing quote is part of the comparison, so a team whose name
  // merely begins with ours is kept out.
  size_t name_length = strlen(team_name);
  if (strncmp(cursor, team_name, name_length) != 0 || cursor[name_length] != '"') return false;
  cursor += name_length;  // onto the closing quote

  int number = get_int(&cursor);
  // The last three characters close the message and are not payload; the
  // first of them is the quote after the payload, which a text cut short
  // has lost.
  size_t rest = strlen(cursor);
  if (rest < 3 || cursor[rest - 3] != '"') return false;
  cursor[rest - 3] = '\0';
  if (!advance_to('"', &cursor)) return false;
  return parse_world_status2002(number, cursor + 1, stamina_max, out);
}

bool parse_world_status2002(int number, char* payload, float stamina_max, HeardStatus* out) {
  StatusLevels levels;
  // A character outside the say alphabet, or a kind other than a status
  // report, drops the whole report.
  if (!DecodeStatus(payload, strlen(payload), &levels)) return false;
  if (number < FIRST_NUMBER || number > LAST_NUMBER) return false;
  out->number = number;
  out->recovery = (float)RecoveryOfLevel(levels.recovery);
  out->recovery_high = (float)RecoveryOfLevel(levels.recovery + 1);
  out->stamina = (float)StaminaOfLevel(levels.stamina, stamina_max);
  return true;
}

// ---- the older layout with a sender check ----

// The checksum's addend and shift modulus, shared with the team's players.
static const unsigned long long CHECKSUM_ADDEND = 0x5A5A;
static const int CHECKSUM_SHIFT_MODULUS = 17;

// The stamp plus the addend plus every character of the body, as a signed
// byte, shifted left by its position modulo the shift modulus; 64 bits,
// wrapping.
static unsigned long long Checksum(int stamp, const char* body) {
  unsigned long long sum = (unsigned long long)(long long)stamp + CHECKSUM_ADDEND;
  for (int i = 0; body[i] != '\0'; i++) {
    unsigned long long c = (unsigned long long)(long long)(signed char)body[i];
    sum += c << (i % CHECKSUM_SHIFT_MODULUS);
  }
  return sum;
}

Bool check_authentication(char** cursor) {
  char word[16];
  get_word(cursor, word, sizeof(word));
  if (strcmp(word, "Vantorella") != 0) return FALSE;
  char code_word[16];
  get_word(cursor, code_word, sizeof(code_word));
  unsigned long code;
  if (!alphanum2long(code_word, &code)) return FALSE;
  int stamp = get_int(cursor);
  if (**cursor == '\0') return FALSE;
  (*cursor)++;  // the blank before the body
  return Checksum(stamp, *cursor) == code ? TRUE : FALSE;
}

void authenticate(char* text, size_t size, int stamp) {
  char body[512];
  CopyText(body, sizeof(body), text);
  char code_word[12];
  long2alphanum(Checksum(stamp, body), code_word);
  char header[80];
  snprintf(header, sizeof(header), "Vantorella %s %d", code_word, stamp);
  snprintf(text, size, "%s %s", header, body);
}

// Reads the next real number; FALSE when the text ends before one starts.
static bool ReadFloat(char** cursor, float* out) {
  if (strpbrk(*cursor, "0123456789-.") == nullptr) return false;
  *out = get_float(cursor);
  return true;
}

bool parse_world_status(char* text, HeardStatus* out) {
  char* cursor = text;
  get_word(&cursor);
  int number = get_int(&cursor);
  float values[5];
  for (float& value : values) {
    if (!ReadFloat(&cursor, &value)) return false;
  }
  if (number < FIRST_NUMBER || number > LAST_NUMBER) return false;
  out->number = number;
  out->stamina = values[3];
  out->recovery = values[4];
  out->recovery_high = 0;
  return true;
}

bool parse_received_message(char* text, TeamSide my_side, HeardStatus* out) {
  size_t length = strlen(text);
  if (length < 3) return false;
  text[length - 3] = '\0';
  char* cursor = text;
  // Over the ')', a blank and the opening double quote.
  if (!advance_to(')', &cursor) || strnlen(cursor, 3) < 3) return false;
  cursor += 3;
  if (!check_authentication(&cursor)) return false;
  // The body's 14th character names the side it was sent for.
  if (cursor[0] != 'w' || strnlen(cursor, 14) < 14) return false;
  char side = cursor[13];
  bool ours = (side == 'l' && my_side == TS_Left) || (side == 'r' && my_side == TS_Right);
  if (!ours) return false;
  return parse_world_status(cursor, out);
}
