// Status reports heard from the team's own players: stamina and recovery.
#include <cstdio>
#include <cstring>

#include "codec/communic.h"
#include "codec/teamside.h"
#include "options/Memory.h"

// Uniform numbers that a status report may carry.
static const int FIRST_NUMBER = 1;
static const int LAST_NUMBER = PLAYER_ARRAY - 1;

int parse_received_message2002(char* text) {
  if (strnlen(text, 2) <= 1) return 0;
  char* cursor = text;
  if (!advance_to('"', &cursor)) return 0;
  cursor++;

  // The closing quote is part of the comparison, so a team whose name
  // merely begins with ours is kept out.
  size_t name_length = strlen(Mem->team_name);
  if (strncmp(cursor, Mem->team_name, name_length) != 0 || cursor[name_length] != '"') return 0;
  cursor += name_length;  // onto the closing quote

  int number = get_int(&cursor);
  // The last three characters close the message and are not payload; the
  // first of them is the quote after the payload, which a text cut short
  // has lost.
  size_t rest = strlen(cursor);
  if (rest < 3 || cursor[rest - 3] != '"') return 0;
  cursor[rest - 3] = '\0';
  if (!advance_to('"', &cursor)) return 0;
  parse_world_status2002(number, cursor + 1);
  return 0;
}

void parse_world_status2002(int number, char* payload) {
  StatusLevels levels;
  // A character outside the say alphabet, or a kind other than a status
  // report, drops the whole report.
  if (!DecodeStatus(payload, strlen(payload), &levels)) return;
  if (number < FIRST_NUMBER || number > LAST_NUMBER) return;
  // A report heard within two cycles after the server changed the player
  // may have been written before the change, about the player who left.
  int changed_at = Mem->changed_at[number];
  if (changed_at >= 0 && (long long)Mem->GetTime() - changed_at <= 2) return;
  Mem->recovery[number] = (float)RecoveryOfLevel(levels.recovery);
  Mem->stamina[number] = (float)StaminaOfLevel(levels.stamina, Mem->stamina_max);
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

void authenticate(char* text, size_t size) {
  char body[512];
  CopyText(body, sizeof(body), text);
  int stamp = Mem->cur_time;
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

void parse_world_status(char* text) {
  char* cursor = text;
  get_word(&cursor);
  int number = get_int(&cursor);
  float values[5];
  for (float& value : values) {
    if (!ReadFloat(&cursor, &value)) return;
  }
  if (number < FIRST_NUMBER || number > LAST_NUMBER) return;
  Mem->stamina[number] = values[3];
  Mem->recovery[number] = values[4];
}

int parse_received_message(char* text) {
  size_t length = strlen(text);
  if (length < 3) return 0;
  text[length - 3] = '\0';
  char* cursor = text;
  // Over the ')', a blank and the opening double quote.
  if (!advance_to(')', &cursor) || strnlen(cursor, 3) < 3) return 0;
  cursor += 3;
  if (!check_authentication(&cursor)) return 0;
  // The body's 14th character names the side it was sent for.
  if (cursor[0] != 'w' || strnlen(cursor, 14) < 14) return 0;
  char side = cursor[13];
  bool ours = (side == 'l' && Mem->my_side == TS_Left) || (side == 'r' && Mem->my_side == TS_Right);
  if (!ours) return 0;
  parse_world_status(cursor);
  return 0;
}
