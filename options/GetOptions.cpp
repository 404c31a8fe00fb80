// Reading the options: configuration files named with -file first, then the
// command line. A mistake on the command line stops the run before anything
// is read or sent; one in a file is reported and skipped.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "options/MemOption.h"
#include "options/config_file.h"
#include "options/option_value.h"

const OptionEntry* FindOption(const char* name) {
  for (const OptionEntry* e = option_table; e->name[0] != '\0'; e++)
    if (strcmp(e->name, name) == 0) return e;
  return nullptr;
}

namespace {

// The protocol version from which the server sends its parameters and the
// player types to an online coach.
const float kVersionWithParameters = 7.0f;

// The one line of a mistake on the command line.
__attribute__((format(printf, 1, 2))) void ReportArgument(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ReportOptionLine("", format, args);
  va_end(args);
}

// Sets the field of one command-line option from the arguments after it;
// returns how many of them it took, or -1 (reported) when they give it no
// value of its kind.
int SetFromArguments(OptionInfo* rec, const OptionEntry* e, const char* arg, int remaining,
                     char** next) {
  if (e->kind == OK_Flag) {
    SetOptionValue(rec, e, "");
    return 0;
  }
  if (e->kind == OK_OnOff) {
    // Without a value (the next word is an option) an on/off option is on.
    bool valued = remaining > 0 && next[0][0] != '-';
    SetOptionValue(rec, e, valued ? next[0] : "on");
    return valued ? 1 : 0;
  }
  if (remaining == 0) {
    ReportArgument("Option %s needs a value", arg);
    return -1;
  }
  ValueCheck check = SetOptionValue(rec, e, next[0]);
  if (check != VC_Ok) {
    ReportArgument("Option %s %s, not \"%s\"", arg, ValueProblem(check), next[0]);
    return -1;
  }
  return 1;
}

// Applies the command line to rec, collecting the paths named with -file in
// files (when given; the files, and the team graphic's, are then checked to
// be readable). FALSE at the first mistake, reported in one line.
bool ApplyCommandLine(OptionInfo* rec, int argc, char** argv, std::vector<const char*>* files) {
  int i = 1;
  while (i < argc) {
    const char* arg = argv[i];
    if (strcmp(arg, "-file") == 0) {
      if (i + 1 >= argc) {
        ReportArgument("%s needs a file name", arg);
        return false;
      }
      if (files != nullptr) {
        if (!CheckReadableFile(argv[i + 1], "configuration file")) return false;
        files->push_back(argv[i + 1]);
      }
      i += 2;
      continue;
    }
    // Any first character introduces an option, as it always has.
    const char* name = arg[0] != '\0' ? arg + 1 : arg;
    const OptionEntry* e = FindOption(name);
    i++;
    if (e == nullptr) {
      ReportArgument("Unknown option \"%s\"; -help lists every option", arg);
      return false;
    }
    int taken = SetFromArguments(rec, e, arg, argc - i, argv + i);
    if (taken < 0) return false;
    NoteNamed(rec, e);
    // The logo is read once the session starts; a file that cannot be
    // read is a mistake of the command line.
    if (files != nullptr && strcmp(e->name, "team_graphic") == 0 && rec->team_graphic[0] != '\0' &&
        !CheckReadableFile(rec->team_graphic, "team graphic"))
      return false;
    if (strcmp(e->name, "log_fn") == 0 && taken == 1) {
      // Further paths (a shell's glob) belong to log_fn too.
      rec->log_fn_words = argv + i;
      rec->num_log_fn_words = 1;
      while (i + rec->num_log_fn_words < argc && argv[i + rec->num_log_fn_words][0] != '-')
        rec->num_log_fn_words++;
      taken = rec->num_log_fn_words;
    }
    i += taken;
  }
  return true;
}

}  // namespace

bool OptionInfo::GetOptions(int argc, char** argv) {
  // GetOptions runs once, on the defaults; these two size fixed storage.
  const int default_team_size = team_size;
  const int default_cycles_to_store = cycles_to_store;

  // The command line is checked on a record of its own first, so that a
  // mistake there leaves this one as it was and no file has been read.
  std::vector<const char*> files;
  {
    OptionInfo checked;
    if (!ApplyCommandLine(&checked, argc, argv, &files)) return false;
  }
  for (const char* path : files)
    if (!ReadConfigFile(this, path)) return false;
  ApplyCommandLine(this, argc, argv, nullptr);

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

  // A replay talks to no server.
  if (version_given && version < kVersionWithParameters && !analyze_log) {
    fprintf(stderr,
            "-version %g is below %g: the server will send neither its parameters nor the "
            "player types; the coach goes on with its options and gives out no types\n",
            static_cast<double>(version), static_cast<double>(kVersionWithParameters));
    fflush(stderr);
  }
  return true;
}
