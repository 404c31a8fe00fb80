/*
 * Turns an option's text into the value of its field in OptionInfo, reaching the field through the
 * entry's offset and reading it as the entry's kind requires. Numbers are checked character by
 * character before they are converted, so only a whole decimal word is accepted. Ints are clamped
 * and floats saturated rather than refused. NoteNamed and ReportOptionLine serve the callers once
 * a value has been set or refused.
 */
#include "options/option_value.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "utils/saturate.h"

namespace {

bool IsBlank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) p++;
  return p;
}

const char* SkipDigits(const char* p) {
  while (IsDigit(*p)) p++;
  return p;
}

// Only blanks are left: a number followed by anything else (a typo such as
// "60O2") is no number.
bool AtEnd(const char* p) { return *SkipBlanks(p) == '\0'; }

// Optional sign, then decimal digits. A value beyond the range of int is
// clamped to it.
bool ReadDecimalInt(const char* p, int* out) {
  p = SkipBlanks(p);
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  if (!IsDigit(*p) || !AtEnd(SkipDigits(p))) return false;
  // The limit is INT_MAX + 1 so that "-2147483648" builds exactly the limit, which negates to
  // INT_MIN without clamping.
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
// least one digit), an optional exponent with digits. Checked before strtod
// reads it, since strtod also takes "inf", "nan" and hexadecimal numbers.
bool ReadDecimalReal(const char* p, double* out) {
  p = SkipBlanks(p);
  const char* s = p;
  if (*s == '-' || *s == '+') s++;
  const char* digits = s;
  s = SkipDigits(s);
  bool whole = s != digits;
  if (*s == '.') {
    const char* fraction = ++s;
    s = SkipDigits(s);
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "-" do
    // not.
    whole = whole || s != fraction;
  }
  if (!whole) return false;
  if (*s == 'e' || *s == 'E') {
    s++;
    if (*s == '-' || *s == '+') s++;
    // An exponent mark needs digits, so "1e" and "1e+" are refused.
    if (!IsDigit(*s)) return false;
    s = SkipDigits(s);
  }
  if (!AtEnd(s)) return false;
  *out = strtod(p, nullptr);
  return true;
}

int* IntField(OptionInfo* rec, const OptionEntry* e) {
  return reinterpret_cast<int*>(reinterpret_cast<char*>(rec) + e->offset);
}

float* FloatField(OptionInfo* rec, const OptionEntry* e) {
  return reinterpret_cast<float*>(reinterpret_cast<char*>(rec) + e->offset);
}

char* TextField(OptionInfo* rec, const OptionEntry* e) {
  return reinterpret_cast<char*>(rec) + e->offset;
}

}  // namespace

ValueCheck SetOptionValue(OptionInfo* rec, const OptionEntry* e, const char* word) {
  switch (e->kind) {
    case OK_Int: {
      int value = 0;
      if (!ReadDecimalInt(word, &value)) return VC_NotNumber;
      *IntField(rec, e) = value;
      return VC_Ok;
    }
    case OK_Port:
    case OK_PortOrNone: {
      int value = 0;
      if (!ReadDecimalInt(word, &value)) return VC_NotNumber;
      // A port kind's "0" gives VC_NotPort and leaves the field unchanged; an OK_PortOrNone kind
      // stores 0.
      int least = e->kind == OK_Port ? 1 : 0;
      if (value < least || value > 65535) return e->kind == OK_Port ? VC_NotPort : VC_NotPortOrNone;
      *IntField(rec, e) = value;
      return VC_Ok;
    }
    case OK_Float: {
      double value = 0.0;
      if (!ReadDecimalReal(word, &value)) return VC_NotNumber;
      *FloatField(rec, e) = saturate_float(value);
      return VC_Ok;
    }
    case OK_OnOff:
      *IntField(rec, e) = strcmp(word, "on") == 0 ? 1 : 0;
      return VC_Ok;
    case OK_Flag:
      *IntField(rec, e) = 1;
      return VC_Ok;
    case OK_Text:
      CopyText(TextField(rec, e), e->size, word);
      return VC_Ok;
  }
  // This is reached only for a kind outside the enum.
  return VC_Ok;
}

const char* ValueProblem(ValueCheck check) {
  switch (check) {
    case VC_Ok: return "has a value";
    case VC_NotNumber: return "needs a number";
    case VC_NotPort: return "needs a port from 1 to 65535";
    case VC_NotPortOrNone: return "needs a port from 1 to 65535, or 0 for none";
  }
  return "";
}

void NoteNamed(OptionInfo* rec, const OptionEntry* e) {
  // The match is by name, so renaming either option in options.def stops its given flag from being
  // set.
  if (strcmp(e->name, "output_directory") == 0) rec->output_directory_given = 1;
  if (strcmp(e->name, "version") == 0) rec->version_given = 1;
}

void ReportOptionLine(const char* prefix, const char* format, va_list args) {
  fputs(prefix, stderr);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  fflush(stderr);
}
