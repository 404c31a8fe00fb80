#include "options/config_file.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "options/option_value.h"

namespace {

bool IsBlank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

char* SkipBlanks(char* p) {
  while (IsBlank(*p)) p++;
  return p;
}

// Cuts the word that p points to from the rest; returns the rest.
char* EndWord(char* p) {
  while (*p != '\0' && !IsBlank(*p)) p++;
  if (*p != '\0') *p++ = '\0';
  return p;
}

const char kConfigFile[] = "configuration file";

void ReportCannotRead(const char* what, const char* path, int error) {
  fprintf(stderr, "Cannot read the %s \"%s\": %s\n", what, path, strerror(error));
  fflush(stderr);
}

// One message about one line, led by "file:line:" as compilers write them so
// that editors can jump to it.
__attribute__((format(printf, 3, 4))) void ReportLine(const char* path, int number,
                                                      const char* format, ...) {
  char prefix[1100];
  snprintf(prefix, sizeof prefix, "%s:%d: ", path, number);
  va_list args;
  va_start(args, format);
  ReportOptionLine(prefix, format, args);
  va_end(args);
}

// Reads one line into buf without its newline; characters beyond the
// buffer are dropped and *too_long is set. FALSE at the end of the file.
bool ReadLine(FILE* file, char* buf, size_t size, bool* too_long) {
  size_t n = 0;
  int c = EOF;
  *too_long = false;
  while ((c = getc(file)) != EOF && c != '\n') {
    if (n + 1 < size)
      buf[n++] = static_cast<char>(c);
    else
      *too_long = true;
  }
  buf[n] = '\0';
  return c != EOF || n > 0 || *too_long;
}

void ReadConfigLine(OptionInfo* rec, char* line, const char* path, int number) {
  // The name ends at a colon as at a blank.
  for (char* p = line; *p != '\0'; p++)
    if (*p == ':') *p = ' ';
  char* name = SkipBlanks(line);
  if (*name == '\0' || *name == '#') return;
  char* rest = EndWord(name);

  const OptionEntry* e = FindOption(name);
  if (e == nullptr) {
    ReportLine(path, number, "unknown option \"%s\"; line ignored", name);
    return;
  }
  if (e->kind == OK_Flag) {
    SetOptionValue(rec, e, "");
    NoteNamed(rec, e);
    return;
  }
  char* word = SkipBlanks(rest);
  EndWord(word);
  if (*word == '\0') {
    ReportLine(path, number, "%s needs a value; line ignored", e->name);
    return;
  }
  ValueCheck check = SetOptionValue(rec, e, word);
  if (check != VC_Ok) {
    ReportLine(path, number, "%s %s, not \"%s\"; line ignored", e->name, ValueProblem(check), word);
    return;
  }
  NoteNamed(rec, e);
}

}  // namespace

bool ReadConfigFile(OptionInfo* rec, const char* path) {
  FILE* file = fopen(path, "r");
  if (file == nullptr) {
    ReportCannotRead(kConfigFile, path, errno);
    return false;
  }
  char line[kConfigLineMax + 1];
  bool too_long = false;
  errno = 0;
  for (int number = 1; ReadLine(file, line, sizeof(line), &too_long); number++) {
    if (too_long)
      ReportLine(path, number, "line longer than %d characters; ignored", kConfigLineMax);
    else
      ReadConfigLine(rec, line, path, number);
  }
  int error = ferror(file) ? (errno != 0 ? errno : EIO) : 0;
  fclose(file);
  if (error != 0) ReportCannotRead(kConfigFile, path, error);
  return error == 0;
}

bool CheckReadableFile(const char* path, const char* what) {
  FILE* file = fopen(path, "r");
  if (file == nullptr) {
    ReportCannotRead(what, path, errno);
    return false;
  }
  // A folder opens but gives no bytes.
  errno = 0;
  int error = getc(file) == EOF && ferror(file) ? (errno != 0 ? errno : EIO) : 0;
  fclose(file);
  if (error != 0) ReportCannotRead(what, path, error);
  return error == 0;
}
