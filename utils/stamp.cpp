// Time-stamped file names from the date file.
#include <cstdio>

#include "utils/utils.h"

// Without a readable date the name carries "nodate" in place of the date.
void GetStampedName(char* out, size_t outsize, const char* prefix) {
  char line[112] = "";
  FILE* file = fopen("../date.log", "r");
  bool read = file != nullptr && fscanf(file, "%111[^\n]", line) == 1;
  if (file != nullptr) fclose(file);

  char weekday[16];
  char month[16];
  char zone[24];
  int day, hour, minute, second, year;
  int fields = read ? sscanf(line, "%15s %15s %9d %9d:%9d:%9d %23s %9d", weekday, month,
                             &day, &hour, &minute, &second, zone, &year)
                    : 0;
  if (fields < 6) {
    fprintf(stderr, "Error reading date from date.log\n");
    snprintf(out, outsize, "%s-nodate.dat", prefix);
    return;
  }
  snprintf(out, outsize, "%s-%s%d-%d:%d:%d.dat", prefix, month, day, hour, minute, second);
}
