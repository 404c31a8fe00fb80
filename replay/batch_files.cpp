// The batch's own files: summary.csv, one row of figures per log, and
// index.html, a page that links every game's page.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "replay/batch_log.h"
#include "replay/logfile.h"

const char* BatchStatusName(const BatchResult& r) {
  if (!r.analysed) return "failed";
  if (r.damaged) return "damaged";
  return r.cut ? "cut" : "ok";
}

// ---- summary.csv ----

// A text field, always quoted, quotes doubled. A leading = + - @ gets a
// single quote before it, so that a spreadsheet shows the text and does
// not run it as a formula; control bytes become '?'.
static void csv_text(FILE* out, const char* text) {
  fputc('"', out);
  if (text[0] != '\0' && strchr("=+-@", text[0]) != nullptr) fputc('\'', out);
  for (const unsigned char* p = (const unsigned char*)text; *p != '\0'; p++) {
    if (*p == '"') {
      fputs("\"\"", out);
    } else {
      fputc(*p < 0x20 || *p == 0x7f ? '?' : *p, out);
    }
  }
  fputc('"', out);
}

static const char kColumns[] =
    "log,status,reason,format,gzip,frames,first_cycle,last_cycle,play_on_cycles,"
    "left_team,right_team,left_score,right_score,left_penalties,right_penalties,"
    "left_possession_share,right_possession_share,left_kicks,right_kicks,left_passes,right_passes,"
    "left_lost,right_lost,left_shots,right_shots,left_goals_from_shots,right_goals_from_shots,"
    "kick_precision,kick_recall,json,html\n";
// The columns after "reason" that a failed log leaves empty.
static const int kFigureColumns = 28;

static void csv_share(FILE* out, double share) {
  if (share >= 0) fprintf(out, "%.3f", share);
}

static void csv_row(FILE* out, const BatchLog& log) {
  const BatchResult& r = log.result;
  csv_text(out, log.path.c_str());
  fputc(',', out);
  csv_text(out, BatchStatusName(r));
  fputc(',', out);
  char reason[BATCH_REASON];
  snprintf(reason, sizeof reason, "%s", r.analysed && !r.damaged ? "" : r.reason);
  if (r.cut && !r.damaged) snprintf(reason, sizeof reason, "cut at cycle %d", r.cut_at);
  csv_text(out, reason);
  if (!r.analysed) {
    for (int i = 0; i < kFigureColumns; i++) fputc(',', out);
    fputc('\n', out);
    return;
  }
  const SideFigures* s = r.sides;
  fputc(',', out);
  csv_text(out, LogFormatName((LogFormat)r.format));
  fprintf(out, ",%d,%d,%d,%d,%d,", r.compressed ? 1 : 0, r.frames, r.first_cycle, r.last_cycle, r.play_on_cycles);
  csv_text(out, r.names[0]);
  fputc(',', out);
  csv_text(out, r.names[1]);
  fprintf(out, ",%d,%d,", s[0].score, s[1].score);
  // Empty without a penalty shoot-out.
  if (r.penalties[0] >= 0 && r.penalties[1] >= 0) fprintf(out, "%d,%d", r.penalties[0], r.penalties[1]);
  else fputc(',', out);
  fprintf(out, ",%.3f,%.3f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,", s[0].possession_share, s[1].possession_share,
          s[0].kicks, s[1].kicks, s[0].passes, s[1].passes, s[0].lost, s[1].lost, s[0].shots, s[1].shots,
          s[0].goals_from_shots, s[1].goals_from_shots);
  csv_share(out, r.kick_precision);
  fputc(',', out);
  csv_share(out, r.kick_recall);
  char file[BATCH_NAME + 8];
  snprintf(file, sizeof file, "%s.json", log.name);
  fputc(',', out);
  csv_text(out, file);
  snprintf(file, sizeof file, "%s.html", log.name);
  fputc(',', out);
  csv_text(out, file);
  fputc('\n', out);
}

// ---- index.html ----

static const char kPageHead[] =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Vantorella match reports</title>\n<style>\n"
    "body{font-family:system-ui,sans-serif;margin:2em;color:#222}\n"
    "table{border-collapse:collapse}\n"
    "th,td{padding:.3em .7em;border-bottom:1px solid #ddd;text-align:left}\n"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}\n"
    "td.c{text-align:center;font-variant-numeric:tabular-nums}\n"
    "tr.failed td{color:#a00}\n"
    "tr.cut td{color:#a60}\n"
    "tr.damaged td{color:#a40}\n"
    "</style>\n</head>\n<body>\n<h1>Match reports</h1>\n";

static void index_row(FILE* out, int number, const BatchLog& log) {
  const BatchResult& r = log.result;
  const char* status = BatchStatusName(r);
  if (strcmp(status, "ok") == 0) {
    fprintf(out, "<tr><td class=\"n\">%d</td><td>", number);
  } else {
    fprintf(out, "<tr class=\"%s\"><td class=\"n\">%d</td><td>", status, number);
  }
  WriteHtmlText(out, log.path.c_str());
  if (r.damaged) {
    fputs(" (", out);
    WriteHtmlText(out, r.reason);
    fputs(")", out);
  } else if (r.cut) {
    fprintf(out, " (cut at cycle %d)", r.cut_at);
  }
  fputs("</td>", out);
  if (!r.analysed) {
    fputs("<td colspan=\"6\">failed: ", out);
    WriteHtmlText(out, r.reason);
    fputs("</td></tr>\n", out);
    return;
  }
  fputs("<td>", out);
  WriteHtmlText(out, r.names[0]);
  fprintf(out, "</td><td class=\"c\">%d : %d", r.sides[0].score, r.sides[1].score);
  if (r.penalties[0] >= 0 && r.penalties[1] >= 0) fprintf(out, " (%d : %d)", r.penalties[0], r.penalties[1]);
  fputs("</td><td>", out);
  WriteHtmlText(out, r.names[1]);
  fprintf(out, "</td><td class=\"c\">%.0f %% : %.0f %%</td><td class=\"c\">%d : %d</td><td><a href=\"",
          100 * r.sides[0].possession_share, 100 * r.sides[1].possession_share, r.sides[0].shots, r.sides[1].shots);
  WriteHtmlText(out, log.name);
  fputs(".html\">", out);
  WriteHtmlText(out, log.name);
  fputs("</a></td></tr>\n", out);
}

static void write_index(FILE* out, const BatchLog* logs, int count) {
  int failed = 0, cut = 0, damaged = 0;
  for (int i = 0; i < count; i++) {
    failed += logs[i].result.analysed ? 0 : 1;
    cut += logs[i].result.cut ? 1 : 0;
    damaged += logs[i].result.damaged ? 1 : 0;
  }
  fputs(kPageHead, out);
  fprintf(out, "<p>%d of %d logs analysed, %d of them cut, %d damaged, %d failed. Every game's figures: <a "
               "href=\"summary.csv\">summary.csv</a>.</p>\n",
          count - failed, count, cut, damaged, failed);
  fputs("<table>\n<thead><tr><th>#</th><th>Log</th><th>Left team</th><th>Score</th><th>Right team</th>"
        "<th>Possession</th><th>Shots</th><th>Report</th></tr></thead>\n<tbody>\n", out);
  for (int i = 0; i < count; i++) index_row(out, i + 1, logs[i]);
  fputs("</tbody>\n</table>\n</body>\n</html>\n", out);
}

// ---- the files ----

struct BatchFile {
  void (*write)(FILE*, const BatchLog*, int);
  const BatchLog* logs;
  int count;
};

static void write_batch_file(FILE* out, const void* context) {
  const BatchFile* f = static_cast<const BatchFile*>(context);
  f->write(out, f->logs, f->count);
}

static bool write_file(const char* folder, const char* file, void (*write)(FILE*, const BatchLog*, int),
                       const BatchLog* logs, int count) {
  char path[1024];
  if (!PathInFolder(path, sizeof path, folder, file, "")) {
    my_error("The path is too long: %.200s", folder);
    return false;
  }
  BatchFile batch = {write, logs, count};
  if (WriteWholeFile(path, write_batch_file, &batch)) return true;
  my_error("Cannot write %.200s: %s", path, strerror(errno));
  return false;
}

static void write_summary(FILE* out, const BatchLog* logs, int count) {
  fputs(kColumns, out);
  for (int i = 0; i < count; i++) csv_row(out, logs[i]);
}

bool WriteBatchSummary(const char* folder, const BatchLog* logs, int count) {
  return write_file(folder, "summary.csv", write_summary, logs, count);
}

bool WriteBatchIndex(const char* folder, const BatchLog* logs, int count) {
  return write_file(folder, "index.html", write_index, logs, count);
}
