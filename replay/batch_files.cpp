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
  // The first byte is tested before strchr because strchr also matches the terminating NUL, so an
  // empty text would otherwise get a quote mark.
  if (text[0] != '\0' && strchr("=+-@", text[0]) != nullptr) fputc('\'', out);
  for (const unsigned char* p = (const unsigned char*)text; *p != '\0'; p++) {
    if (*p == '"') {
      fputs("\"\"", out);
    } else {
      // Only control bytes are replaced; bytes of 0x80 and above pass through unchanged, so UTF-8
      // text in paths and team names stays as it is.
      fputc(*p < 0x20 || *p == 0x7f ? '?' : *p, out);
    }
  }
  fputc('"', out);
}

// The columns before the teams' figures, and after them.
static const char kFirstColumns[] =
    "log,status,reason,format,gzip,frames,first_cycle,last_cycle,play_on_cycles,"
    "left_team,right_team,left_score,right_score,left_penalties,right_penalties";
static const char kLastColumns[] = "left_lines,right_lines,kick_precision,kick_recall,json,html";

static bool in_batch(int figure) { return (TeamFigureOf(figure).shown & FS_Batch) != 0; }

static void write_columns(FILE* out) {
  fputs(kFirstColumns, out);
  // Each batch figure gives two columns, left then right, named SIDE_GROUP_KEY, or SIDE_KEY when
  // the figure has no group. A figure with group "g" and key "k" gives ",left_g_k,right_g_k".
  for (int k = 0; k < TF_COUNT; k++) {
    const TeamFigureDef& def = TeamFigureOf(k);
    if (!in_batch(k)) continue;
    for (const char* side : {"left", "right"})
      fprintf(out, ",%s_%s%s%s", side, def.group != nullptr ? def.group : "", def.group != nullptr ? "_" : "",
              def.key);
  }
  fprintf(out, ",%s\n", kLastColumns);
}

// The columns after "reason" that a failed log leaves empty.
static int figure_columns() {
  // 18 is the 12 columns of kFirstColumns after "reason" plus the 6 of kLastColumns. It must
  // change with either list, or a failed log's row gets the wrong number of fields.
  int columns = 18;
  for (int k = 0; k < TF_COUNT; k++) columns += in_batch(k) ? 2 : 0;
  return columns;
}

static void csv_share(FILE* out, double share) {
  // A negative share stands for "not known" and leaves the field empty.
  if (share >= 0) fprintf(out, "%.3f", share);
}

static void csv_figure(FILE* out, int figure, double value) {
  if (TeamFigureOf(figure).format == FF_Share) {
    fprintf(out, "%.3f", value);
  } else {
    // A count figure is written as an integer; the cast truncates any fraction toward zero.
    fprintf(out, "%d", (int)value);
  }
}

static void csv_row(FILE* out, const BatchLog& log) {
  const BatchResult& r = log.result;
  csv_text(out, log.path.c_str());
  fputc(',', out);
  csv_text(out, BatchStatusName(r));
  fputc(',', out);
  char reason[BATCH_REASON];
  // An ok or cut log gets an empty reason here, while a failed or damaged one copies its own
  // reason. The next line then replaces the empty reason of a cut log, so a log both cut and
  // damaged keeps its damage reason.
  snprintf(reason, sizeof reason, "%s", r.analysed && !r.damaged ? "" : r.reason);
  if (r.cut && !r.damaged) snprintf(reason, sizeof reason, "cut at cycle %d", r.cut_at);
  csv_text(out, reason);
  if (!r.analysed) {
    // n commas make n empty fields. The row then has as many fields as the header even though the
    // figures are missing.
    for (int i = 0, n = figure_columns(); i < n; i++) fputc(',', out);
    fputc('\n', out);
    return;
  }
  const ReportTeam* t = r.team;
  fputc(',', out);
  csv_text(out, LogFormatName((LogFormat)r.format));
  // The trailing comma opens the team-name field.
  fprintf(out, ",%d,%d,%d,%d,%d,", r.compressed ? 1 : 0, r.game.frames, r.game.first, r.game.last, r.game.play_on);
  csv_text(out, t[0].shown);
  fputc(',', out);
  csv_text(out, t[1].shown);
  fprintf(out, ",%d,%d,", t[0].score, t[1].score);
  // Empty without a penalty shoot-out.
  if (t[0].penalties >= 0 && t[1].penalties >= 0) fprintf(out, "%d,%d", t[0].penalties, t[1].penalties);
  else fputc(',', out);
  for (int k = 0; k < TF_COUNT; k++) {
    if (!in_batch(k)) continue;
    for (int s = 0; s < 2; s++) {
      fputc(',', out);
      csv_figure(out, k, t[s].figure[k]);
    }
  }
  // Each team's lines in its period with the most play; empty when not known.
  for (int s = 0; s < 2; s++) {
    fputc(',', out);
    csv_text(out, r.formations.lines[s]);
  }
  fputc(',', out);
  // Of the coach's kick detection against the log's count, for either
  // side; empty when the log does not count kicks or nothing was compared.
  const KickScore& either = r.detection.score[2];
  // Index 2 is the score for either side. When nothing was scored, -1 makes csv_share leave both
  // fields empty.
  csv_share(out, r.detection.scored ? KickPrecision(either) : -1);
  fputc(',', out);
  csv_share(out, r.detection.scored ? KickRecall(either) : -1);
  // The 8 extra bytes hold ".json" or ".html" and the NUL after the longest name.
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
  // Only rows that are not ok get a class. It matches the tr.failed, tr.cut and tr.damaged colours
  // of kPageHead.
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
    // The 7 columns span Left team, Score, Right team, Possession, Shots, Lines and Report, so a
    // failed row lines up with the header.
    fputs("<td colspan=\"7\">failed: ", out);
    WriteHtmlText(out, r.reason);
    fputs("</td></tr>\n", out);
    return;
  }
  const ReportTeam* t = r.team;
  fputs("<td>", out);
  WriteHtmlText(out, t[0].shown);
  fprintf(out, "</td><td class=\"c\">%d : %d", t[0].score, t[1].score);
  if (t[0].penalties >= 0 && t[1].penalties >= 0) fprintf(out, " (%d : %d)", t[0].penalties, t[1].penalties);
  fputs("</td><td>", out);
  WriteHtmlText(out, t[1].shown);
  // The shares are fractions, scaled to percent and rounded by %.0f; a share of 0.456 shows as "46
  // %". The shot counts are truncated to int.
  fprintf(out, "</td><td class=\"c\">%.0f %% : %.0f %%</td><td class=\"c\">%d : %d</td><td class=\"c\">",
          100 * t[0].figure[TF_PossessionShare], 100 * t[1].figure[TF_PossessionShare], (int)t[0].figure[TF_Shots],
          (int)t[1].figure[TF_Shots]);
  // Each team's lines in its period with the most play, a dash when not known.
  for (int s = 0; s < 2; s++) {
    if (s > 0) fputs(" : ", out);
    if (r.formations.lines[s][0] != '\0') {
      WriteHtmlText(out, r.formations.lines[s]);
    } else {
      fputs("&ndash;", out);
    }
  }
  // The link uses the log's name, which is unique in the batch, so each row points at its own
  // NAME.html beside index.html.
  fputs("</td><td><a href=\"", out);
  WriteHtmlText(out, log.name);
  fputs(".html\">", out);
  WriteHtmlText(out, log.name);
  fputs("</a></td></tr>\n", out);
}

static void write_index(FILE* out, const BatchLog* logs, int count) {
  // The three counts are kept apart. A log both cut and damaged adds to both cut and damaged, so
  // the sentence's figures need not add up to the count.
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
        "<th>Possession</th><th>Shots</th><th>Lines</th><th>Report</th></tr></thead>\n<tbody>\n", out);
  for (int i = 0; i < count; i++) index_row(out, i + 1, logs[i]);
  fputs("</tbody>\n</table>\n</body>\n</html>\n", out);
}

// ---- the files ----

struct BatchFile {
  // This carries a writer and its arguments through the single context pointer that WriteWholeFile
  // hands to write_batch_file.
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
  // Paths longer than this buffer are refused. The folder is cut to 200 characters in the error
  // line so the message stays short.
  char path[1024];
  if (!PathInFolder(path, sizeof path, folder, file, "")) {
    my_error("The path is too long: %.200s", folder);
    return false;
  }
  BatchFile batch = {write, logs, count};
  // When the write fails, the error line reports errno as the failed write left it.
  if (WriteWholeFile(path, write_batch_file, &batch)) return true;
  my_error("Cannot write %.200s: %s", path, strerror(errno));
  return false;
}

static void write_summary(FILE* out, const BatchLog* logs, int count) {
  // The header row comes first, then one row per log in the order given. The same order numbers
  // the index's rows.
  write_columns(out);
  for (int i = 0; i < count; i++) csv_row(out, logs[i]);
}

bool WriteBatchSummary(const char* folder, const BatchLog* logs, int count) {
  return write_file(folder, "summary.csv", write_summary, logs, count);
}

bool WriteBatchIndex(const char* folder, const BatchLog* logs, int count) {
  return write_file(folder, "index.html", write_index, logs, count);
}
