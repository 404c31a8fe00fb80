// The option record's defaults, the table that the parser and the help
// read, and the help.
#include "options/MemOption.h"

#include <cstdio>
#include <cstring>

#include "geometry/field.h"

namespace {

// The defaults of options.def, each by the type of its field.
void SetDefault(int* field, int value) { *field = value; }
void SetDefault(float* field, float value) { *field = value; }
template <size_t N>
void SetDefault(OptionText<N>* field, const char* value) {
  CopyText(*field, N, value);
}

}  // namespace

OptionInfo::OptionInfo() {
  // Every field is set here, so that a record built anywhere (not only in the
  // zero-filled memory object) holds exactly the defaults.
#define OPTION(kind, type, name, value, help) SetDefault(&name, value);
#include "options/options.def"
  pitch_length = (float)(2 * FIELD_HALF_LENGTH);
  output_directory_given = 0;
  version_given = 0;
  log_fn_words = nullptr;
  num_log_fn_words = 0;
}

const OptionEntry option_table[] = {
#define OPTION(kind, type, name, value, help) \
  {#name, kind, offsetof(OptionInfo, name), sizeof(OptionInfo::name), help},
#include "options/options.def"
  {"", OK_Int, 0, 0, ""},
};

static const char* KindName(OptionKind kind) {
  switch (kind) {
    case OK_Int: return "int";
    case OK_Float: return "float";
    case OK_Flag: return "flag";
    case OK_Text: return "text";
    case OK_OnOff: return "on/off";
    case OK_Port: return "port";
  }
  return "";
}

void PrintOptionHelp(const char* program) {
  const OptionInfo defaults;
  const char* base = reinterpret_cast<const char*>(&defaults);
  printf("Usage: %s [-file FILE]... [-OPTION [VALUE]]...\n\n", program);
  printf("Configuration files named with -file are read first, in order (lines\n"
         "\"name value\" or \"name: value\", \"#\" starts a comment line); the options\n"
         "on the command line are applied after them and win.\n"
         "int, float, port and text options take a value (a port from 1 to 65535);\n"
         "a flag takes none; an on/off option is on when its value is \"on\" or when\n"
         "it is given without a value. half_time is given in seconds.\n"
         "A mistake on the command line stops the coach with exit status 1 before it\n"
         "sends anything; a mistake in a file is reported with the file and the line\n"
         "and skipped.\n\n");
  printf("  %-32s %-7s %s\n", "option", "kind", "default");
  for (const OptionEntry* e = option_table; e->name[0] != '\0'; e++) {
    const char* field = base + e->offset;
    printf("  -%-31s %-7s ", e->name, KindName(e->kind));
    switch (e->kind) {
      case OK_Int:
      case OK_Port:
      case OK_Flag:
        printf("%d\n", *reinterpret_cast<const int*>(field));
        break;
      case OK_OnOff:
        printf("%s\n", *reinterpret_cast<const int*>(field) ? "on" : "off");
        break;
      case OK_Float:
        printf("%g\n", static_cast<double>(*reinterpret_cast<const float*>(field)));
        break;
      case OK_Text:
        printf("\"%s\"\n", field);
        break;
    }
    // Under its row, so that the columns stay as narrow as the names.
    printf("      %s\n", e->help);
  }
}
