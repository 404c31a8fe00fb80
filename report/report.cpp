// The match report's files and the figures its parts share.
#include "report/report.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

// Only space (0x20) through '~' (0x7e) count as printable, so each byte of a multi-byte UTF-8
// character and each control character fails the test.
static bool printable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

void WriteJsonText(FILE* out, const char* text) {
  for (const unsigned char* p = (const unsigned char*)text; *p != '\0'; p++) {
    if (*p == '"' || *p == '\\') {
      fputc('\\', out);
      fputc(*p, out);
    } else {
      fputc(printable(*p) ? *p : '?', out);
    }
  }
}

// Each of the five characters that mean something in markup becomes its entity. The text can
// therefore sit in element content or inside an attribute value quoted with either kind of quote.
void WriteHtmlText(FILE* out, const char* text) {
  for (const unsigned char* p = (const unsigned char*)text; *p != '\0'; p++) {
    switch (*p) {
      case '&': fputs("&amp;", out); break;
      case '<': fputs("&lt;", out); break;
      case '>': fputs("&gt;", out); break;
      case '"': fputs("&quot;", out); break;
      case '\'': fputs("&#39;", out); break;
      default: fputc(printable(*p) ? *p : '?', out);
    }
  }
}

// The checks run in order of priority. A stopped session wins over damage, and damage (a fault, or
// any malformed record) wins over a cut, so a log that is both cut and damaged is named "damaged".
const char* LogEndingName(const ReportSource& source) {
  if (source.stopped_at >= 0) return "stopped";
  if (source.damaged_at >= 0 || source.malformed > 0) return "damaged";
  if (source.cut_at >= 0) return "cut";
  return "whole";
}

// This keeps the same priority as LogEndingName, and a whole source leaves text empty. Example:
// damaged_at 5120, damaged_packed, damage_before, damage "short block", read_to 300 and no
// malformed records give "damaged before byte 5120 of the compressed file (short block): the
// replay ends at cycle 300".
void LogEndingText(const ReportSource& source, char* text, size_t size) {
  // With a size of zero there is no room even for the terminator, so text is not touched.
  if (size == 0) return;
  text[0] = '\0';
  if (source.stopped_at >= 0) {
    snprintf(text, size, "stopped at cycle %d, before the game's end", source.stopped_at);
    return;
  }
  // The skipped-records clause is built first because both the fault branch and the malformed-only
  // branch append it. snprintf cuts it to the buffer if it is longer.
  char skipped[140] = "";
  if (source.malformed > 0)
    snprintf(skipped, sizeof skipped, "%d malformed record%s skipped, the first at byte %lld of the log",
             source.malformed, source.malformed == 1 ? "" : "s", source.first_malformed_at);
  if (source.damaged_at >= 0) {
    char what[160] = "";
    if (source.damage[0] != '\0') snprintf(what, sizeof what, " (%s)", source.damage);
    char how_far[60] = "";
    if (source.read_to >= 0) snprintf(how_far, sizeof how_far, ": the replay ends at cycle %d", source.read_to);
    // The "; " separator is written only when skipped holds text. A fault with no malformed
    // records therefore ends after the how-far clause.
    snprintf(text, size, "damaged %s byte %lld%s%s%s%s%s", source.damage_before ? "before" : "at", source.damaged_at,
             source.damaged_packed ? " of the compressed file" : "", what, how_far, skipped[0] ? "; " : "", skipped);
  } else if (source.malformed > 0) {
    // This branch covers malformed records alone, with no fault ending the reading.
    snprintf(text, size, "damaged: %s", skipped);
  } else if (source.cut_at >= 0) {
    snprintf(text, size, "cut at cycle %d", source.cut_at);
  }
}

// Keeps letters, digits, '-', '_' and '.'; never begins with '.'.
static void safe_name(const char* from, size_t length, char* name, size_t size) {
  // n counts the bytes written, and the loop stops at size - 1 so the terminator always fits. A
  // '.' is kept only after something has been written. Example: "..x" becomes "_.x".
  size_t n = 0;
  for (size_t i = 0; i < length && n + 1 < size; i++) {
    char c = from[i];
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || (c == '.' && n > 0);
    name[n++] = keep ? c : '_';
  }
  // An empty result becomes "_". Example: the path "dir/.rcg" strips to an empty base.
  if (n == 0 && size > 1) name[n++] = '_';
  // When size is 0, nothing is written at all, not even a terminator.
  if (size > 0) name[n] = '\0';
}

// Only the first length bytes of text are compared, so this works on a base already shortened by
// an earlier strip.
static bool ends_with(const char* text, size_t length, const char* tail) {
  size_t n = strlen(tail);
  return length >= n && memcmp(text + length - n, tail, n) == 0;
}

void ReportName(const CoachInfo& coach, const char* path, int stopped_at, char* name, size_t size) {
  if (path != nullptr && path[0] != '\0') {
    // The base is what follows the last '/'. A path with no '/' is its own base.
    const char* base = strrchr(path, '/');
    base = base != nullptr ? base + 1 : path;
    size_t length = strlen(base);
    // ".gz" is stripped before ".rcg". So "game.rcg.gz" gives "game", while "game.gz.rcg" gives
    // "game.gz".
    if (ends_with(base, length, ".gz")) length -= 3;
    if (ends_with(base, length, ".rcg")) length -= 4;
    safe_name(base, length, name, size);
    return;
  }
  // A live game: when it ended, and who played.
  char text[160];
  // The stamp is the local time at which the name is made: 14 digits for year, month, day, hour,
  // minute and second, with no separators.
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char stamp[20];
  strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  ReportTeam team[2];
  // Only the teams part of the model is built, for the shown names and the scores.
  BuildReportTeams(coach, team);
  int n = snprintf(text, sizeof text, "%s-%s_%d-vs-%s_%d", stamp, team[0].shown, team[0].score, team[1].shown,
                   team[1].score);
  // A game stopped before its end says so in its name too.
  if (stopped_at >= 0 && n > 0 && (size_t)n < sizeof text)
    snprintf(text + n, sizeof text - (size_t)n, "-stopped_at_%d", stopped_at);
  // Team names may hold any bytes; safe_name turns the odd ones into '_' and cuts the name to
  // size.
  safe_name(text, strlen(text), name, size);
}

namespace {

// Pairs a writer with its model, so that the callback's single context pointer can carry both.
struct ReportFile {
  void (*write)(FILE*, const MatchReport&);
  const MatchReport* report;
};

// context must point at a ReportFile.
void WriteReportFile(FILE* out, const void* context) {
  const ReportFile* f = static_cast<const ReportFile*>(context);
  f->write(out, *f->report);
}

bool WriteOneReport(const char* path, void (*write)(FILE*, const MatchReport&), const MatchReport& report) {
  ReportFile file = {write, &report};
  return WriteWholeFile(path, WriteReportFile, &file);
}

}  // namespace

bool WriteReportFiles(const MatchReport& report, const char* folder, const char* name, char* json_path,
                      char* html_path, size_t path_size) {
  // Both paths are formed before anything touches the disk, so a name too long for either buffer
  // fails before the folder is made.
  if (!PathInFolder(json_path, path_size, folder, name, ".json") ||
      !PathInFolder(html_path, path_size, folder, name, ".html")) {
    my_error("The report's path is too long: %.200s", folder);
    return false;
  }
  if (!MakeFolder(folder)) {
    my_error("Cannot make the report folder %.200s: %s", folder, strerror(errno));
    return false;
  }
  // The JSON file is written first. When it fails, the HTML file is not tried, and the message
  // names the path that failed.
  const char* failed = nullptr;
  if (!WriteOneReport(json_path, WriteJsonReport, report)) {
    failed = json_path;
  } else if (!WriteOneReport(html_path, WriteHtmlReport, report)) {
    failed = html_path;
  }
  if (failed != nullptr) {
    my_error("Cannot write the report %.200s: %s", failed, strerror(errno));
    return false;
  }
  return true;
}

void WriteGameSummary(const CoachInfo& coach, const ReportSource& source, FILE* out) {
  std::unique_ptr<MatchReport> report(new MatchReport());
  BuildMatchReport(coach, source, report.get());
  WriteSummary(out, *report);
  // Flushed so the summary shows at once, even on a buffered stream.
  fflush(out);
}

bool WriteGameReport(const CoachInfo& coach, const ReportSource& source, const char* folder, FILE* summary) {
  // Tens of kilobytes, once a game.
  std::unique_ptr<MatchReport> report(new MatchReport());
  BuildMatchReport(coach, source, report.get());
  char name[200], json_path[1024], html_path[1024];
  ReportName(coach, source.path, source.stopped_at, name, sizeof name);
  bool written = WriteReportFiles(*report, folder, name, json_path, html_path, sizeof json_path);
  // The summary is written whether or not the files were. The line with the paths is added only
  // when both files were written.
  if (summary != nullptr) {
    WriteSummary(summary, *report);
    if (written) fprintf(summary, "  report: %s, %s\n", json_path, html_path);
    fflush(summary);
  }
  return written;
}
