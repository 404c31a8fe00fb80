// One log of a batch: what the batch knows of it, and what its worker
// process found and sends back.
#ifndef REPLAY_BATCH_LOG_H
#define REPLAY_BATCH_LOG_H

#include <string>

#include "report/report.h"

#define BATCH_NAME 200
#define BATCH_REASON 240

// What a worker sends back through its pipe, in one write: the record is
// far smaller than PIPE_BUF, so it arrives whole or not at all.
struct BatchResult {
  int analysed;                // TRUE: replayed, report written
  int cut;                     // TRUE: analysed, but the log ends before the game's end
  int cut_at;                  // the last cycle read of a cut log
  int damaged;                 // TRUE: analysed, but the log is damaged (reason says how)
  char reason[BATCH_REASON];   // why not analysed; how a damaged log is damaged
  int format;                  // LogFormat
  int compressed;              // gzip
  // The parts of the game's report model that its row shows.
  ReportGame game;
  ReportTeam team[2];
  ReportKickDetection detection;
  ReportFormationSummary formations;
};
static_assert(sizeof(BatchResult) < 4096, "a worker's record is written at once (PIPE_BUF)");

struct BatchLog {
  std::string path;
  char name[BATCH_NAME];  // of its report's files, unique in the batch
  BatchResult result;
  bool given_failed = false;  // a path that gives no log: failed before any worker
};

// Runs in the worker process: replays the log into the coach's state
// (options read, not yet initialised), moves its report to
// FOLDER/NAME.json and .html, and writes the result to out_fd. Its own
// report is first written into work_folder (a private folder inside
// FOLDER), so no half-written report ever carries the final name.
// Standard output goes to /dev/null; standard error to a scratch file
// whose first "COACH ERROR" line is the reason of a failure. Never returns.
[[noreturn]] void RunBatchWorker(CoachInfo* coach, const BatchLog& log, const char* folder, const char* work_folder,
                                 int out_fd);

// "ok", "cut", "damaged" or "failed": the log's status in the batch's
// files (a log both cut and damaged is damaged).
const char* BatchStatusName(const BatchResult& r);

// The batch's files in the folder: summary.csv and index.html. FALSE, with
// one error line, when one cannot be written.
bool WriteBatchSummary(const char* folder, const BatchLog* logs, int count);
bool WriteBatchIndex(const char* folder, const BatchLog* logs, int count);

#endif
