// Character classes of the scanners, one table lookup per character.
#ifndef UTILS_CHARCLASS_H
#define UTILS_CHARCLASS_H

enum CharClass : unsigned char {
  CC_DIGIT = 1,   // 0 to 9
  CC_MINUS = 2,   // -
  CC_POINT = 4,   // .
  CC_END = 8,     // a number terminator: blank, tab, newline, ')', ',', NUL
  CC_LETTER = 16  // what isalpha accepts in the default locale
};

struct CharClassTable {
  unsigned char of[256];
  constexpr CharClassTable() : of() {
    for (int c = '0'; c <= '9'; c++) of[c] = CC_DIGIT;
    for (int c = 'a'; c <= 'z'; c++) of[c] = CC_LETTER;
    for (int c = 'A'; c <= 'Z'; c++) of[c] = CC_LETTER;
    of[(int)'-'] = CC_MINUS;
    of[(int)'.'] = CC_POINT;
    of[(int)' '] = of[(int)'\t'] = of[(int)'\n'] = of[(int)')'] = of[(int)','] = of[0] = CC_END;
  }
};
inline constexpr CharClassTable kCharClass;

inline unsigned char char_class(char c) { return kCharClass.of[(unsigned char)c]; }
inline bool is_digit(char c) { return char_class(c) & CC_DIGIT; }
inline bool is_letter(char c) { return char_class(c) & CC_LETTER; }
inline bool ends_number(char c) { return char_class(c) & CC_END; }
// The digit's value, or 10 and more for a character that is no digit.
inline unsigned digit_of(char c) { return (unsigned)(unsigned char)c - '0'; }
// The hexadecimal digit's value, -1 for a character that is none.
inline int hex_digit_of(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

#endif
