// The batch: the logs it names, their reports' names, the worker processes
// (the coach's state is one global memory object, so a log is replayed in
// a process of its own, forked from the parsed options), the progress line
// and the closing line.
#include "replay/batch.h"

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "coach/MemCoach.h"
#include "replay/batch_log.h"

// Logs in a batch at the most: the bookkeeping stays bounded.
#define MAX_BATCH_LOGS 100000
// Worker processes at a time at the most.
#define MAX_BATCH_JOBS 256
// The exit status counts failed logs up to this.
#define MAX_FAILED_STATUS 100

static bool is_folder(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsLogBatch(const OptionInfo& options) {
  if (options.num_log_fn_words > 1) return true;
  return options.log_fn[0] != '\0' && is_folder(options.log_fn);
}

// One error line of two texts; my_error's own forms cut at 99 characters.
static void error_line(const char* format, const char* text, const char* reason) {
  char line[1200];
  snprintf(line, sizeof line, format, text, reason);
  my_error(line);
}

// ---- the logs ----

// A path of -log_fn, or a file found in a folder among them; failure
// says why a path gave no log to analyse (empty when it gives one).
struct FoundPath {
  std::string path;
  std::string failure;
};

// Appends the regular files of the folder whose names do not begin with
// '.', sorted by name. The reason in *failure (nothing appended) when it
// cannot be read or holds none.
static void list_folder(const char* folder, std::vector<FoundPath>* found, std::string* failure) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) {
    *failure = std::string("cannot read the folder: ") + strerror(errno);
    return;
  }
  size_t length = strlen(folder);
  const char* separator = length > 0 && folder[length - 1] == '/' ? "" : "/";
  std::vector<std::string> files;
  int folders = 0;
  for (dirent* entry = readdir(dir); entry != nullptr; entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::string path = std::string(folder) + separator + entry->d_name;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) continue;
    if (S_ISREG(info.st_mode)) files.push_back(path);
    folders += S_ISDIR(info.st_mode) ? 1 : 0;
  }
  closedir(dir);
  if (files.empty()) {
    *failure = folders > 0 ? "a folder with no file, only folders (a batch reads no folder inside a folder)"
                           : "a folder with no file";
    return;
  }
  // One folder's paths differ only in the name.
  std::sort(files.begin(), files.end());
  for (const std::string& path : files) found->push_back({path, ""});
}

// The paths of -log_fn, each folder among them replaced by its files. A
// folder that gives none is a failed log of its own among several paths;
// as the only path it leaves nothing to analyse.
static bool collect_paths(const OptionInfo& options, std::vector<FoundPath>* found) {
  char* single[] = {const_cast<char*>(options.log_fn)};
  char** words = options.num_log_fn_words > 0 ? options.log_fn_words : single;
  int count = options.num_log_fn_words > 0 ? options.num_log_fn_words : 1;
  for (int i = 0; i < count; i++) {
    if (!is_folder(words[i])) {
      found->push_back({words[i], ""});
    } else {
      std::string failure;
      list_folder(words[i], found, &failure);
      if (!failure.empty() && count == 1) {
        error_line("No game log found in %.900s: %s", words[i], failure.c_str());
        return false;
      }
      if (!failure.empty()) found->push_back({words[i], failure});
    }
    if (found->size() > MAX_BATCH_LOGS) {
      my_error("More than %d logs in one batch", MAX_BATCH_LOGS);
      return false;
    }
  }
  return true;
}

// Each log's report name: ReportName of its path, followed by "-2", "-3",
// ... when an earlier log took it. "index" is the batch's own page.
static void assign_names(const CoachInfo& coach, std::vector<BatchLog>& logs) {
  std::set<std::string> taken = {"index"};
  for (BatchLog& log : logs) {
    char base[BATCH_NAME - 12];
    ReportName(coach, log.path.c_str(), -1, base, sizeof base);
    snprintf(log.name, sizeof log.name, "%s", base);
    for (int k = 2; taken.count(log.name) > 0; k++) snprintf(log.name, sizeof log.name, "%s-%d", base, k);
    taken.insert(log.name);
    // Two logs would have written the same files: the line tells which.
    if (strcmp(log.name, base) != 0) {
      fprintf(stderr, "The report of %.900s is named %s: %s is taken by an earlier log or the batch's page\n",
              log.path.c_str(), log.name, base);
    }
  }
}

// ---- the workers ----

struct Worker {
  pid_t pid;
  int fd;  // the pipe of its result
  int log;
};

static void fail(BatchLog* log, const char* what, const char* why) {
  memset(&log->result, 0, sizeof log->result);
  snprintf(log->result.reason, sizeof log->result.reason, "%s%s", what, why);
}

// Forks the worker of the log; FALSE, with the log failed, when that fails.
static bool start_worker(CoachInfo* coach, BatchLog* logs, int index, const char* folder, Worker* worker) {
  char work[sizeof coach->output_directory], hidden[40];
  snprintf(hidden, sizeof hidden, ".batch-%d-%d", (int)getpid(), index);
  if (!PathInFolder(work, sizeof work, folder, hidden, "")) {
    fail(&logs[index], "cannot start its worker: ", "the report folder's path is too long");
    return false;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    fail(&logs[index], "cannot start its worker: ", strerror(errno));
    return false;
  }
  // Nothing buffered may be written twice.
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) {
    fail(&logs[index], "cannot start its worker: ", strerror(errno));
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    // A group of its own: a stop signal from the terminal reaches the
    // batch alone, which passes it on once (a second one ends at once).
    setpgid(0, 0);
    RunBatchWorker(coach, logs[index], folder, work, fds[1]);
  }
  close(fds[1]);
  *worker = {pid, fds[0], index};
  return true;
}

// Takes the ended worker's result (its pipe is readable: the record or the
// end) and reaps it.
static void finish_worker(const Worker& worker, BatchLog* log) {
  BatchResult& result = log->result;
  char* bytes = reinterpret_cast<char*>(&result);
  size_t got = 0;
  while (got < sizeof result) {
    ssize_t n = read(worker.fd, bytes + got, sizeof result - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += (size_t)n;
  }
  close(worker.fd);
  int status = 0;
  while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (got != sizeof result) {
    char why[80] = "it ended without a result";
    if (WIFSIGNALED(status)) snprintf(why, sizeof why, "signal %d (%s)", WTERMSIG(status), strsignal(WTERMSIG(status)));
    fail(log, "its worker ended: ", why);
    return;
  }
  // The texts end within their fields, whatever came through.
  result.reason[sizeof result.reason - 1] = '\0';
  for (ReportTeam& team : result.team) {
    team.name[sizeof team.name - 1] = '\0';
    team.shown[sizeof team.shown - 1] = '\0';
  }
}

// ---- progress and the closing line ----

static double seconds_since(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)(now.tv_sec - start.tv_sec) + (double)(now.tv_nsec - start.tv_nsec) * 1e-9;
}

// "2.1 M", "350 k", "12".
static void rate_text(double rate, char* text, size_t size) {
  if (rate >= 1e6) {
    snprintf(text, size, "%.1f M", rate / 1e6);
  } else if (rate >= 1e3) {
    snprintf(text, size, "%.0f k", rate / 1e3);
  } else {
    snprintf(text, size, "%.0f", rate);
  }
}

struct Tally {
  int done;
  int failed;
  int cut;  // analysed, but cut before the game's end
  int damaged;  // analysed, but damaged
  long long frames;  // of the logs analysed
};

// The progress line, rewritten in place.
static void show_progress(const Tally& tally, int count, double elapsed) {
  char rate[24], left[24] = "?";
  rate_text(elapsed > 0 ? (double)tally.frames / elapsed : 0, rate, sizeof rate);
  if (tally.done > 0) {
    int seconds = (int)(elapsed * (count - tally.done) / tally.done + 0.5);
    snprintf(left, sizeof left, "%d:%02d", seconds / 60, seconds % 60);
  }
  fprintf(stderr, "\r%d of %d games, %d failed, %s frames/s, %s left\033[K", tally.done, count, tally.failed, rate,
          left);
}

static void note_result(const BatchLog& log, bool progress, Tally* tally) {
  tally->done++;
  if (log.result.analysed) {
    tally->frames += log.result.game.frames;
    tally->cut += log.result.cut ? 1 : 0;
    tally->damaged += log.result.damaged ? 1 : 0;
    return;
  }
  tally->failed++;
  // The one line of a failed log, on a line of its own.
  if (progress) fputs("\r\033[K", stderr);
  char line[1400];
  snprintf(line, sizeof line, "%s: %s", log.path.c_str(), log.result.reason);
  my_error(line);
}

static void closing_line(const Tally& tally, int count, double elapsed, const char* folder) {
  char rate[24];
  double seconds = elapsed > 0 ? elapsed : 1e-9;
  rate_text((double)tally.frames / seconds, rate, sizeof rate);
  printf("Analysed %d of %d logs in %.1f s (%.1f games/s, %s frames/s); reports in %s; %d cut; %d damaged; %d "
         "failed\n",
         count - tally.failed, count, elapsed, (count - tally.failed) / seconds, rate, folder, tally.cut, tally.damaged,
         tally.failed);
  fflush(stdout);
}

// ---- the batch ----

// Runs every log through a worker, jobs at a time.
static void run_workers(CoachInfo* coach, std::vector<BatchLog>& logs, const char* folder, int jobs, Tally* tally) {
  const int count = (int)logs.size();
  const bool progress = isatty(STDERR_FILENO) != 0;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  std::vector<Worker> running;
  std::vector<pollfd> waiting;
  running.reserve(jobs);
  waiting.reserve(jobs);
  int next = 0;
  if (progress) show_progress(*tally, count, 0);
  bool stopping = false;
  while (tally->done < count) {
    // A stop signal: the running workers end their replay without a
    // report, the logs not begun are not analysed.
    if (coach->shutdown && !stopping) {
      stopping = true;
      for (const Worker& w : running) kill(w.pid, coach->stop_signal);
      for (; next < count; next++) {
        fail(&logs[next], "not analysed: ", "the batch was stopped");
        note_result(logs[next], progress, tally);
      }
    }
    while ((int)running.size() < jobs && next < count) {
      Worker worker;
      if (logs[next].given_failed) {
        note_result(logs[next], progress, tally);
      } else if (start_worker(coach, logs.data(), next, folder, &worker)) {
        running.push_back(worker);
      } else {
        note_result(logs[next], progress, tally);
      }
      next++;
    }
    if (running.empty()) continue;
    waiting.clear();
    for (const Worker& w : running) waiting.push_back({w.fd, POLLIN, 0});
    // The wait ends now and then to tell the time and to see a stop.
    int ready = poll(waiting.data(), waiting.size(), 500);
    if (ready < 0 && errno != EINTR) {
      // Should poll ever fail, the first worker is waited for by reading.
      waiting[0].revents = POLLIN;
      ready = 1;
    }
    for (int i = (int)running.size() - 1; ready > 0 && i >= 0; i--) {
      if (waiting[i].revents == 0) continue;
      finish_worker(running[i], &logs[running[i].log]);
      note_result(logs[running[i].log], progress, tally);
      running.erase(running.begin() + i);
    }
    if (progress) show_progress(*tally, count, seconds_since(start));
  }
  if (progress) fputc('\n', stderr);
}

int AnalyzeLogBatch(CoachInfo* coach) {
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  std::vector<FoundPath> paths;
  if (!collect_paths(*coach, &paths)) return ES_Setup;

  // The output folder without the '/' at its end ("." when empty).
  char folder[sizeof coach->output_directory];
  snprintf(folder, sizeof folder, "%s", coach->output_directory[0] != '\0' ? coach->output_directory : ".");
  for (size_t n = strlen(folder); n > 1 && folder[n - 1] == '/'; n--) folder[n - 1] = '\0';
  // Room for the workers' private folders inside it.
  if (strlen(folder) + 32 >= sizeof folder) {
    error_line("The output folder's path is too long for a batch: %.200s (%s)", folder, "at most 220 characters");
    return ES_Setup;
  }
  if (!MakeFolder(folder)) {
    error_line("Cannot make the output folder %.900s: %s", folder, strerror(errno));
    return ES_Setup;
  }

  std::vector<BatchLog> logs(paths.size());
  for (size_t i = 0; i < paths.size(); i++) {
    logs[i].path = paths[i].path;
    logs[i].given_failed = !paths[i].failure.empty();
    if (logs[i].given_failed) fail(&logs[i], paths[i].failure.c_str(), "");
  }
  assign_names(*coach, logs);

  long jobs = coach->jobs > 0 ? coach->jobs : sysconf(_SC_NPROCESSORS_ONLN);
  if (jobs < 1) jobs = 1;
  if (jobs > MAX_BATCH_JOBS) jobs = MAX_BATCH_JOBS;
  if (jobs > (long)logs.size()) jobs = (long)logs.size();

  Tally tally = {0, 0, 0, 0, 0};
  run_workers(coach, logs, folder, (int)jobs, &tally);
  bool written = WriteBatchSummary(folder, logs.data(), (int)logs.size());
  written = WriteBatchIndex(folder, logs.data(), (int)logs.size()) && written;
  closing_line(tally, (int)logs.size(), seconds_since(start), folder);
  if (coach->stop_signal != 0) {
    printf("Stopped by a signal (%d): the logs not analysed are listed as failed\n", (int)coach->stop_signal);
    fflush(stdout);
    return ES_Signal + coach->stop_signal;
  }
  int status = tally.failed < MAX_FAILED_STATUS ? tally.failed : MAX_FAILED_STATUS;
  // The batch's own files missing is a failure even when every log went well.
  if (!written && status == ES_Ok) status = ES_Setup;
  return status;
}
