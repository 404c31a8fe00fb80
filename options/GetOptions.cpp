// Reading the options: configuration files named with -file first, then the
// command line; every problem is reported on standard error and skipped.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "options/MemOption.h"
#include "utils/saturate.h"
#include "utils/utils.h"

const OptionEntry* FindOption(const char* name) {
  for (const OptionEntry* e = option_table; e->name[0] != '\0'; e++)
    if (strcmp(e->name, name) == 0) return e;
  return nullptr;
}

namespace {

int* IntField(OptionInfo* rec, const OptionEntry* e) {
  return reinterpret_cast<int*>(reinterpret_cast<char*>(rec) + e->offset);
}

float* FloatField(OptionInfo* rec, const OptionEntry* e) {
  return reinterpret_cast<float*>(reinterpret_cast<char*>(rec) + e->offset);
}

char* TextField(OptionInfo* rec, const OptionEntry* e) {
  return reinterpret_cast<char*>(rec) + e->offset;
}

bool IsBlank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

char* SkipBlanks(char* p) {
  while (IsBlank(*p)) p++;
  return p;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Optional sign, then decimal digits; reading stops at the first other
// character. A value beyond the range of int is clamped to it. FALSE when
// there is no digit.
bool ReadDecimalInt(const char* p, int* out) {
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  if (!IsDigit(*p)) return false;
  const long long limit = static_cast<long long>(INT_MAX) + 1;
  long long value = 0;
  for (; IsDigit(*p); p++)
    if (value < limit) value = value * 10 + (*p - '0');
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  *out = static_cast<int>(value);
  return true;
}

// A decimal real number: optional sign, digits with an optional point (at
// least one digit), an optional exponent; reading stops at the first other
// character. FALSE when the text does not begin with such a number, so
// "inf", "nan" and the like are not numbers.
bool ReadDecimalReal(const char* p, double* out) {
  const char* s = p;
  if (*s == '-' || *s == '+') s++;
  if (!IsDigit(s[0]) && !(s[0] == '.' && IsDigit(s[1]))) return false;
  // strtod would read "0x..." as a hexadecimal number; as a decimal
  // number it ends at the x.
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    *out = *p == '-' ? -0.0 : 0.0;
    return true;
  }
  *out = strtod(p, nullptr);
  return true;
}

// Options whose being named at all changes what the coach does.
void NoteGiven(OptionInfo* rec, const OptionEntry* e) {
  if (strcmp(e->name, "output_directory") == 0) rec->output_directory_given = 1;
}

void ReportMissingValue(const char* arg) {
  fprintf(stderr, "Option %s needs a value; ignored\n", arg);
  fflush(stderr);
}

// Handles one line of a configuration file (at most 99 characters).
void ReadConfigLine(OptionInfo* rec, char* line) {
  if (line[0] == '\n' || line[0] == '#') return;
  StrReplace(line, ':', ' ');

  char* name = SkipBlanks(line);
  if (*name == '\0') {
    size_t len = strlen(line);
    bool has_end = len > 0 && line[len - 1] == '\n';
    fprintf(stderr, "Illegal LINE : %s%s", line, has_end ? "" : "\n");
    fflush(stderr);
    return;
  }
  char* p = name;
  while (*p != '\0' && !IsBlank(*p)) p++;
  if (*p != '\0') *p++ = '\0';

  const OptionEntry* e = FindOption(name);
  if (e == nullptr) {
    fprintf(stderr, "Illegal line3 (%s) \n", name);
    fflush(stderr);
    return;
  }
  NoteGiven(rec, e);
  if (e->kind == OK_Flag) {
    *IntField(rec, e) = 1;
    return;
  }

  char* word = SkipBlanks(p);
  p = word;
  while (*p != '\0' && !IsBlank(*p)) p++;
  *p = '\0';

  bool ok = *word != '\0';
  if (ok) {
    switch (e->kind) {
      case OK_Int: {
        int value;
        ok = ReadDecimalInt(word, &value);
        if (ok) *IntField(rec, e) = value;
        break;
      }
      case OK_Float: {
        double value;
        ok = ReadDecimalReal(word, &value);
        if (ok) *FloatField(rec, e) = saturate_float(value);
        break;
      }
      case OK_Text:
        CopyText(TextField(rec, e), e->size, word);
        break;
      case OK_OnOff:
        *IntField(rec, e) = strcmp(word, "on") == 0 ? 1 : 0;
        break;
      case OK_Flag:
        break;
    }
  }
  if (!ok) {
    fprintf(stderr, "Illegal line2 (%s) \n", name);
    fflush(stderr);
  }
}

// Reads one configuration file; FALSE when it cannot be opened.
bool ReadConfigFile(OptionInfo* rec, const char* path) {
  FILE* file = fopen(path, "r");
  if (file == nullptr) {
    fprintf(stderr, "cat't open config file %s\n", path);
    fflush(stderr);
    return false;
  }
  char line[100];
  while (fgets(line, sizeof(line), file) != nullptr) ReadConfigLine(rec, line);
  fclose(file);
  return true;
}

// Sets the field of one command-line option; returns the number of
// arguments after it that were taken as its value.
int SetFromArguments(OptionInfo* rec, const OptionEntry* e, const char* arg,
                     int remaining, char** next) {
  switch (e->kind) {
    case OK_Flag:
      *IntField(rec, e) = 1;
      return 0;
    case OK_OnOff:
      if (remaining > 0 && next[0][0] != '-') {
        *IntField(rec, e) = strcmp(next[0], "on") == 0 ? 1 : 0;
        return 1;
      }
      *IntField(rec, e) = 1;
      return 0;
    case OK_Int:
    case OK_Float:
    case OK_Text:
      break;
  }
  if (remaining == 0) {
    ReportMissingValue(arg);
    return 0;
  }
  char* value = next[0];
  bool ok = true;
  if (e->kind == OK_Int) {
    int number = 0;
    ok = ReadDecimalInt(SkipBlanks(value), &number);
    if (ok) *IntField(rec, e) = number;
  } else if (e->kind == OK_Float) {
    double number = 0.0;
    ok = ReadDecimalReal(SkipBlanks(value), &number);
    if (ok) *FloatField(rec, e) = saturate_float(number);
  } else {
    CopyText(TextField(rec, e), e->size, value);
  }
  // As in a file, a value that is no number leaves the option as it was.
  if (!ok) {
    fprintf(stderr, "Illegal value for %s: %s\n", arg, value);
    fflush(stderr);
  }
  return 1;
}

}  // namespace

void OptionInfo::GetOptions(int argc, char** argv) {
  // GetOptions runs once, on the defaults; these two size fixed storage.
  const int default_team_size = team_size;
  const int default_cycles_to_store = cycles_to_store;

  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "-file") != 0) continue;
    if (i + 1 >= argc) {
      fprintf(stderr, "-file needs a file name; ignored\n");
      fflush(stderr);
      break;
    }
    if (!ReadConfigFile(this, argv[i + 1])) break;
  }

  int i = 1;
  while (i < argc) {
    const char* arg = argv[i];
    if (strcmp(arg, "-file") == 0) {
      i += 2;
      continue;
    }
    const char* name = arg[0] != '\0' ? arg + 1 : arg;
    const OptionEntry* e = FindOption(name);
    i++;
    if (e == nullptr) {
      fprintf(stderr, "Unrecognized Option : %s\n", arg);
      fflush(stderr);
      continue;
    }
    NoteGiven(this, e);
    int taken = SetFromArguments(this, e, arg, argc - i, argv + i);
    if (strcmp(e->name, "log_fn") == 0 && taken == 1) {
      // Further paths (a shell's glob) belong to log_fn too.
      log_fn_words = argv + i;
      num_log_fn_words = 1;
      while (i + num_log_fn_words < argc && argv[i + num_log_fn_words][0] != '-') num_log_fn_words++;
      taken = num_log_fn_words;
    }
    i += taken;
  }

  if (team_size < 1 || team_size > 11) {
    fprintf(stderr, "team_size %d is outside 1..11; keeping %d\n", team_size,
            default_team_size);
    fflush(stderr);
    team_size = default_team_size;
  }
  if (cycles_to_store < 1) {
    fprintf(stderr, "cycles_to_store %d is below 1; keeping %d\n",
            cycles_to_store, default_cycles_to_store);
    fflush(stderr);
    cycles_to_store = default_cycles_to_store;
  }

  // half_time is given in seconds; from here on it counts cycles.
  if (simulator_step <= 0) {
    fprintf(stderr, "simulator_step %d is not positive; half_time stays %d\n",
            simulator_step, half_time);
    fflush(stderr);
  } else {
    long long cycles = static_cast<long long>(half_time) * 1000 / simulator_step;
    if (cycles > INT_MAX) cycles = INT_MAX;
    if (cycles < INT_MIN) cycles = INT_MIN;
    half_time = static_cast<int>(cycles);
  }
}
