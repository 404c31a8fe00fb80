// The configuration files named with -file: lines "name value" or
// "name: value"; a mistake in one is reported with the file and the line and
// skipped, since teams share these files across versions of the coach.
#ifndef OPTIONS_CONFIG_FILE_H
#define OPTIONS_CONFIG_FILE_H

#include "options/MemOption.h"

// The longest line that is read; a longer one is reported and skipped.
const int kConfigLineMax = 511;

// Sets the options of the file's lines in rec. FALSE, with a line on
// standard error, when the file cannot be opened or read.
bool ReadConfigFile(OptionInfo* rec, const char* path);

// Whether the file can be read; when not, writes why to standard error:
// "Cannot read the WHAT "PATH": reason".
bool CheckReadableFile(const char* path, const char* what);

#endif
