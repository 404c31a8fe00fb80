// The option record: every option of the coach (listed once, in
// options/options.def) with its default value.
#ifndef OPTIONS_MEMOPTION_H
#define OPTIONS_MEMOPTION_H

#include <cstddef>

#include "utils/utils.h"

// How the option parser reads a field.
// OK_PortOrNone: a port, or 0 for none.
enum OptionKind { OK_Int, OK_Float, OK_Flag, OK_Text, OK_OnOff, OK_Port, OK_PortOrNone };

// One entry of the option table: the option's name is the field's name.
struct OptionEntry {
  const char* name;
  OptionKind kind;
  size_t offset;     // of the field within OptionInfo
  size_t size;       // of the field (capacity for text fields)
  const char* help;  // one line for -help
};

// The field of a text option: N - 1 characters and the terminating zero.
template <size_t N>
using OptionText = char[N];

// The option table, in declaration order, ended by an entry with an empty name.
extern const OptionEntry option_table[];
// The entry of the option with that name, or null.
const OptionEntry* FindOption(const char* name);

class OptionInfo {
public:
#define OPTION(kind, type, name, value, help) type name;
#include "options/options.def"
  // The length of the pitch, in metres: fixed, not an option.
  float pitch_length;
  // output_directory was named on the command line or in a configuration
  // file: a live session then writes its match report there.
  char output_directory_given;
  // version was named: below 7 the user is told what the server leaves out.
  char version_given;
  // The paths named with -log_fn on the command line: its value and the
  // words after it that do not begin with '-' (several paths ask for a
  // batch); they point into argv. None when -log_fn was not on it.
  char** log_fn_words;
  int num_log_fn_words;
  OptionInfo();
  // Fills the record from the configuration files named with -file and
  // then from the command line; converts half_time to cycles. FALSE, after
  // one line on standard error and with the record as it was, when the
  // command line has a mistake: an unknown option, a missing value, a value
  // that is no number (or no port) for its option, or a file that cannot be
  // read. Mistakes in a file are reported with its name and line and skipped.
  bool GetOptions(int argc, char** argv);
};

// Prints usage and every option with its kind and default to standard output.
void PrintOptionHelp(const char* program);

#endif
