// Analysis of many game logs at once: "-analyze_log on -log_fn PATH ..."
// with several paths, or with one that is a folder. The logs are replayed
// in worker processes, as many at a time as -jobs tells, each into the
// report of one log; the batch's own files (summary.csv and index.html)
// list them all.
#ifndef REPLAY_BATCH_H
#define REPLAY_BATCH_H

#include "options/MemOption.h"

// TRUE when the options ask for a batch: -log_fn followed by more than one
// path, or naming a folder.
bool IsLogBatch(const OptionInfo& options);

// Analyses every log of the batch named by the coach's options (read, the
// state not yet initialised) and writes the batch's files.
// Returns the exit status: the number of logs that failed, at most 100;
// ES_Setup with one error line when the batch cannot start.
class CoachInfo;
int AnalyzeLogBatch(CoachInfo* coach);

#endif
