// The say alphabet and base-74 numerals shared with the team's players.
#include "codec/communic.h"

#include <cstring>

// The alphabet is part of the wire format with the players: its order must
// not change.
static char allowed[SAY_ALPHABET_SIZE];
// Digit value of every byte, SAY_ALPHABET_SIZE for bytes outside the alphabet.
static unsigned short decodechar[256];
// Set by the first call of init_say_message_allowed_array; every encoder and decoder checks it, so
// none needs a setup call first.
static bool init_allowed = false;

void init_say_message_allowed_array() {
  static const char alphabet[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-().+*/?<>_ ";
  // The literal's terminating zero is the one extra byte, so adding or dropping a character fails
  // the build.
  static_assert(sizeof(alphabet) == SAY_ALPHABET_SIZE + 1, "alphabet size");
  for (int i = 0; i < SAY_ALPHABET_SIZE; i++) allowed[i] = alphabet[i];
  // Every byte starts as not-a-digit; only the alphabet's bytes then get their index.
  for (int b = 0; b < 256; b++) decodechar[b] = SAY_ALPHABET_SIZE;
  for (int i = 0; i < SAY_ALPHABET_SIZE; i++)
    decodechar[static_cast<unsigned char>(allowed[i])] = static_cast<unsigned short>(i);
  init_allowed = true;
}

void long2alphanum(unsigned long long value, char* out) {
  if (!init_allowed) init_say_message_allowed_array();
  char digits[11];  // 74^11 > 2^64
  int n = 0;
  // Digits come out least significant first, so zero gives the empty string; 75 = 1*74 + 1 gives
  // "bb".
  while (value != 0) {
    digits[n++] = allowed[value % SAY_ALPHABET_SIZE];
    value /= SAY_ALPHABET_SIZE;
  }
  // Reversed so that the most significant digit comes first.
  for (int i = 0; i < n; i++) out[i] = digits[n - 1 - i];
  out[n] = '\0';
}

// Both decoders read the same numerals into 64 bits; overflow wraps.
template <typename Number>
static Bool DecodeNumeral(const char* text, Number* out) {
  if (!init_allowed) init_say_message_allowed_array();
  Number value = 0;
  *out = 0;
  // An empty text decodes to 0 and returns TRUE.
  for (const char* p = text; *p != '\0'; p++) {
    unsigned short digit = decodechar[static_cast<unsigned char>(*p)];
    if (digit == SAY_ALPHABET_SIZE) return FALSE;
    value = value * SAY_ALPHABET_SIZE + digit;
    *out = value;
  }
  return TRUE;
}

Bool alphanum2long(const char* text, unsigned long* out) {
  static_assert(sizeof(unsigned long) == 8, "numerals are 64 bits wide");
  return DecodeNumeral(text, out);
}

Bool alphanum2longlong(const char* text, unsigned long long* out) {
  return DecodeNumeral(text, out);
}

void WriteFixedNumeral(unsigned long long value, size_t width, char* out) {
  char digits[12];
  long2alphanum(value, digits);
  size_t length = strnlen(digits, sizeof digits);
  size_t pad = length < width ? width - length : 0;
  // 'a' is digit zero, so padding keeps the value: 75 at width 3 gives "abb", and zero gives
  // "aaa".
  memset(out, 'a', pad);
  memcpy(out + pad, digits, width - pad);
  out[width] = '\0';
}

Bool ReadFixedNumeral(const char* text, size_t width, unsigned long long* out) {
  if (!init_allowed) init_say_message_allowed_array();
  unsigned long long value = 0;
  for (size_t i = 0; i < width; i++) {
    unsigned short digit = decodechar[static_cast<unsigned char>(text[i])];
    // Returning here leaves *out unwritten, so the caller's old value stays, unlike
    // DecodeNumeral's partial value.
    if (digit == SAY_ALPHABET_SIZE) return FALSE;
    value = value * SAY_ALPHABET_SIZE + digit;
  }
  *out = value;
  return TRUE;
}
