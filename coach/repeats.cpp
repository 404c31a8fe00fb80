/*
 * Keeps a table of at most MAX_REPEATS server answers keyed by text, shared through RepeatLog.
 * NoteRepeat finds a key and counts it, or adds it; TickRepeats reports and resets or forgets
 * entries by sight age; FlushRepeats reports whatever is still counted and empties the table.
 */
#include "coach/repeats.h"

#include <cstdio>
#include <cstring>

#include "utils/utils.h"

static void report_count(const RepeatedAnswer& r) {
  char line[REPEAT_KEY + 64];
  snprintf(line, sizeof line, "%s: %d times since cycle %d", r.key, r.count, r.since);
  my_error(line);
}

// The last entry fills slot i, so the table's order is not kept.
static void forget(RepeatLog* log, int i) {
  log->entries[i] = log->entries[log->used - 1];
  log->used--;
}

bool NoteRepeat(RepeatLog* log, const char* key, int cycle, int sight) {
  for (int i = 0; i < log->used; i++) {
    RepeatedAnswer& r = log->entries[i];
    // Keys equal in their first sizeof key - 1 characters count as one answer.
    if (strncmp(r.key, key, sizeof r.key - 1) != 0) continue;
    // A count reset by a report restarts its span here.
    if (r.count == 0) r.since = cycle;
    r.count++;
    r.last_sight = sight;
    return false;
  }
  // A full table makes room by the entry heard of longest ago.
  if (log->used == MAX_REPEATS) {
    int oldest = 0;
    for (int i = 1; i < log->used; i++)
      if (log->entries[i].last_sight < log->entries[oldest].last_sight) oldest = i;
    if (log->entries[oldest].count > 0) report_count(log->entries[oldest]);
    forget(log, oldest);
  }
  RepeatedAnswer& r = log->entries[log->used++];
  CopyText(r.key, sizeof r.key, key);
  r.count = 0;
  r.since = cycle;
  r.last_sight = sight;
  r.reported_sight = sight;
  return true;
}

void TickRepeats(RepeatLog* log, int sight) {
  // Walks backwards so the entry moved in by forget was already visited.
  for (int i = log->used - 1; i >= 0; i--) {
    RepeatedAnswer& r = log->entries[i];
    // With last_sight 100, sight 151 gives 51 > 50: the entry is reported if counted, then
    // forgotten.
    if (sight - r.last_sight > REPEAT_QUIET_SIGHTS) {
      if (r.count > 0) report_count(r);
      forget(log, i);
    } else if (sight - r.reported_sight >= REPEAT_REPORT_SIGHTS && r.count > 0) {
      report_count(r);
      r.count = 0;
      r.reported_sight = sight;
    }
  }
}

void FlushRepeats(RepeatLog* log) {
  for (int i = 0; i < log->used; i++)
    if (log->entries[i].count > 0) report_count(log->entries[i]);
  log->used = 0;
}
