// The worker process of a batch: one log, replayed by the program's own
// replay (AnalyzeLogLoop) in the coach's state it inherited from the
// batch, its figures sent back in one fixed-size record.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "coach/MemCoach.h"
#include "replay/batch_log.h"
#include "replay/logfile.h"
#include "replay/loginput.h"

// Points the descriptor at /dev/null.
static void to_null(int fd) {
  int null = open("/dev/null", O_WRONLY);
  if (null < 0) return;
  dup2(null, fd);
  close(null);
}

// The log's format by its first bytes, as the replay will find it.
static void detect_format(const char* path, BatchResult* result) {
  static LogInput in;
  result->format = LF_Unknown;
  if (!OpenLogInput(&in, path)) return;
  result->format = DetectLogFormat(in.data, FillLog(&in, 16));
  result->compressed = in.gzip;
  CloseLogInput(&in);
}

// The text after "COACH ERROR: " of the first such line in the captured
// standard error; FALSE when there is none.
static bool first_error(FILE* capture, char* reason, size_t size) {
  static const char kMark[] = "COACH ERROR: ";
  char line[512];
  bool line_start = true;
  rewind(capture);
  while (fgets(line, sizeof line, capture) != nullptr) {
    size_t length = strlen(line);
    bool starts = line_start;
    // A line longer than the buffer comes in pieces; only the first one
    // begins a line.
    line_start = length > 0 && line[length - 1] == '\n';
    if (!starts || strncmp(line, kMark, sizeof kMark - 1) != 0) continue;
    if (line_start) line[length - 1] = '\0';
    CopyText(reason, size, line + sizeof kMark - 1);
    return true;
  }
  return false;
}

static void fill_figures(const CoachInfo* coach, BatchResult* result) {
  BuildReportGame(*coach, &result->game);
  BuildReportTeams(*coach, result->team);
  BuildReportDetection(*coach, &result->detection);
  static ReportFormations formations;
  BuildReportFormations(*coach, &formations);
  SummariseFormations(formations, &result->formations);
}

// Moves work/NAME.EXT to folder/TARGET.EXT; FALSE with the reason when not.
static bool move_report(const char* work, const char* name, const char* folder, const char* target,
                        const char* extension, BatchResult* result) {
  char from[1024], to[1024];
  if (!PathInFolder(from, sizeof from, work, name, extension) ||
      !PathInFolder(to, sizeof to, folder, target, extension)) {
    snprintf(result->reason, sizeof result->reason, "the report's path is too long");
    return false;
  }
  if (rename(from, to) == 0) return true;
  snprintf(result->reason, sizeof result->reason, "cannot write the report %.200s: %s", to, strerror(errno));
  unlink(from);
  return false;
}

static void analyse(CoachInfo* coach, const BatchLog& log, const char* folder, const char* work, BatchResult* result) {
  const char* path = log.path.c_str();
  if (log.path.size() >= sizeof coach->log_fn) {
    snprintf(result->reason, sizeof result->reason, "its path is longer than %zu characters", sizeof coach->log_fn - 1);
    return;
  }
  detect_format(path, result);
  CopyText(coach->log_fn, sizeof coach->log_fn, path);
  CopyText(coach->output_directory, sizeof coach->output_directory, work);
  // Room for the words before it in a reason.
  char ending[BATCH_REASON - 32] = "";
  int status = AnalyzeLogLoop(coach, ending, sizeof ending);
  // The replay named its report by the log's path.
  char name[BATCH_NAME];
  ReportName(*coach, path, -1, name, sizeof name);
  // The report of a cut or damaged log is of what was read; it is kept,
  // marked so. A log that could not be read has none (ending empty).
  bool damaged = status == ES_BadLog && ending[0] != '\0';
  bool read = status == ES_Ok || status == ES_CutLog || damaged;
  if (status >= ES_Signal || coach->stop_signal != 0) {
    snprintf(result->reason, sizeof result->reason, "stopped by a signal; no report");
  } else if (read && coach->analysis.frames == 0) {
    if (damaged) {
      snprintf(result->reason, sizeof result->reason, "no frame read: the log is %s", ending);
    } else {
      snprintf(result->reason, sizeof result->reason, "no frame in the log%s",
               status == ES_CutLog ? " (it is cut before its first frame)" : "");
    }
  } else if (read && move_report(work, name, folder, log.name, ".json", result) &&
             move_report(work, name, folder, log.name, ".html", result)) {
    result->analysed = TRUE;
    result->cut = status == ES_CutLog;
    result->cut_at = coach->analysis.last_time;
    result->damaged = damaged;
    if (damaged) CopyText(result->reason, sizeof result->reason, ending);
    fill_figures(coach, result);
  }
  // What a failed replay left (a report of a damaged log) goes.
  char leftover[1024];
  if (PathInFolder(leftover, sizeof leftover, work, name, ".json")) unlink(leftover);
  if (PathInFolder(leftover, sizeof leftover, work, name, ".html")) unlink(leftover);
  rmdir(work);
}

void RunBatchWorker(CoachInfo* coach, const BatchLog& log, const char* folder, const char* work_folder, int out_fd) {
  static BatchResult result;
  memset(&result, 0, sizeof result);
  // The replay's summary is not wanted; its errors are kept for the reason.
  to_null(STDOUT_FILENO);
  FILE* capture = tmpfile();
  if (capture != nullptr) {
    dup2(fileno(capture), STDERR_FILENO);
  } else {
    to_null(STDERR_FILENO);
  }
  analyse(coach, log, folder, work_folder, &result);
  fflush(stderr);
  if (!result.analysed && result.reason[0] == '\0' &&
      (capture == nullptr || !first_error(capture, result.reason, sizeof result.reason)))
    snprintf(result.reason, sizeof result.reason, "the replay failed without saying why");
  const char* bytes = reinterpret_cast<const char*>(&result);
  size_t sent = 0;
  while (sent < sizeof result) {
    ssize_t n = write(out_fd, bytes + sent, sizeof result - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += (size_t)n;
  }
  _exit(0);
}
