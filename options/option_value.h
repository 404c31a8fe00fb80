// An option's value read from its text: the one reading that the command
// line and the configuration files share.
#ifndef OPTIONS_OPTION_VALUE_H
#define OPTIONS_OPTION_VALUE_H

#include <cstdarg>

#include "options/MemOption.h"

// What a word is as the value of an option.
enum ValueCheck { VC_Ok, VC_NotNumber, VC_NotPort, VC_NotPortOrNone };

// Sets the field of option e from word when the word is a value of its
// kind; otherwise leaves the field as it was. A number is a whole word
// (blanks around it allowed); an int beyond the range of int and a float
// beyond the range of float are clamped to it; a port is an int from 1 to
// 65535; an on/off option is on only for "on"; a text is cut to its field;
// a flag is set whatever the word.
ValueCheck SetOptionValue(OptionInfo* rec, const OptionEntry* e, const char* word);

// What the value lacks, to follow the option's name: "needs a number".
const char* ValueProblem(ValueCheck check);

// Records, once an option has taken its value, the naming of the options
// whose being named at all changes what the coach does.
void NoteNamed(OptionInfo* rec, const OptionEntry* e);

// One line about the options on standard error: the prefix (a file and
// line, or empty), then the formatted text.
void ReportOptionLine(const char* prefix, const char* format, va_list args);

#endif
